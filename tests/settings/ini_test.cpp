// Guards CIni: private-profile reading rules, in-place updates that keep the rest of the file, and failed
// writes that lose nothing.
#include "settings/ini.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace vantorel {
namespace {

using test::ReadFileBytes;
using test::TempDir;

// ---------------------------------------------------------------------------------
// Reading

struct ReadCase {
    const char* name;
    std::string content;
    const char* section;
    const char* key;
    std::string expected;
};

class IniRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(IniRead, FindsTheValue) {
    TempDir dir;
    // Writes the content to a fresh file and reads the key through a new CIni.
    const auto file = dir.WriteFile("p.ini", GetParam().content);
    EXPECT_EQ(CIni(file).GetString(GetParam().section, GetParam().key), GetParam().expected);
}

// The cases pin the reading rules. Names match without regard to case, with blanks trimmed. Quotes
// around a value are dropped, and only the first '=' splits a line. The first of two same-named
// sections or keys wins. Lines before any section or without '=' are ignored. Values longer than
// 259 characters are cut to 259.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniRead,
    ::testing::Values(
        ReadCase{"SectionAndKeyIgnoreCase", "[MachineType]\ng_nMachineType=3\n", "machinetype",
                 "G_NMACHINETYPE", "3"},
        ReadCase{"CrlfLineEnds", "[A]\r\nx=1\r\ny=2\r\n", "A", "y", "2"},
        ReadCase{"Utf8BomBeforeFirstSection", "\xEF\xBB\xBF[A]\nx=bom\n", "A", "x", "bom"},
        ReadCase{"NoTrailingLineBreak", "[A]\nx=1\ny=last", "A", "y", "last"},
        ReadCase{"JunkLinesIgnored", "garbage\n[A]\n%%%%\nno equals here\n=novalue\nx=7\n", "A", "x", "7"},
        ReadCase{"BlanksAroundNamesAndValue", "  [ A ]  \n\t x \t=  a b  \n", "A", "x", "a b"},
        ReadCase{"QuotedValueLosesQuotes", "[A]\nx=\"C:\\plot\"\ny='q'\n", "A", "x", "C:\\plot"},
        ReadCase{"ValueWithEqualsSign", "[A]\nx=a=b\n", "A", "x", "a=b"},
        ReadCase{"FirstOfTwoSectionsOfOneName", "[A]\nx=first\n[a]\nx=second\n", "A", "x", "first"},
        ReadCase{"FirstOfTwoKeysOfOneName", "[A]\nx=first\nX=second\n", "A", "x", "first"},
        ReadCase{"KeyOutsideAnySectionIsNotFound", "x=1\n[A]\ny=2\n", "A", "x", ""},
        ReadCase{"KeyOfAnotherSectionIsNotFound", "[A]\nx=1\n[B]\ny=2\n", "B", "x", ""},
        ReadCase{"CommentLineIsNotAKey", "[A]\n;x=1\n", "A", ";x", ""},
        ReadCase{"MissingKeyIsEmpty", "[A]\nx=1\n", "A", "nope", ""},
        ReadCase{"MissingSectionIsEmpty", "[A]\nx=1\n", "B", "x", ""},
        ReadCase{"EmptyValue", "[A]\nx=\n", "A", "x", ""},
        ReadCase{"GbkBytesAsTheyStand", "[A]\nlabel=\xD6\xD0\xCE\xC4\n", "A", "label", "\xD6\xD0\xCE\xC4"},
        ReadCase{"ValueCutAt259Characters", "[A]\nx=" + std::string(300, 'v') + "\n", "A", "x",
                 std::string(259, 'v')},
        ReadCase{"ValueOf259CharactersWhole", "[A]\nx=" + std::string(259, 'w') + "\n", "A", "x",
                 std::string(259, 'w')}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(IniRead, MissingFileReadsAsEmptyAndZero) {
    TempDir dir;
    // Every getter returns its empty or zero default, and reading creates no file.
    const CIni ini(dir.path() / "none.ini");
    EXPECT_EQ(ini.GetString("A", "x"), "");
    EXPECT_EQ(ini.GetInt("A", "x"), 0);
    EXPECT_EQ(ini.GetDouble("A", "x"), 0.0);
    EXPECT_EQ(ini.GetInt64("A", "x"), 0);
    EXPECT_FALSE(ini.HasKey("A", "x"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "none.ini"));
}

TEST(IniRead, FolderInsteadOfAFileReadsAsMissing) {
    TempDir dir;
    // A folder bearing the file's name reads as no file.
    std::filesystem::create_directory(dir.path() / "p.ini");
    EXPECT_EQ(CIni(dir.path() / "p.ini").GetString("A", "x"), "");
}

TEST(IniRead, FifoInsteadOfAFileReadsAsMissingWithoutWaiting) {
    TempDir dir;
    const auto fifo = dir.path() / "p.ini";
    // Opening a named pipe for reading would wait for a writer. Here it must read as missing and
    // refuse a write, without hanging the test.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(CIni(fifo).GetString("A", "x"), "");
    EXPECT_FALSE(CIni(fifo).WriteInt("A", "x", 1));
}

// GetString gives "" in both cases, so HasKey alone tells them apart.
TEST(IniRead, HasKeyTellsAnEmptyValueFromAMissingKey) {
    TempDir dir;
    const CIni ini(dir.WriteFile("p.ini", "[A]\nempty=\n"));
    EXPECT_TRUE(ini.HasKey("a", "EMPTY"));
    EXPECT_FALSE(ini.HasKey("A", "other"));
}

// The second value is read through the same CIni, so nothing may be cached between calls.
TEST(IniRead, EveryCallReadsTheFileAgain) {
    TempDir dir;
    const auto file = dir.WriteFile("p.ini", "[A]\nx=1\n");
    const CIni ini(file);
    EXPECT_EQ(ini.GetInt("A", "x"), 1);
    dir.WriteFile("p.ini", "[A]\nx=2\n");
    EXPECT_EQ(ini.GetInt("A", "x"), 2);
}

// ---------------------------------------------------------------------------------
// Numbers

struct NumberCase {
    const char* name;
    const char* text;
    int asInt;
    double asDouble;
    int64_t asInt64;
};

class IniNumbers : public ::testing::TestWithParam<NumberCase> {};

// GetInt truncates toward zero and saturates at INT32_MAX. "1e3" gives 1 for GetInt but 1000 for
// GetDouble and GetInt64, since GetInt64 goes through a double. Trailing text is ignored, and
// non-numbers give 0.
TEST_P(IniNumbers, ConvertLikeTheCLibrary) {
    TempDir dir;
    const CIni ini(dir.WriteFile("p.ini", std::string("[N]\nv=") + GetParam().text + "\n"));
    EXPECT_EQ(ini.GetInt("N", "v"), GetParam().asInt);
    EXPECT_DOUBLE_EQ(ini.GetDouble("N", "v"), GetParam().asDouble);
    EXPECT_EQ(ini.GetInt64("N", "v"), GetParam().asInt64);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IniNumbers,
    ::testing::Values(
        NumberCase{"Plain", "42", 42, 42.0, 42}, NumberCase{"Negative", "-7", -7, -7.0, -7},
        NumberCase{"SixDecimals", "1600.000000", 1600, 1600.0, 1600},
        NumberCase{"FractionTruncatesTowardZero", "-3.75", -3, -3.75, -3},
        NumberCase{"TrailingTextIgnored", "12abc", 12, 12.0, 12}, NumberCase{"NotANumber", "abc", 0, 0.0, 0},
        NumberCase{"Exponent", "1e3", 1, 1000.0, 1000},
        NumberCase{"IntOverflowSaturates", "99999999999", INT32_MAX, 99999999999.0, 99999999999},
        NumberCase{"InkBoxFull", "64000000000", INT32_MAX, 64000000000.0, 64000000000},
        NumberCase{"TwoToThe53", "9007199254740992", INT32_MAX, 9007199254740992.0, 9007199254740992}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(IniNumbers, Int64GoesThroughADouble) {
    TempDir dir;
    // 2^53 + 1 is not a double: the value reads as its nearest double, 2^53.
    const CIni ini(dir.WriteFile("p.ini", "[N]\nv=9007199254740993\nbig=1e30\n"));
    EXPECT_EQ(ini.GetInt64("N", "v"), 9007199254740992);
    // 1e30 is beyond int64, so the value saturates at INT64_MAX.
    EXPECT_EQ(ini.GetInt64("N", "big"), INT64_MAX);
}

struct FormatCase {
    const char* name;
    double value;
    const char* text;
};

class IniDoubleFormat : public ::testing::TestWithParam<FormatCase> {};

TEST_P(IniDoubleFormat, WritesSixDecimals) {
    TempDir dir;
    const CIni ini(dir.path() / "p.ini");
    // Writing to a missing file creates it with just the section and the key.
    ASSERT_TRUE(ini.WriteDouble("D", "v", GetParam().value));
    EXPECT_EQ(ReadFileBytes(ini.path()), std::string("[D]\nv=") + GetParam().text + "\n");
}

// 2.0000005000001 lies just above the halfway point 2.0000005, so it rounds up to 2.000001. 1e-9
// prints as 0.000000.
INSTANTIATE_TEST_SUITE_P(Cases, IniDoubleFormat,
                         ::testing::Values(FormatCase{"Whole", 1600.0, "1600.000000"},
                                           FormatCase{"Zero", 0.0, "0.000000"},
                                           FormatCase{"RoundsHalfUp", 2.0000005000001, "2.000001"},
                                           FormatCase{"Negative", -12.25, "-12.250000"},
                                           FormatCase{"Tiny", 1e-9, "0.000000"},
                                           FormatCase{"Large", 123456789012.5, "123456789012.500000"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(IniWrite, IntegerFormats) {
    TempDir dir;
    const CIni ini(dir.path() / "p.ini");
    // -2147483647 - 1 spells INT32_MIN without an out-of-range literal.
    ASSERT_TRUE(ini.WriteInt("N", "i", -2147483647 - 1));
    ASSERT_TRUE(ini.WriteInt64("N", "big", 64000000000));
    ASSERT_TRUE(ini.WriteInt64("N", "neg", INT64_MIN));
    // Keys follow in write order, and a new file uses '\n' line ends.
    EXPECT_EQ(ReadFileBytes(ini.path()), "[N]\ni=-2147483648\nbig=64000000000\nneg=-9223372036854775808\n");
}

// ---------------------------------------------------------------------------------
// Updating in place

// A hand-edited file: comments, blank lines, junk, CRLF, mixed case.
const std::string kEdited =
    "; Vantorel parameters\r\n"
    "[SavePath]\r\n"
    "g_strSavePath=/old\r\n"
    "; keep this comment\r\n"
    "g_strAutoPath=/auto\r\n"
    "\r\n"
    "junk line\r\n"
    "[MachineType]\r\n"
    "G_NMACHINETYPE=2\r\n";

TEST(IniWrite, UpdatingAKeyChangesOnlyItsLine) {
    TempDir dir;
    const CIni ini(dir.WriteFile("p.ini", kEdited));
    // Section and key match without regard to case. The rewritten line takes the caller's
    // spelling, and every other byte, CRLF ends included, stays as it was.
    ASSERT_TRUE(ini.WriteString("savepath", "G_STRSAVEPATH", "/new"));
    std::string expected = kEdited;
    // 18 is the length of "g_strSavePath=/old", and the new line is just as long.
    expected.replace(expected.find("g_strSavePath=/old"), 18, "G_STRSAVEPATH=/new");
    EXPECT_EQ(ReadFileBytes(ini.path()), expected);
    EXPECT_EQ(ini.GetString("SavePath", "g_strSavePath"), "/new");
}

TEST(IniWrite, UpdatingTheLastLineWithoutLineBreak) {
    TempDir dir;
    const CIni ini(dir.WriteFile("p.ini", "[A]\nx=1"));
    ASSERT_TRUE(ini.WriteInt("A", "x", 22));
    // The updated last line keeps its lack of a line break.
    EXPECT_EQ(ReadFileBytes(ini.path()), "[A]\nx=22");
}

TEST(IniWrite, NewKeyGoesAfterTheLastKeyOfItsSection) {
    TempDir dir;
    const CIni ini(dir.WriteFile("p.ini", kEdited));
    ASSERT_TRUE(ini.WriteString("SavePath", "extra", "v"));
    std::string expected = kEdited;
    // The new key lands right after g_strAutoPath, the section's last key, ahead of the blank and
    // junk lines, with the file's CRLF.
    expected.insert(expected.find("\r\n\r\njunk") + 2, "extra=v\r\n");
    EXPECT_EQ(ReadFileBytes(ini.path()), expected);
}

TEST(IniWrite, NewKeyInAnEmptySectionAtTheEndWithoutLineBreak) {
    TempDir dir;
    const CIni ini(dir.WriteFile("p.ini", "[A]\nx=1\n[B]"));
    ASSERT_TRUE(ini.WriteInt("b", "y", 2));
    // A line break is added after "[B]" before the new key.
    EXPECT_EQ(ReadFileBytes(ini.path()), "[A]\nx=1\n[B]\ny=2\n");
}

TEST(IniWrite, NewKeyAfterALastLineEndingInABareCarriageReturn) {
    TempDir dir;
    const CIni ini(dir.WriteFile("p.ini", "[A]\nx=1\r"));
    ASSERT_TRUE(ini.WriteInt("A", "y", 2));
    // A lone '\r' at the end must still end x's line, so x keeps 1 and y reads as its own key;
    // only the values are checked, not the bytes.
    EXPECT_EQ(ini.GetString("A", "x"), "1");
    EXPECT_EQ(ini.GetString("A", "y"), "2");
}

TEST(IniWrite, NewSectionIsAppendedWithTheFilesLineEnds) {
    TempDir dir;
    const CIni ini(dir.WriteFile("p.ini", kEdited));
    ASSERT_TRUE(ini.WriteInt("LiftAngle", "g_nKnifeAngle", 30));
    // The new section and its key use the file's CRLF line ends.
    EXPECT_EQ(ReadFileBytes(ini.path()), kEdited + "[LiftAngle]\r\ng_nKnifeAngle=30\r\n");
}

TEST(IniWrite, AppendAfterALastLineWithoutLineBreak) {
    TempDir dir;
    const CIni ini(dir.WriteFile("p.ini", "[A]\nx=1"));
    ASSERT_TRUE(ini.WriteInt("B", "y", 2));
    // A '\n' is added before the new section.
    EXPECT_EQ(ReadFileBytes(ini.path()), "[A]\nx=1\n[B]\ny=2\n");
}

TEST(IniWrite, BomIsKept) {
    TempDir dir;
    const CIni ini(dir.WriteFile("p.ini", "\xEF\xBB\xBF[A]\nx=1\n"));
    ASSERT_TRUE(ini.WriteInt("A", "x", 5));
    EXPECT_EQ(ReadFileBytes(ini.path()), "\xEF\xBB\xBF[A]\nx=5\n");
}

TEST(IniWrite, MissingFileIsCreated) {
    TempDir dir;
    const CIni ini(dir.path() / "new.ini");
    ASSERT_TRUE(ini.WriteString("A", "x", "1"));
    ASSERT_TRUE(ini.WriteString("B", "y", "2"));
    ASSERT_TRUE(ini.WriteString("A", "z", "3"));
    // z joins section A after x instead of going after [B].
    EXPECT_EQ(ReadFileBytes(ini.path()), "[A]\nx=1\nz=3\n[B]\ny=2\n");
}

TEST(IniWrite, LeavesNoTemporaryFilesAndKeepsTheMode) {
    TempDir dir;
    const auto file = dir.WriteFile("p.ini", "[A]\nx=1\n");
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    ASSERT_TRUE(CIni(file).WriteInt("A", "x", 2));
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // The rewritten file keeps its permission bits.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    int entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) {
        ++entries;
    }
    // Only p.ini remains: the write leaves no other file behind.
    EXPECT_EQ(entries, 1);
}

TEST(IniWrite, ThroughASymbolicLinkUpdatesItsTarget) {
    TempDir dir;
    const auto real = dir.WriteFile("real.ini", "[A]\nx=1\n");
    const auto link = dir.path() / "link.ini";
    std::filesystem::create_symlink(real, link);
    // The link stays a link, and the file it points to gets the new value.
    ASSERT_TRUE(CIni(link).WriteInt("A", "x", 9));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(ReadFileBytes(real), "[A]\nx=9\n");
}

// ---------------------------------------------------------------------------------
// Writes that cannot succeed

struct RefusedCase {
    const char* name;
    std::string section;
    std::string key;
    std::string value;
};

class IniRefusedWrite : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(IniRefusedWrite, LeavesTheFileAsItWas) {
    TempDir dir;
    const auto file = dir.WriteFile("p.ini", kEdited);
    // A refused write returns false, and the file keeps every byte.
    EXPECT_FALSE(CIni(file).WriteString(GetParam().section, GetParam().key, GetParam().value));
    EXPECT_EQ(ReadFileBytes(file), kEdited);
}

// A '\n', '\r' or NUL in a value could split the line; the first case would add g_nMachineType=7
// under [MachineType]. Keys containing '=' or starting with '[' are refused too. So are sections
// containing ']' and names that are empty after trimming blanks.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniRefusedWrite,
    ::testing::Values(RefusedCase{"ValueWithLineBreakWouldAddAKey", "SavePath", "g_strSavePath",
                                  "/x\n[MachineType]\ng_nMachineType=7"},
                      RefusedCase{"ValueWithCarriageReturn", "SavePath", "g_strSavePath", "/x\r"},
                      RefusedCase{"ValueWithNul", "SavePath", "g_strSavePath", std::string("/x\0y", 4)},
                      RefusedCase{"KeyWithEqualsSign", "SavePath", "a=b", "1"},
                      RefusedCase{"KeyLookingLikeASection", "SavePath", "[x", "1"},
                      RefusedCase{"SectionWithBracket", "Save]Path", "x", "1"},
                      RefusedCase{"EmptyKey", "SavePath", " ", "1"},
                      RefusedCase{"EmptySection", "", "x", "1"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(IniRefusedWrite, ReadOnlyFileIsNotReplaced) {
    TempDir dir;
    const auto file = dir.WriteFile("p.ini", kEdited);
    // The write must fail instead of replacing the read-only file.
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
    EXPECT_FALSE(CIni(file).WriteInt("MachineType", "g_nMachineType", 5));
    EXPECT_EQ(ReadFileBytes(file), kEdited);
}

TEST(IniRefusedWrite, FolderThatIsAFile) {
    TempDir dir;
    dir.WriteFile("notafolder", "x");
    // The parent path is a regular file, which must stay untouched.
    const CIni ini(dir.path() / "notafolder" / "p.ini");
    EXPECT_FALSE(ini.WriteInt("A", "x", 1));
    EXPECT_EQ(ReadFileBytes(dir.path() / "notafolder"), "x");
}

TEST(IniRefusedWrite, MissingFolderIsNotCreated) {
    TempDir dir;
    EXPECT_FALSE(CIni(dir.path() / "missing" / "p.ini").WriteInt("A", "x", 1));
    // Writing must not create the missing folder.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "missing"));
}

TEST(IniRefusedWrite, PathThatIsAFolder) {
    TempDir dir;
    std::filesystem::create_directory(dir.path() / "p.ini");
    EXPECT_FALSE(CIni(dir.path() / "p.ini").WriteInt("A", "x", 1));
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "p.ini"));
}

TEST(IniRefusedWrite, ReadOnlyFolder) {
    // root ignores folder permissions, so the write could succeed.
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root writes into read-only folders";
    }
    TempDir dir;
    const auto file = dir.WriteFile("p.ini", kEdited);
    // A read-only folder blocks creating or renaming entries in it, though p.ini itself stays
    // writable.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0555), 0);
    EXPECT_FALSE(CIni(file).WriteInt("A", "x", 1));
    ::chmod(dir.path().c_str(), 0755);
    // Checked after the folder's permissions are restored.
    EXPECT_EQ(ReadFileBytes(file), kEdited);
}

}  // namespace
}  // namespace vantorel
