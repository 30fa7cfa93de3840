// Guards the parameter file: every key with its section, order and format, the round trip, and the values
// outside the table.
#include "settings/parameter_set.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "settings/ini.h"
#include "support/temp_dir.h"

namespace vantorel {
namespace {

using test::ReadFileBytes;
using test::TempDir;

/// A parameter set in which every value differs from its initial value and from 0.
ParameterSet everyValueSet() {
    // Each field set here is one of the keys in kEveryValueFile, so a key that SavePara or
    // LoadPara skipped would show up in the byte comparison or in the round trip.
    ParameterSet p;
    p.g_strSavePath = "/srv/plots/save";
    p.g_strAutoPath = "/srv/plots/auto";
    // The file expects "m_dRadius=3" with no decimals, unlike the six-decimal values under
    // PrintPara.
    p.m_dRadius = 3;
    p.m_bClockWise = true;
    p.m_bAutoCom = true;
    p.g_nMachineType = 6;
    p.g_nPaperLength = 50000;
    p.g_nPaperWidth = 1800;
    p.g_nPaperOffsetX = 15;
    // The only negative value, so the file shows it is written signed, as -20.
    p.g_nPaperOffsetY = -20;
    p.g_nPageLength = 2500;
    p.g_bSegment = true;
    p.g_nSegmentType = 1;
    p.g_bAutoSendPaper = true;
    p.g_bPen = true;
    p.g_bCut = true;
    p.g_nPrintType = 2;
    p.g_bAutoWork = true;
    p.g_nCommunicateMode = 1;
    p.m_dwRemoteIP = 0xC0A80164;    // 192.168.1.100
    p.m_dwSubnetMask = 0xFFFFFF00;  // 255.255.255.0
    p.m_dwGatewayIP = 0xC0A80101;   // 192.168.1.1
    // 1750.5, 10.25, 5.125 and 2.75 are exact binary fractions, so their six-decimal text reads
    // back to the same double and the round trip can compare with ==.
    p.g_dGraphWidth = 1750.5;
    p.g_nLineWidth = 3;
    p.g_nLineType = 2;
    p.g_dGapRight = 10.25;
    p.g_dGapDown = 5.125;
    p.g_dMark = 2.75;
    p.g_bCompensation = true;
    p.g_nCutDownRadius = 40;
    p.g_nCutUpRadius = 60;
    p.g_nAngleRadius = 80;
    p.g_nKnifeAngle = 45;
    p.g_bSendByPenNo = true;
    return p;
}

// The file SavePara writes for everyValueSet(), written out by hand.
const char* const kEveryValueFile =
    "[SavePath]\n"
    "g_strSavePath=/srv/plots/save\n"
    "g_strAutoPath=/srv/plots/auto\n"
    "[CompensatePara]\n"
    "m_dRadius=3\n"
    "m_bClockWise=1\n"
    "m_bAutoCom=1\n"
    "[MachineType]\n"
    "g_nMachineType=6\n"
    "[SetPaper]\n"
    "g_nPaperLength=50000\n"
    "g_nPaperWidth=1800\n"
    "g_nPaperOffsetX=15\n"
    "g_nPaperOffsetY=-20\n"
    "g_nPageLength=2500\n"
    "g_bSegment=1\n"
    "g_nSegmentType=1\n"
    "g_bAutoSendPaper=1\n"
    "[MachinePara]\n"
    "g_bPen=1\n"
    "g_bCut=1\n"
    "g_nPrintType=2\n"
    "g_bAutoWork=1\n"
    "[Communication]\n"
    "g_nCommunicateMode=1\n"
    "[NetIP]\n"
    "m_dwRemoteIP=192.168.1.100\n"
    "m_dwSubnetMask=255.255.255.0\n"
    "m_dwGatewayIP=192.168.1.1\n"
    "[PrintPara]\n"
    "g_dGraphWidth=1750.500000\n"
    "g_nLineWidth=3\n"
    "g_nLineType=2\n"
    "g_dGapRight=10.250000\n"
    "g_dGapDown=5.125000\n"
    "g_dMark=2.750000\n"
    "[AngleCompensation]\n"
    "g_bCompensation=1\n"
    "g_nCutDownRadius=40\n"
    "g_nCutUpRadius=60\n"
    "g_nAngleRadius=80\n"
    "[LiftAngle]\n"
    "g_nKnifeAngle=45\n"
    "[SendPenNoType]\n"
    "g_bSendByPenNo=1\n";

// Comparing the whole file byte for byte fixes the section order, the key order inside each
// section, booleans as 1, the three NetIP values in dotted form, doubles with six decimals and
// "\n" line ends, all at once.
TEST(SavePara, WritesEveryKeyInOrderWithItsFormat) {
    TempDir dir;
    const auto file = dir.path() / "VantorelPara.ini";
    // ASSERT stops here, because comparing a file that was never written would only give a
    // misleading mismatch.
    ASSERT_TRUE(SavePara(file, everyValueSet()));
    EXPECT_EQ(ReadFileBytes(file), kEveryValueFile);
}

TEST(SavePara, InitialValuesAsWritten) {
    TempDir dir;
    const auto file = dir.path() / "VantorelPara.ini";
    ASSERT_TRUE(SavePara(file, ParameterSet{}));
    const std::string text = ReadFileBytes(file);
    EXPECT_NE(text.find("g_bCut=0\n"), std::string::npos);
    EXPECT_NE(text.find("m_dwRemoteIP=0.0.0.0\n"), std::string::npos);
    EXPECT_NE(text.find("g_dGraphWidth=1600.000000\n"), std::string::npos);
    EXPECT_NE(text.find("g_nCutDownRadius=20\n"), std::string::npos);
    EXPECT_NE(text.find("g_strSavePath=\n"), std::string::npos);
}

TEST(LoadPara, RoundTripOfEveryKey) {
    TempDir dir;
    const auto file = dir.path() / "VantorelPara.ini";
    const ParameterSet saved = everyValueSet();
    ASSERT_TRUE(SavePara(file, saved));
    ParameterSet loaded;
    // loaded starts from the initial values, which differ from everyValueSet in every table key,
    // so equality shows that each key was read back from the file.
    LoadPara(file, loaded);
    EXPECT_EQ(loaded, saved);
    // Saving what was loaded gives the same bytes again.
    ASSERT_TRUE(SavePara(file, loaded));
    EXPECT_EQ(ReadFileBytes(file), kEveryValueFile);
}

// The file has a UTF-8 byte order mark, lower-case section names, an upper-case key, CRLF line
// ends and a last line without a line end; each must still be found.
TEST(LoadPara, HandWrittenFileWithOtherCaseAndLineEnds) {
    TempDir dir;
    const auto file = dir.WriteFile("VantorelPara.ini",
                                    "\xEF\xBB\xBF[machinetype]\r\nG_NMACHINETYPE=8\r\n[setpaper]\r\n"
                                    "g_bSegment=5\r\n[PrintPara]\r\ng_dGraphWidth=1200.5");
    ParameterSet p;
    LoadPara(file, p);
    EXPECT_EQ(p.g_nMachineType, 8);
    EXPECT_TRUE(p.g_bSegment);  // any non-zero integer is true
    EXPECT_EQ(p.g_dGraphWidth, 1200.5);
}

TEST(LoadPara, MissingFileLoadsZerosAndEmptyStrings) {
    TempDir dir;
    // Starting from everyValueSet shows that LoadPara overwrites the stored values instead of
    // leaving them in place when the file is missing.
    ParameterSet p = everyValueSet();
    p.g_nLanguage = 1;
    p.PlotterXError = 999.0;
    p.InkBox = {1, 2, 3, 4};
    LoadPara(dir.path() / "VantorelPara.ini", p);

    // Only these six fields are changed from the initial set, so every other table field must
    // already start at 0, false or empty.
    ParameterSet expected;  // initial values, then the table zeroed
    expected.g_dGraphWidth = 0.0;
    expected.g_nLineWidth = 0;
    expected.g_nCutDownRadius = 0;
    expected.g_nCutUpRadius = 0;
    expected.g_nAngleRadius = 0;
    expected.g_nKnifeAngle = 0;
    // Values outside the table are not touched by LoadPara.
    expected.g_nLanguage = 1;
    expected.PlotterXError = 999.0;
    expected.InkBox = {1, 2, 3, 4};
    EXPECT_EQ(p, expected);
    // Loading never creates the file.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "VantorelPara.ini"));
}

// SavePara changes an existing file in place: the comment line, a foreign section and a section it
// does not own survive, and only the value of its own key is replaced (2 becomes 5).
TEST(SavePara, KeepsCommentsAndOtherSectionsOfTheFile) {
    TempDir dir;
    const auto file = dir.WriteFile("VantorelPara.ini",
                                    "; written by hand\n[LanguageType]\ng_nLanguage=1\n[MachineType]\n"
                                    "g_nMachineType=2\n[PaperType3]\nPlotterYError=1001.000000\n");
    ParameterSet p;
    p.g_nMachineType = 5;
    ASSERT_TRUE(SavePara(file, p));
    const CIni ini(file);
    EXPECT_EQ(ini.GetInt("LanguageType", "g_nLanguage"), 1);
    EXPECT_EQ(ini.GetInt("MachineType", "g_nMachineType"), 5);
    EXPECT_EQ(ini.GetString("PaperType3", "PlotterYError"), "1001.000000");
    // rfind with position 0 is a prefix test: the file must still begin with the comment and the
    // untouched sections in their old order.
    EXPECT_EQ(
        ReadFileBytes(file).rfind("; written by hand\n[LanguageType]\ng_nLanguage=1\n[MachineType]\n", 0),
        0u);
}

// Each of the four save functions must report false on a file it cannot write, and the bytes must
// stay exactly as SavePara left them.
TEST(SavePara, ReadOnlyFileFailsAndStaysWhole) {
    TempDir dir;
    const auto file = dir.path() / "VantorelPara.ini";
    ASSERT_TRUE(SavePara(file, everyValueSet()));
    // Only the file's mode changes; the directory stays writable.
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
    EXPECT_FALSE(SavePara(file, ParameterSet{}));
    EXPECT_FALSE(SaveLanguage(file, ParameterSet{}));
    EXPECT_FALSE(SavePaperType(file, 1, ParameterSet{}));
    EXPECT_FALSE(SaveInkBoxes(file, ParameterSet{}));
    EXPECT_EQ(ReadFileBytes(file), kEveryValueFile);
}

// ---------------------------------------------------------------------------------
// NetIP

struct IpCase {
    // Becomes the test name through the generator lambda.
    const char* name;
    // Written to all three NetIP keys.
    const char* text;
    // Expected in each of the three fields.
    uint32_t value;
};

class NetIp : public ::testing::TestWithParam<IpCase> {};

// The same text goes into all three keys, so one parse rule is checked for each of them.
TEST_P(NetIp, LoadsFromTheDottedForm) {
    TempDir dir;
    const auto file =
        dir.WriteFile("VantorelPara.ini", std::string("[NetIP]\nm_dwRemoteIP=") + GetParam().text +
                                              "\nm_dwSubnetMask=" + GetParam().text +
                                              "\nm_dwGatewayIP=" + GetParam().text + "\n");
    ParameterSet p;
    LoadPara(file, p);
    EXPECT_EQ(p.m_dwRemoteIP, GetParam().value);
    EXPECT_EQ(p.m_dwSubnetMask, GetParam().value);
    EXPECT_EQ(p.m_dwGatewayIP, GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NetIp,
    ::testing::Values(IpCase{"Workshop", "192.168.1.100", 0xC0A80164u}, IpCase{"AllZero", "0.0.0.0", 0u},
                      IpCase{"AllOnes", "255.255.255.255", 0xFFFFFFFFu},
                      IpCase{"LeadingZeros", "010.001.002.003", 0x0A010203u}, IpCase{"Missing", "", 0u},
                      IpCase{"ThreeParts", "192.168.1", 0u}, IpCase{"FiveParts", "1.2.3.4.5", 0u},
                      IpCase{"PartAbove255", "256.1.1.1", 0u}, IpCase{"NegativePart", "-1.2.3.4", 0u},
                      IpCase{"Letters", "a.b.c.d", 0u}, IpCase{"TrailingText", "1.2.3.4x", 0u},
                      IpCase{"EmptyPart", "1..3.4", 0u}, IpCase{"PlainNumber", "3232235876", 0u}),
    [](const auto& info) { return std::string(info.param.name); });

// The highest byte comes first: 0x0A000001 splits into 0x0A, 0, 0, 1, giving 10.0.0.1.
TEST(NetIp, FormatsMostSignificantByteFirst) {
    EXPECT_EQ(FormatDottedIPv4(0xC0A80164u), "192.168.1.100");
    EXPECT_EQ(FormatDottedIPv4(0xFFFFFFFFu), "255.255.255.255");
    EXPECT_EQ(FormatDottedIPv4(0x0A000001u), "10.0.0.1");
}

// ---------------------------------------------------------------------------------
// Values outside the SavePara table

TEST(Language, RoundTripAndMissingFile) {
    TempDir dir;
    const auto file = dir.path() / "VantorelPara.ini";
    // A missing file gives language 0.
    EXPECT_EQ(LoadLanguage(file), 0);
    ParameterSet p;
    p.g_nLanguage = 1;
    ASSERT_TRUE(SaveLanguage(file, p));
    // On a new file SaveLanguage writes only its own section.
    EXPECT_EQ(ReadFileBytes(file), "[LanguageType]\ng_nLanguage=1\n");
    EXPECT_EQ(LoadLanguage(file), 1);
}

TEST(PaperType, StoreAndUseType3) {
    TempDir dir;
    const auto file = dir.path() / "VantorelPara.ini";
    ParameterSet stored;
    stored.PlotterYError = 1001.5;
    stored.PlotterXError = 998.25;
    // The number goes under [PaperType] and the two errors go under a section named after that
    // number, here PaperType3.
    ASSERT_TRUE(SavePaperType(file, 3, stored));
    EXPECT_EQ(
        ReadFileBytes(file),
        "[PaperType]\nnPaperType=3\n[PaperType3]\nPlotterYError=1001.500000\nPlotterXError=998.250000\n");

    ParameterSet used;
    // LoadPaperType returns the stored number and takes the errors from that number's section.
    EXPECT_EQ(LoadPaperType(file, used), 3);
    EXPECT_EQ(used.PlotterYError, 1001.5);
    EXPECT_EQ(used.PlotterXError, 998.25);
}

TEST(PaperType, EachTypeKeepsItsOwnErrors) {
    TempDir dir;
    const auto file = dir.path() / "VantorelPara.ini";
    ParameterSet p;
    p.PlotterYError = 1002.0;
    p.PlotterXError = 1003.0;
    ASSERT_TRUE(SavePaperType(file, 1, p));
    p.PlotterYError = 997.0;
    p.PlotterXError = 996.0;
    ASSERT_TRUE(SavePaperType(file, 2, p));
    // Saving type 2 left PaperType1 in place; pointing nPaperType back to 1 must bring its errors
    // back.
    ASSERT_TRUE(CIni(file).WriteInt("PaperType", "nPaperType", 1));
    ParameterSet loaded;
    EXPECT_EQ(LoadPaperType(file, loaded), 1);
    EXPECT_EQ(loaded.PlotterYError, 1002.0);
    EXPECT_EQ(loaded.PlotterXError, 1003.0);
}

TEST(PaperType, FileWithoutPaperTypeLoadsZeroErrors) {
    TempDir dir;
    const auto file = dir.WriteFile("VantorelPara.ini", "[MachineType]\ng_nMachineType=3\n");
    ParameterSet p;
    // The errors come out as zero, not as their initial values, when the file has no paper type.
    EXPECT_EQ(LoadPaperType(file, p), 0);
    EXPECT_EQ(p.PlotterYError, 0.0);
    EXPECT_EQ(p.PlotterXError, 0.0);
}

TEST(InkBoxes, ValuesUpTo2To53SurviveLoadAndSave) {
    TempDir dir;
    const auto file = dir.path() / "VantorelPara.ini";
    ParameterSet p;
    // 9007199254740992 is 2^53 and 9007199254740991 is 2^53−1, the edge of the range in which a
    // double holds every integer exactly. 64000000000 needs more than 32 bits.
    p.InkBox = {9007199254740992, 64000000000, 0, 9007199254740991};
    ASSERT_TRUE(SaveInkBoxes(file, p));
    EXPECT_EQ(
        ReadFileBytes(file),
        "[InkPara]\nInkBox0=9007199254740992\nInkBox1=64000000000\nInkBox2=0\nInkBox3=9007199254740991\n");
    ParameterSet loaded;
    LoadInkBoxes(file, loaded);
    EXPECT_EQ(loaded.InkBox, p.InkBox);
    // Saving what was loaded, then loading again, shows the values do not drift over repeated
    // cycles.
    ASSERT_TRUE(SaveInkBoxes(file, loaded));
    LoadInkBoxes(file, loaded);
    EXPECT_EQ(loaded.InkBox, p.InkBox);
}

TEST(InkBoxes, MissingKeysLoadAsZero) {
    TempDir dir;
    const auto file = dir.WriteFile("VantorelPara.ini", "[InkPara]\nInkBox2=5\n");
    ParameterSet p;
    p.InkBox = {7, 7, 7, 7};
    // Absent keys overwrite the 7s with 0; they do not leave the old values.
    LoadInkBoxes(file, p);
    EXPECT_EQ(p.InkBox, (std::array<int64_t, 4>{0, 0, 5, 0}));
}

}  // namespace
}  // namespace vantorel
