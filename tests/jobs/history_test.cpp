// The history record: the exact bytes of both halves, the reader on complete records,
// the one-line form of older files and its odd fields, draw-again and clearing.

#include "jobs/history.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "queue_test_support.h"

namespace vantorel::test {
namespace {

// Fills the calendar fields directly, year counted from 1900 and month from 0; no normalisation is
// done, so the formatters get exactly these values, with weekday and daylight fields left zero.
std::tm LocalTimeOf(int year, int month, int day, int hour, int minute, int second) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return t;
}

// Start half is path, date and time, each closed by '|', with no line end; end half is time,
// percent with two decimals and a sign, then CRLF. 37.456 prints as 37.46%.
TEST(HistoryFormat, HalvesWithoutLeadingZeros) {
    EXPECT_EQ(FormatHistoryStart("D:\\plots\\a.plt", LocalTimeOf(2024, 3, 7, 9, 5, 31)),
              "D:\\plots\\a.plt|2024-3-7 9:5:31|");
    EXPECT_EQ(FormatHistoryEnd(LocalTimeOf(2024, 3, 7, 9, 41, 2), 100.0), "9:41:2|100.00%|\r\n");
    EXPECT_EQ(FormatHistoryEnd(LocalTimeOf(2024, 12, 31, 23, 59, 59), 37.456), "23:59:59|37.46%|\r\n");
    EXPECT_EQ(FormatHistoryEnd(LocalTimeOf(2024, 1, 1, 0, 0, 0), 0.0), "0:0:0|0.00%|\r\n");
}

// A trailing separator on the folder is not doubled, and a relative folder is resolved against the
// current working directory.
TEST(HistoryFormat, JobPathIsAbsoluteWithSlashes) {
    EXPECT_EQ(HistoryJobPath("/home/op/plots", "a.plt"), "/home/op/plots/a.plt");
    EXPECT_EQ(HistoryJobPath("/home/op/plots/", "a.plt"), "/home/op/plots/a.plt");
    const std::string relative = HistoryJobPath("plots", "a.plt");
    EXPECT_EQ(relative.front(), '/');
    EXPECT_EQ(relative, (std::filesystem::current_path() / "plots" / "a.plt").string());
}

TEST(HistoryFile, WriteThenLoadGivesTheRecordsBack) {
    TempDir dir;
    const auto file = dir.path() / "HistoryRecord.ini";
    std::tm now = LocalTimeOf(2024, 3, 7, 9, 5, 31);
    // Captures `now` by reference, so each write stamps the time set just before it.
    const LocalClock clock = [&now] { return now; };

    ASSERT_TRUE(WriteHistory(file, "/home/op/a.plt", true, 0.0, clock));
    now = LocalTimeOf(2024, 3, 7, 9, 41, 2);
    // An end half ignores the path and writes only the time and percent.
    ASSERT_TRUE(WriteHistory(file, "", false, 100.0, clock));
    ASSERT_TRUE(WriteHistory(file, "/home/op/b.plt", true, 0.0, clock));  // started, never ended
    ASSERT_TRUE(WriteHistory(file, "D:\\old\\c.plt", true, 0.0, clock));
    now = LocalTimeOf(2024, 3, 8, 10, 0, 0);
    ASSERT_TRUE(WriteHistory(file, "", false, 42.5, clock));

    // A start half does not end its line, so b's unended start and c's start run on one line, and
    // c's end half closes it.
    EXPECT_EQ(ReadFileBytes(file),
              "/home/op/a.plt|2024-3-7 9:5:31|9:41:2|100.00%|\r\n"
              "/home/op/b.plt|2024-3-7 9:41:2|D:\\old\\c.plt|2024-3-7 9:41:2|10:0:0|42.50%|\r\n");
    // The reader splits that line into two rows, leaving b's end time and percent empty.
    const std::vector<HistoryRow> expected{
        {"/home/op/a.plt", "2024-3-7 9:5:31", "9:41:2", "100.00%"},
        {"/home/op/b.plt", "2024-3-7 9:41:2", "", ""},
        {"D:\\old\\c.plt", "2024-3-7 9:41:2", "10:0:0", "42.50%"},
    };
    EXPECT_EQ(LoadHistory(file), expected);
}

// Loading a missing file or a folder gives no rows, and a write into a missing folder fails
// without creating any of it.
TEST(HistoryFile, MissingFileOrFolder) {
    TempDir dir;
    EXPECT_TRUE(LoadHistory(dir.path() / "none.ini").empty());
    EXPECT_TRUE(LoadHistory(dir.path()).empty());  // a folder of that name
    EXPECT_FALSE(WriteHistory(dir.path() / "no" / "such" / "folder.ini", "/a.plt", true, 0.0));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "no"));
}

TEST(HistoryFile, ClearDeletesTheFileAndTheNextStartCreatesItAgain) {
    TempDir dir;
    const auto file = dir.path() / "HistoryRecord.ini";
    ASSERT_TRUE(WriteHistory(file, "/a.plt", true, 0.0));
    ASSERT_EQ(LoadHistory(file).size(), 1u);
    // Clearing returns an empty list and removes the file; the next start half writes it again
    // from nothing.
    EXPECT_TRUE(OnClearHistory(file).empty());
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_TRUE(LoadHistory(file).empty());
    ASSERT_TRUE(WriteHistory(file, "/b.plt", true, 0.0));
    ASSERT_EQ(LoadHistory(file).size(), 1u);
    EXPECT_EQ(LoadHistory(file)[0].path, "/b.plt");
}

struct ParseRow {
    const char* name;
    const char* text;
    std::vector<HistoryRow> rows;
};

class HistoryParseTest : public ::testing::TestWithParam<ParseRow> {};

// The table shows the reader's rules: a row starts only at an absolute path (a drive path with
// backslashes or a leading slash), a start time needs a date with exactly two dashes, an end time
// is taken only after a start time, a percent needs its sign, a path where an end time was
// expected starts a new row, colons inside a path do not make it a time, leading blanks and tabs
// are dropped, and LF or CRLF both end a line.
TEST_P(HistoryParseTest, Rows) {
    EXPECT_EQ(ParseHistory(GetParam().text), GetParam().rows);
}

// clang-format off
const ParseRow kParseRows[] = {
    {"TwoStartHalvesOnOneLine", "C:\\a.plt|2024-1-5 10:3:7|C:\\b.plt|2024-1-5 11:0:0|",
     {{"C:\\a.plt", "2024-1-5 10:3:7", "", ""}, {"C:\\b.plt", "2024-1-5 11:0:0", "", ""}}},
    {"CompleteRecordsOnTheirLines",
     "D:\\plots\\a.plt|2024-3-7 9:5:31|9:41:2|100.00%|\r\nD:\\plots\\b.plt|2024-3-7 10:0:0|10:2:0|37.46%|\r\n",
     {{"D:\\plots\\a.plt", "2024-3-7 9:5:31", "9:41:2", "100.00%"},
      {"D:\\plots\\b.plt", "2024-3-7 10:0:0", "10:2:0", "37.46%"}}},
    {"LineFeedsOnlyAndNoLastLineEnd", "/a.plt|2024-1-5 1:2:3|1:3:0|100.00%|\n/b.plt|2024-1-5 2:0:0|",
     {{"/a.plt", "2024-1-5 1:2:3", "1:3:0", "100.00%"}, {"/b.plt", "2024-1-5 2:0:0", "", ""}}},
    {"DateWithThreeDashesIsNoStartTime", "C:\\a.plt|2024-1-5-1 10:3:7|",
     {{"C:\\a.plt", "", "", ""}}},
    {"ForwardSlashesOnlyGiveNoRow", "C:/x/a.plt|2024-1-5 10:3:7|", {}},
    {"RelativePathGivesNoRow", "plots/a.plt|2024-1-5 10:3:7|", {}},
    {"LeadingBlanksAreDropped", "  C:\\a.plt| \t2024-1-5 10:3:7|  10:4:0|  50.00%|",
     {{"C:\\a.plt", "2024-1-5 10:3:7", "10:4:0", "50.00%"}}},
    {"PathWithoutTime", "C:\\a.plt|", {{"C:\\a.plt", "", "", ""}}},
    {"NoSeparatorNoRow", "C:\\a.plt", {}},
    {"EndTimeOnlyAfterAStartTime", "C:\\a.plt|10:3:7|100.00%|", {{"C:\\a.plt", "", "", ""}}},
    {"PercentNeedsItsSign", "C:\\a.plt|2024-1-5 10:3:7|10:4:0|100.00|",
     {{"C:\\a.plt", "2024-1-5 10:3:7", "10:4:0", ""}}},
    {"PathWhereEndTimeWasExpected", "C:\\a.plt|2024-1-5 10:3:7|C:\\b.plt|2024-1-5 11:0:0|11:5:0|100.00%|\r\n",
     {{"C:\\a.plt", "2024-1-5 10:3:7", "", ""}, {"C:\\b.plt", "2024-1-5 11:0:0", "11:5:0", "100.00%"}}},
    {"PosixPathWithColonsIsNoTime", "/a.plt|2024-1-5 1:2:3|/b:c:d.plt|2024-1-5 1:2:4|",
     {{"/a.plt", "2024-1-5 1:2:3", "", ""}, {"/b:c:d.plt", "2024-1-5 1:2:4", "", ""}}},
    {"EmptyLinesAndJunk", "\r\n\r\njunk|more junk|\r\n", {}},
    {"Empty", "", {}},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Parser, HistoryParseTest, ::testing::ValuesIn(kParseRows),
                         [](const auto& info) { return std::string(info.param.name); });

struct SplitRow {
    const char* name;
    const char* path;
    const char* folder;
    const char* file;
};

class HistorySplitTest : public ::testing::TestWithParam<SplitRow> {};

// The split is at the last slash or backslash, except that a path starting with '/' splits only at
// '/', so a backslash stays in the name; with no separator the folder is empty.
TEST_P(HistorySplitTest, FolderAndName) {
    const auto [folder, file] = SplitHistoryPath(GetParam().path);
    EXPECT_EQ(folder, GetParam().folder);
    EXPECT_EQ(file, GetParam().file);
}

// clang-format off
const SplitRow kSplitRows[] = {
    {"Windows",              "D:\\plots\\a.plt",  "D:\\plots",   "a.plt"},
    {"WindowsMixed",         "D:\\dir/sub\\a.plt", "D:\\dir/sub", "a.plt"},
    {"WindowsForwardSlashes", "C:/x/a.plt",       "C:/x",        "a.plt"},
    {"Posix",                "/home/op/a.plt",    "/home/op",    "a.plt"},
    {"PosixBackslashInName", "/home/op/a\\b.plt", "/home/op",    "a\\b.plt"},
    {"NoFolder",             "a.plt",             "",            "a.plt"},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Split, HistorySplitTest, ::testing::ValuesIn(kSplitRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(QueueTest, DrawAgainQueuesTheSelectedRowsInOrder) {
    TempDir plots;
    plots.WriteFile("a.plt", "IN;SP2;PU0,0;PD400,0;");
    plots.WriteFile("c.plt", "IN;SP3;PU0,0;PD0,400;");
    // Rows point at a.plt, a file that was never written, and c.plt, all in the temporary folder.
    const std::vector<HistoryRow> rows{
        {HistoryJobPath(plots.path().string(), "a.plt"), "2024-1-5 1:2:3", "", ""},
        {HistoryJobPath(plots.path().string(), "gone.plt"), "2024-1-5 1:2:4", "", ""},
        {HistoryJobPath(plots.path().string(), "c.plt"), "2024-1-5 1:2:5", "", ""},
    };

    // Selection {2, 1} returns 2 queued jobs, and gone.plt is queued before c.plt, so the queue
    // follows row order rather than selection order.
    EXPECT_EQ(OnDrawAgain(rows, {2, 1}, queue()), 2);

    EXPECT_EQ(Names(), (std::vector<std::string>{"gone.plt", "c.plt"}));
    // The missing file is still queued with an empty plot and raises a single prompt with this
    // message id.
    EXPECT_TRUE(queue().entries()[0].m_plot.m_List.empty());
    EXPECT_EQ(prompt.messages, std::vector<int>{4090});
    // The entry's file path field holds the folder, not the full path, and c.plt's SP3 yields one
    // item with pen 3.
    EXPECT_EQ(queue().entries()[1].m_strFilePath, plots.path().string());
    ASSERT_EQ(queue().entries()[1].m_plot.m_List.size(), 1u);
    EXPECT_EQ(queue().entries()[1].m_plot.m_List[0].m_nPenNo, 3);
    // One row-change notification for the whole draw-again, not one per queued job.
    EXPECT_EQ(rowsChanged, 1);
}

}  // namespace
}  // namespace vantorel::test
