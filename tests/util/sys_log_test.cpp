// Guards the log: the line format, the 102400-byte rule of sysLog.log, the unlimited ErrorLog.log, and silent
// failure.
#include "util/sys_log.h"

#include <algorithm>
#include <regex>

#include <gtest/gtest.h>

#include "support/temp_dir.h"
#include "util/sys_file.h"

namespace vantorel {
namespace {

using test::ReadFileBytes;
using test::TempDir;

// Tests FormatLogLine with fixed and current times, then CSysLog writing into a Logs folder under
// a temporary home. The first write creates the folder and sysLog.log, a sysLog.log over 102400
// bytes is replaced rather than appended to, ErrorLog.log keeps growing, and a file standing where
// the folder should be makes both writes do nothing. LineCase pairs a broken-down local time and
// milliseconds with the exact line expected, and the SysLog fixture gives each test its own home,
// which SysLogSize reuses with a SizeCase parameter. The CSysFile helpers are checked last.
struct LineCase {
    const char* name;
    std::tm local;
    int milliseconds;
    const char* expected;
};

// Fills std::tm the C way, with years counted from 1900 and months from 0; fields not set stay
// zero.
std::tm at(int year, int month, int day, int hour, int minute, int second) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return t;
}

class LogLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(LogLine, Format) {
    EXPECT_EQ(FormatLogLine(GetParam().local, GetParam().milliseconds, "message"), GetParam().expected);
}

// Each field is zero-padded to its width, e.g. 9:05:01 with 7 ms gives 090501_007.
INSTANTIATE_TEST_SUITE_P(Cases, LogLine,
                         ::testing::Values(LineCase{"LeadingZeros", at(2024, 3, 7, 9, 5, 1), 7,
                                                    "2024-03-07_090501_007---message\n"},
                                           LineCase{"TwoDigitFields", at(2023, 12, 31, 23, 59, 58), 999,
                                                    "2023-12-31_235958_999---message\n"},
                                           LineCase{"Midnight", at(2025, 1, 1, 0, 0, 0), 0,
                                                    "2025-01-01_000000_000---message\n"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The overload taking a time point is checked only for its shape, since the current time cannot be
// predicted.
TEST(LogLine, OfNowMatchesTheShape) {
    const std::string line = FormatLogLine(std::chrono::system_clock::now(), "x");
    EXPECT_TRUE(std::regex_match(line, std::regex(R"(\d{4}-\d{2}-\d{2}_\d{6}_\d{3}---x\n)"))) << line;
}

class SysLog : public ::testing::Test {
protected:
    TempDir home;
    // The folder is given at construction, but the test below shows it is created only on the
    // first write.
    CSysLog log{home.path() / "Logs"};
};

TEST_F(SysLog, FirstWriteCreatesTheFolderAndTheFile) {
    log.WriteLog("started");
    const std::string text = ReadFileBytes(home.path() / "Logs" / "sysLog.log");
    EXPECT_TRUE(std::regex_match(text, std::regex(R"(\d{4}-\d{2}-\d{2}_\d{6}_\d{3}---started\n)"))) << text;
    log.WriteLog("second");
    const std::string both = ReadFileBytes(log.sysLogFile());
    // Two newlines show that the second write was appended, not written over the first.
    EXPECT_EQ(std::count(both.begin(), both.end(), '\n'), 2);
}

struct SizeCase {
    const char* name;
    std::size_t existingBytes;
    bool replaced;
};

class SysLogSize : public SysLog, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(SysLogSize, LargerThan102400BytesStartsAfresh) {
    // The folder is made first so that the old file can be placed in it before the log writes.
    std::filesystem::create_directory(log.logFolder());
    const std::string old(GetParam().existingBytes, 'o');
    home.WriteFile("Logs/sysLog.log", old);
    log.WriteLog("new line");
    const std::string text = ReadFileBytes(log.sysLogFile());
    // When replaced, the whole file is the new line; otherwise the new line is what follows the
    // old bytes.
    const std::string line = text.substr(GetParam().replaced ? 0 : old.size());
    // With this split, the size check proves the file holds only the kept old bytes and one line.
    EXPECT_EQ(text.size(), (GetParam().replaced ? 0 : old.size()) + line.size());
    EXPECT_TRUE(std::regex_match(line, std::regex(R"(\d{4}-\d{2}-\d{2}_\d{6}_\d{3}---new line\n)"))) << line;
    if (!GetParam().replaced) {
        EXPECT_EQ(text.substr(0, old.size()), old);
    }
}

// The limit applies to the size before writing: an empty file and one of exactly 102400 bytes are
// appended to, while 102401 bytes or more are replaced.
INSTANTIATE_TEST_SUITE_P(Cases, SysLogSize,
                         ::testing::Values(SizeCase{"Empty", 0, false},
                                           SizeCase{"Exactly102400", 102400, false},
                                           SizeCase{"Of102401", 102401, true},
                                           SizeCase{"Of200000", 200000, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SysLog, ErrorLogGrowsWithoutLimit) {
    std::filesystem::create_directory(log.logFolder());
    const std::string old(300000, 'e');
    home.WriteFile("Logs/ErrorLog.log", old);
    log.WriteErrorLog("failure");
    const std::string text = ReadFileBytes(log.errorLogFile());
    EXPECT_EQ(text.substr(0, old.size()), old);
    EXPECT_NE(text.find("---failure\n", old.size()), std::string::npos);
    // Writing the error log leaves sysLog.log alone and does not even create it.
    EXPECT_FALSE(std::filesystem::exists(log.sysLogFile()));
}

TEST_F(SysLog, UnwritableFolderLosesTheLineQuietly) {
    // A plain file named Logs makes the log folder impossible to create; both writes must return
    // without throwing and leave that file as it was.
    home.WriteFile("Logs", "a file in the way");
    log.WriteLog("lost");
    log.WriteErrorLog("lost");
    EXPECT_EQ(ReadFileBytes(home.path() / "Logs"), "a file in the way");
}

TEST(SysFile, Helpers) {
    TempDir dir;
    const auto file = dir.WriteFile("f.bin", std::string(1234, 'x'));
    EXPECT_EQ(CSysFile::GetFileLength(file), 1234u);
    EXPECT_EQ(CSysFile::GetFileLength(dir.path() / "none"), 0u);
    // Despite its name, FolderExists is true for a regular file too.
    EXPECT_TRUE(CSysFile::FolderExists(file));  // any entry counts
    EXPECT_FALSE(CSysFile::FolderExists(dir.path() / "none"));
    EXPECT_TRUE(CSysFile::CreateFolder(dir.path() / "one"));
    // CreateFolder returns false both when the folder already exists and when its parent is
    // missing.
    EXPECT_FALSE(CSysFile::CreateFolder(dir.path() / "one"));
    EXPECT_FALSE(CSysFile::CreateFolder(dir.path() / "two" / "levels"));  // one level only
    EXPECT_TRUE(std::filesystem::is_directory(CSysFile::GetModuleFolder()));
}

}  // namespace
}  // namespace vantorel
