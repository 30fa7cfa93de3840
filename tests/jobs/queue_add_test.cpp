// Adding to the queue: sheet mode, page segmentation, cut from a sample, the HPGL
// copies of the plot folder, and the automatic drawing folder picked up by the timer.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "geometry/point_helpers.h"
#include "jobs/queue_add.h"
#include "queue_test_support.h"

namespace vantorel::test {
namespace {

const EditorFile kShirt{"/work/markers", "shirt.plt"};

// The pen-0 element that acts as the sheet; with the right and bottom one past the corner, a piece
// reaching x or y = 1000 counts as inside, but 1001 does not.
CMNPolyline Sheet() {
    return PathOf(0, {{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}, {0, 0}});  // rectangle (0,0)-(1001,1001)
}

// One sheet-mode case: the machine type, the points of a single pen-2 piece placed beside the
// sheet, and whether the add should take that piece.
struct SheetRow {
    const char* name;
    int machineType;
    PointList piece;  ///< the element beside the sheet
    bool taken;       ///< expected on the sheet
};

class SheetModeTest : public QueueTest, public ::testing::WithParamInterface<SheetRow> {};

// The editor holds the sheet at position 0 and the piece at position 1, so a taken piece leaves
// the sheet alone in the editor while the piece becomes the only element of the entry.
TEST_P(SheetModeTest, QueuesWhatLiesOnTheSheet) {
    const SheetRow& row = GetParam();
    params.g_nMachineType = row.machineType;
    editor.g_CurPlot.m_List = {Sheet(), PathOf(2, row.piece)};
    // A copy taken before the add, so a refused piece can be checked as still there and unchanged.
    const CPlotData before = editor.g_CurPlot;

    const AddOutcome outcome = queue().OnAddToQueue(kShirt);

    if (row.taken) {
        EXPECT_EQ(outcome.queued, 1);
        EXPECT_TRUE(outcome.plotChanged);
        ASSERT_EQ(queue().size(), 1);
        const CFileInfo& entry = queue().entries()[0];
        ASSERT_EQ(entry.m_plot.m_List.size(), 1u);
        EXPECT_EQ(entry.m_plot.m_List[0].m_ptList, row.piece);
        // The entry's box is the piece's own box, not the sheet's, and the box recorded at queue
        // time matches it.
        EXPECT_EQ(entry.m_rcBound, PolylineBoundingRect(row.piece));
        EXPECT_EQ(entry.m_rcQueued, entry.m_rcBound);
        ASSERT_EQ(editor.g_CurPlot.m_List.size(), 1u);  // the sheet stays
        EXPECT_EQ(editor.g_CurPlot.m_List[0].m_nPenNo, 0);
        // Sheet mode writes what it queued as a copy named after the editor file in the plot
        // folder; the refused branch checks that no such copy exists.
        EXPECT_TRUE(std::filesystem::exists(paths.g_strPlotFolder / "shirt.plt"));
    } else {
        EXPECT_EQ(outcome.queued, 0);
        EXPECT_FALSE(outcome.plotChanged);
        EXPECT_EQ(queue().size(), 0);
        EXPECT_EQ(editor.g_CurPlot.m_List.size(), before.m_List.size());
        // Position 1 still holds the same points, so a refused add neither reorders nor alters the
        // editor's plot.
        EXPECT_EQ(editor.g_CurPlot.m_List[1].m_ptList, before.m_List[1].m_ptList);
        EXPECT_FALSE(std::filesystem::exists(paths.g_strPlotFolder / "shirt.plt"));
    }
    // The rows-changed handler fires once when an entry is queued and not at all when nothing is.
    EXPECT_EQ(rowsChanged, row.taken ? 1 : 0);
}

// clang-format off
const SheetRow kSheetRows[] = {
    {"InsideType1",          1, {{100, 100}, {200, 300}},  true},
    {"InsideType2",          2, {{100, 100}, {200, 300}},  true},
    {"InsideType5",          5, {{100, 100}, {200, 300}},  true},
    {"InsideType8",          8, {{100, 100}, {200, 300}},  true},
    {"TouchingFromInside",   1, {{0, 0}, {1000, 1000}},    true},
    {"OneUnitOutRight",      1, {{0, 0}, {1001, 500}},     false},
    {"OneUnitOutBottom",     1, {{10, 10}, {500, 1001}},   false},
    {"OneUnitOutLeft",       1, {{-1, 10}, {500, 500}},    false},
    {"NothingInside",        8, {{2000, 2000}, {3000, 3000}}, false},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Sheet, SheetModeTest, ::testing::ValuesIn(kSheetRows),
                         [](const auto& info) { return std::string(info.param.name); });

// Selection indexes list the selected positions, here 2 and 1 with a count of 2; after the inside
// element at 1 leaves the plot, the outside one moves from 2 to 1, so one index is left and it
// must point there.
TEST_F(QueueTest, SheetModeKeepsTheEditorSelectionOnWhatStays) {
    params.g_nMachineType = 1;
    CMNPolyline inside = PathOf(2, {{10, 10}, {20, 20}});
    CMNPolyline outside = PathOf(3, {{2000, 10}, {2100, 20}});
    outside.m_bSelected = 1;
    inside.m_bSelected = 1;
    editor.g_CurPlot.m_List = {Sheet(), inside, outside};
    editor.g_pSelIndex = {2, 1, 0};
    editor.g_nSelCount = 2;
    // Declines any question the add may ask, so only the sheet rule decides what leaves the plot.
    prompt.answer = false;

    queue().OnAddToQueue(kShirt);

    ASSERT_EQ(editor.g_CurPlot.m_List.size(), 2u);
    EXPECT_EQ(editor.g_nSelCount, 1);
    EXPECT_EQ(editor.g_pSelIndex[0], 1);  // the outside element, now second
}

TEST_F(QueueTest, ACircleAloneOnAnUnsetSheetQueuesNothing) {
    // The paper size left at 0 x 0 makes the sheet a point at the origin; a circle keeps
    // its centre and radius, not points, so its box is empty and sat "inside" that point.
    // It was queued as an entry of nothing (0 x 0 mm) and left the editor's plot.
    params.g_nMachineType = 5;
    // A circle with an empty point list; its size lives only in m_Arc, so a box computed from
    // points alone finds nothing.
    CMNPolyline circle = PathOf(1, {});
    circle.m_nType = kElementCircle;
    circle.m_Arc.m_ptCenter = {6800, 16000};
    circle.m_Arc.m_nRadius = 120;
    // Five origin points make a 0 x 0 sheet; the pen-3 line far outside it is a third element that
    // must also stay in the editor.
    editor.g_CurPlot.m_List = {PathOf(0, {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}), circle,
                               PathOf(3, {{800, 800}, {12800, 20400}})};
    const AddOutcome outcome = queue().OnAddToQueue(kShirt);
    EXPECT_EQ(outcome.queued, 0);
    EXPECT_FALSE(outcome.plotChanged);
    EXPECT_EQ(queue().size(), 0);
    // Nothing left the editor: the sheet, the circle and the line are all still there.
    EXPECT_EQ(editor.g_CurPlot.m_List.size(), 3u);
    EXPECT_FALSE(std::filesystem::exists(paths.g_strPlotFolder / "shirt.plt"));
}

// Machine type 0 is outside the sheet-mode types tested above, so the whole plot, sheet included,
// becomes one entry and the editor keeps everything.
TEST_F(QueueTest, OtherMachinesQueueTheWholePlotWithItsCopy) {
    params.g_nMachineType = 0;
    editor.g_CurPlot.m_List = {Sheet(), PathOf(2, {{5000, 5000}, {6000, 6000}})};
    const AddOutcome outcome = queue().OnAddToQueue(kShirt);
    EXPECT_EQ(outcome.queued, 1);
    EXPECT_FALSE(outcome.plotChanged);
    ASSERT_EQ(queue().size(), 1);
    const CFileInfo& entry = queue().entries()[0];
    EXPECT_EQ(entry.m_strFileName, "shirt.plt");
    EXPECT_EQ(entry.m_strFilePath, "/work/markers");
    EXPECT_EQ(entry.m_plot.m_List.size(), 2u);
    // The line ends at (6000, 6000) and the box's right and bottom are one past that, giving 6001.
    EXPECT_EQ(entry.m_rcBound, (CRect{0, 0, 6001, 6001}));
    EXPECT_EQ(entry.m_nCopies, 1);
    EXPECT_EQ(entry.m_nState, kStateWaiting);
    EXPECT_NE(entry.m_nEntryId, 0u);
    EXPECT_EQ(editor.g_CurPlot.m_List.size(), 2u);
    const std::string copy = ReadFileBytes(paths.g_strPlotFolder / "shirt.plt");
    // rfind at position 0 is a prefix test: the copy must begin with this HPGL header.
    EXPECT_EQ(copy.rfind("IN;DF;SP0;PU0,0;", 0), 0u) << copy;
}

// One segmentation case: the segment type, the page length in millimetres, the plot, and the
// names, segment lengths and box rights expected for each entry in queue order.
struct SegmentRow {
    const char* name;
    int segmentType;
    int pageLengthMM;
    std::vector<CMNPolyline> plot;
    std::vector<std::string> names;
    std::vector<int> segmentLengths;
    std::vector<int32_t> rights;  ///< m_rcBound.right of each entry
};

class SegmentOnAddTest : public QueueTest, public ::testing::WithParamInterface<SegmentRow> {};

TEST_P(SegmentOnAddTest, QueuesPagesOrTheWholePlot) {
    const SegmentRow& row = GetParam();
    params.g_bSegment = true;
    params.g_nSegmentType = row.segmentType;
    params.g_nPageLength = row.pageLengthMM;
    editor.g_CurPlot.m_List = row.plot;
    // Taken before the add; every entry, page or whole, must record this box of the full source
    // plot as its queued box.
    const CRect source = GetPlotRect(editor.g_CurPlot);

    const AddOutcome outcome = queue().OnAddToQueue(kShirt);

    EXPECT_EQ(outcome.queued, static_cast<int>(row.names.size()));
    ASSERT_EQ(Names(), row.names);
    // Only real splitting moves entries to the plot folder; a single entry keeps the editor file's
    // folder.
    const bool pieces = row.names.size() > 1;
    for (std::size_t i = 0; i < row.names.size(); ++i) {
        const CFileInfo& entry = queue().entries()[i];
        // m_nIndex numbers the pages from 0 in queue order.
        EXPECT_EQ(entry.m_nIndex, static_cast<int>(i));
        EXPECT_EQ(entry.m_nSegmentLength, row.segmentLengths[i]);
        EXPECT_EQ(entry.m_rcBound.right, row.rights[i]);
        EXPECT_EQ(entry.m_rcQueued, source);
        EXPECT_EQ(entry.m_strFilePath, pieces ? paths.g_strPlotFolder.string() : kShirt.m_strFilePath);
        EXPECT_TRUE(std::filesystem::exists(paths.g_strPlotFolder / row.names[i])) << row.names[i];
    }
}

const std::vector<CMNPolyline> kLongLine{PathOf(2, {{0, 100}, {100000, 100}})};
// Three separate pieces, each 30000 units wide, that fit on a 1000 mm page one at a time.
const std::vector<CMNPolyline> kThreePieces{
    PathOf(2, {{0, 0}, {29999, 0}, {29999, 500}}),
    PathOf(2, {{30000, 0}, {59999, 0}, {59999, 500}}),
    PathOf(2, {{60000, 0}, {89999, 0}, {89999, 500}}),
};

// clang-format off
const SegmentRow kSegmentRows[] = {
    {"CutOffThreePages", 0, 1000, kLongLine,
     {"shirt_1.plt", "shirt_2.plt", "shirt_3.plt"}, {0, 0, 0}, {40001, 40001, 20001}},
    {"WholeThreePieces", 1, 1000, kThreePieces,
     {"shirt_1.plt", "shirt_2.plt", "shirt_3.plt"}, {750, 750, 750}, {30000, 30000, 30000}},
    {"CutOffPageLengthZeroQueuesWhole", 0, 0, kLongLine, {"shirt.plt"}, {0}, {100001}},
    {"WholePageLengthZeroQueuesWhole",  1, 0, kLongLine, {"shirt.plt"}, {0}, {100001}},
    {"ShorterThanAPageQueuesWhole",     0, 5000, kLongLine, {"shirt.plt"}, {0}, {100001}},
    {"WholeTooWidePieceQueuesWhole",    1, 1000, kLongLine, {"shirt.plt"}, {0}, {100001}},
    {"UnknownTypeQueuesNothing",        2, 1000, kLongLine, {}, {}, {}},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Segmentation, SegmentOnAddTest, ::testing::ValuesIn(kSegmentRows),
                         [](const auto& info) { return std::string(info.param.name); });

// One cut-from-sample case: which positions are selected, the answer given to the question,
// whether the question must be asked, and the pens and first x of the queued entry's elements.
struct SampleRow {
    const char* name;
    std::vector<int> selected;  ///< positions of selected elements
    bool answer;
    bool asked;
    std::vector<int> expectedPens;   ///< pens of the entry's plot, in order
    std::vector<int32_t> expectedX;  ///< first x of each element
};

class CutFromSampleTest : public QueueTest, public ::testing::WithParamInterface<SampleRow> {};

// Five elements at x = 0, 100, 200, 300 and 400 with pens 4, 1, 4, 2, 4; the rows show that a
// single selected element with pen 4 or 2 prompts the question, while pen 1, two selections or
// none do not.
TEST_P(CutFromSampleTest, AsksAndReducesToTheSample) {
    const SampleRow& row = GetParam();
    editor.g_CurPlot.m_List = {
        PathOf(4, {{0, 0}, {10, 10}}),    PathOf(1, {{100, 0}, {110, 10}}), PathOf(4, {{200, 0}, {210, 10}}),
        PathOf(2, {{300, 0}, {310, 10}}), PathOf(4, {{400, 0}, {410, 10}}),
    };
    // Positions are used directly as indexes, so every row must stay within the five elements.
    for (const int p : row.selected) {
        editor.g_CurPlot.m_List[static_cast<std::size_t>(p)].m_bSelected = 1;
    }
    prompt.answer = row.answer;

    queue().OnAddToQueue(kShirt);

    EXPECT_EQ(prompt.questions.size(), row.asked ? 1u : 0u);
    if (row.asked) {
        // The question is recorded as (text id, caption id).
        EXPECT_EQ(prompt.questions[0], (std::pair<int, int>{4166, 4165}));
    }
    // The flag is raised only when the question was asked and accepted.
    EXPECT_EQ(queue().cutFromSample(), row.asked && row.answer);
    ASSERT_EQ(queue().size(), 1);
    std::vector<int> pens;
    std::vector<int32_t> xs;
    for (const CMNPolyline& e : queue().entries()[0].m_plot.m_List) {
        pens.push_back(e.m_nPenNo);
        xs.push_back(e.m_ptList.front().x);
    }
    EXPECT_EQ(pens, row.expectedPens);
    EXPECT_EQ(xs, row.expectedX);
}

// clang-format off
const SampleRow kSampleRows[] = {
    {"SampleAcceptedStartsAtIt",  {2}, true,  true,  {4, 4},          {200, 400}},
    {"SampleDeclinedKeepsAll",    {2}, false, true,  {4, 1, 4, 2, 4}, {0, 100, 200, 300, 400}},
    {"OtherPenSampleKeepsPen4",   {3}, true,  true,  {4, 4, 4},       {0, 200, 400}},
    {"DrawingLineIsNoSample",     {1}, true,  false, {4, 1, 4, 2, 4}, {0, 100, 200, 300, 400}},
    {"TwoSelectedIsNoSample",     {2, 4}, true, false, {4, 1, 4, 2, 4}, {0, 100, 200, 300, 400}},
    {"NothingSelected",           {},  true,  false, {4, 1, 4, 2, 4}, {0, 100, 200, 300, 400}},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Sample, CutFromSampleTest, ::testing::ValuesIn(kSampleRows),
                         [](const auto& info) { return std::string(info.param.name); });

// Accepting leaves the flag set; the next add with nothing selected is not asked and must lower
// it.
TEST_F(QueueTest, CutFromSampleFlagIsClearedAtTheNextAdd) {
    editor.g_CurPlot.m_List = {PathOf(4, {{0, 0}, {10, 10}})};
    editor.g_CurPlot.m_List[0].m_bSelected = 1;
    queue().OnAddToQueue(kShirt);
    EXPECT_TRUE(queue().cutFromSample());
    editor.g_CurPlot.m_List[0].m_bSelected = 0;
    queue().OnAddToQueue(kShirt);
    EXPECT_FALSE(queue().cutFromSample());
}

// The first call to queue() constructs the model, and construction removes every file under the
// plot folder, nested folders included, yet keeps the folders themselves and files elsewhere in
// the program folder.
TEST_F(QueueTest, CreationEmptiesThePlotFolderButKeepsItsFolders) {
    home.WriteFile("plot/a.plt", "IN;");
    home.WriteFile("plot/sub/deeper/b.plt", "IN;");
    home.WriteFile("outside.plt", "IN;");
    queue();
    EXPECT_FALSE(std::filesystem::exists(paths.g_strPlotFolder / "a.plt"));
    EXPECT_FALSE(std::filesystem::exists(paths.g_strPlotFolder / "sub/deeper/b.plt"));
    EXPECT_TRUE(std::filesystem::is_directory(paths.g_strPlotFolder / "sub/deeper"));
    EXPECT_TRUE(std::filesystem::exists(home.path() / "outside.plt"));
}

// An automatic drawing folder with b.plt written before a.plt and a third file one folder deeper;
// the tests expect a.plt to be queued before b.plt and the nested file to be left alone.
class AutoFolderTest : public QueueTest {
protected:
    AutoFolderTest() {
        params.g_strAutoPath = (home.path() / "auto").string();
        auto_ = home.path() / "auto";
        std::filesystem::create_directories(auto_ / "sub");
        home.WriteFile("auto/b.plt", "IN;SP2;PU0,0;PD800,0;");
        home.WriteFile("auto/a.plt", "IN;SP3;PU0,0;PD399,0;");
        home.WriteFile("auto/sub/c.plt", "IN;SP2;PU0,0;PD800,0;");
    }
    std::filesystem::path auto_;
};

// The link is down by default, so the timer takes nothing, deletes nothing and starts nothing even
// with automatic work on.
TEST_F(AutoFolderTest, LinkDownLeavesTheFilesWhereTheyAre) {
    params.g_bAutoWork = true;
    EXPECT_FALSE(queue().OnTimer());
    EXPECT_EQ(queue().size(), 0);
    EXPECT_TRUE(std::filesystem::exists(auto_ / "a.plt"));
    EXPECT_TRUE(std::filesystem::exists(auto_ / "b.plt"));
    EXPECT_TRUE(control.runJobCalls.empty());
}

TEST_F(AutoFolderTest, LinkUpQueuesAndDeletesTheFilesAndStartsTheFirst) {
    link.g_bConnected = true;
    params.g_bAutoWork = true;
    EXPECT_FALSE(queue().OnTimer());  // seen: taken when they are the same at the next scan
    EXPECT_EQ(queue().size(), 0);
    // Clears anything the first scan recorded, so the expectations below count only what taking
    // the files started.
    control.runJobCalls.clear();
    EXPECT_TRUE(queue().OnTimer());
    EXPECT_EQ(Names(), (std::vector<std::string>{"a.plt", "b.plt"}));
    EXPECT_EQ(queue().entries()[0].m_strFilePath, auto_.string());
    // a.plt draws from (0,0) to (399,0), so its box is 400 wide and 1 high.
    EXPECT_EQ(queue().entries()[0].m_rcBound, (CRect{0, 0, 400, 1}));
    EXPECT_FALSE(std::filesystem::exists(auto_ / "a.plt"));
    EXPECT_FALSE(std::filesystem::exists(auto_ / "b.plt"));
    EXPECT_TRUE(std::filesystem::exists(auto_ / "sub/c.plt"));
    EXPECT_FALSE(std::filesystem::exists(paths.g_strPlotFolder / "a.plt"));  // no copy
    // With automatic work on, the runner is asked to start position 0 after the files are taken,
    // and the handler reports one row change for the whole batch.
    EXPECT_EQ(control.runJobCalls, std::vector<int>{0});
    EXPECT_EQ(rowsChanged, 1);

    EXPECT_FALSE(queue().OnTimer());  // nothing new; the runner is asked again
    EXPECT_EQ(queue().size(), 2);
    EXPECT_EQ(control.runJobCalls, (std::vector<int>{0, 0}));
}

// Without automatic work the files are still taken, yet the runner is never called.
TEST_F(AutoFolderTest, WithoutAutomaticWorkNothingIsStarted) {
    link.g_bConnected = true;
    queue().OnTimer();
    EXPECT_TRUE(queue().OnTimer());
    EXPECT_TRUE(control.runJobCalls.empty());
}

// Only a.plt is left, so the scans below concern a single file that grows between them.
TEST_F(AutoFolderTest, AFileStillBeingWrittenWaitsUntilItStaysTheSame) {
    std::filesystem::remove(auto_ / "b.plt");
    link.g_bConnected = true;
    EXPECT_FALSE(queue().OnTimer());
    {
        std::ofstream more(auto_ / "a.plt", std::ios::app);  // the writer is not done yet
        more << "PD399,400;";
    }
    // The file changed since the last scan, so it is seen afresh rather than taken.
    EXPECT_FALSE(queue().OnTimer());
    EXPECT_EQ(queue().size(), 0);
    EXPECT_TRUE(std::filesystem::exists(auto_ / "a.plt"));

    EXPECT_TRUE(queue().OnTimer());
    ASSERT_EQ(Names(), std::vector<std::string>{"a.plt"});
    // The line appended between scans reaches (399, 400), so the box's bottom is 401.
    EXPECT_EQ(queue().entries()[0].m_rcBound, (CRect{0, 0, 400, 401}));  // the whole file
    EXPECT_FALSE(std::filesystem::exists(auto_ / "a.plt"));
}

// A link to a missing file and a named pipe are both unreadable; each is reported with message
// 4090 on one scan only, and both stay in the folder untouched.
TEST_F(AutoFolderTest, UnreadableFilesStayUnqueuedAndAreReportedOnce) {
    std::filesystem::remove(auto_ / "a.plt");
    std::filesystem::remove(auto_ / "b.plt");
    std::filesystem::create_symlink(home.path() / "missing.plt", auto_ / "gone.plt");
    // mkfifo returns 0 on success.
    ASSERT_EQ(::mkfifo((auto_ / "pipe.plt").c_str(), 0600), 0);  // would block a plain read
    link.g_bConnected = true;
    EXPECT_FALSE(queue().OnTimer());
    EXPECT_FALSE(queue().OnTimer());
    EXPECT_FALSE(queue().OnTimer());
    EXPECT_EQ(queue().size(), 0);
    EXPECT_EQ(prompt.messages, (std::vector<int>{4090, 4090}));  // once each, not every scan
    EXPECT_TRUE(std::filesystem::is_symlink(std::filesystem::symlink_status(auto_ / "gone.plt")));
    EXPECT_TRUE(std::filesystem::is_fifo(auto_ / "pipe.plt"));

    // Once the target exists, the link takes the usual two scans, and taking it deletes the link
    // itself.
    home.WriteFile("missing.plt", "IN;SP2;PU0,0;PD800,0;");  // the link's target appears
    EXPECT_FALSE(queue().OnTimer());
    EXPECT_TRUE(queue().OnTimer());
    EXPECT_EQ(Names(), std::vector<std::string>{"gone.plt"});
    EXPECT_FALSE(std::filesystem::is_symlink(std::filesystem::symlink_status(auto_ / "gone.plt")));
}

// A broken link sits beside a.plt and b.plt; any OnTimer called from inside a message while a scan
// runs must return false, so inner stays 0 and the outer scan alone takes the files.
TEST_F(AutoFolderTest, TimerFiredInsideAMessageOfTheTimerDoesNothing) {
    std::filesystem::create_symlink(home.path() / "missing.plt", auto_ / "gone.plt");
    link.g_bConnected = true;
    params.g_bAutoWork = true;
    int inner = 0;
    queue().OnTimer();
    control.runJobCalls.clear();
    prompt.onMessage = [&] { inner += queue().OnTimer() ? 1 : 0; };
    EXPECT_TRUE(queue().OnTimer());
    EXPECT_EQ(inner, 0);
    EXPECT_EQ(Names(), (std::vector<std::string>{"a.plt", "b.plt"}));
    EXPECT_EQ(control.runJobCalls, std::vector<int>{0});
    prompt.onMessage = nullptr;
    EXPECT_FALSE(queue().OnTimer());  // the flag is down again
    EXPECT_EQ(control.runJobCalls, (std::vector<int>{0, 0}));
}

// Segment type 1 would keep whole pieces, yet automatic files are cut into pages: a.plt fits
// inside one 400-unit page and stays whole, while b.plt (801 wide) becomes two pages in the plot
// folder with a segment length of 0.
TEST_F(AutoFolderTest, SegmentationCutsAutoFilesOffWhateverTheType) {
    params.g_bSegment = true;
    params.g_nSegmentType = 1;
    params.g_nPageLength = 10;  // 400 plot units
    link.g_bConnected = true;
    queue().OnTimer();
    queue().OnTimer();
    EXPECT_EQ(Names(), (std::vector<std::string>{"a.plt", "b_1.plt", "b_2.plt"}));
    EXPECT_EQ(queue().entries()[1].m_strFilePath, paths.g_strPlotFolder.string());
    EXPECT_EQ(queue().entries()[1].m_nSegmentLength, 0);
}

// queue() runs first so that construction empties the plot folder before long.plt is written; with
// segmentation on and a 400-unit page, the file is still queued as one entry.
TEST_F(QueueTest, FilesOfThePlotFolderAreQueuedWhole) {
    params.g_bSegment = true;
    params.g_nPageLength = 10;
    queue();
    home.WriteFile("plot/long.plt", "IN;SP2;PU0,0;PD800,0;");
    EXPECT_EQ(queue().QueueFile(paths.g_strPlotFolder, "long.plt"), 1);
    EXPECT_EQ(Names(), std::vector<std::string>{"long.plt"});
}

// The folder loses its owner-write bit, so deleting a.plt fails; it is queued on the taking scan,
// not queued again on the next, and one text message is shown.
TEST_F(AutoFolderTest, AFileThatCannotBeDeletedIsQueuedOnce) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root deletes from read-only folders";
    }
    std::filesystem::remove(auto_ / "b.plt");
    std::filesystem::permissions(auto_, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
    link.g_bConnected = true;
    queue().OnTimer();
    EXPECT_TRUE(queue().OnTimer());
    EXPECT_FALSE(queue().OnTimer());
    EXPECT_EQ(Names(), std::vector<std::string>{"a.plt"});
    EXPECT_EQ(prompt.texts.size(), 1u);
    // Gives the write bit back so the folder can be changed again afterwards.
    std::filesystem::permissions(auto_, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
}

// --- labels on every way a file is read --------------------------------------------

/// A file with a label of pen 1 above a line of pen 2.
constexpr const char* kLabelled = "IN;SP1;PU1000,2000;LBAB\x03;SP2;PU0,0;PD4000,0;";

// The three ways a file reaches a plot: queued by name, picked up from the automatic folder, or
// read again by editing an entry that is already queued.
enum class ReadWay { QueueFile, AutomaticDrawingFolder, EditOfAQueuedEntry };

struct LabelPathRow {
    const char* name;
    ReadWay way;
};

class QueueLabelTest : public QueueTest, public ::testing::WithParamInterface<LabelPathRow> {
protected:
    /// Reads `label.plt` in `folder` the row's way; the plot that way produced.
    CPlotData ReadLabelled(const std::filesystem::path& folder) {
        // Each way leaves its plot somewhere else: the two queue ways in the single entry, the
        // edit way in the editor's plot.
        switch (GetParam().way) {
            case ReadWay::QueueFile:
                EXPECT_EQ(queue().QueueFile(folder, "label.plt"), 1);
                break;
            case ReadWay::AutomaticDrawingFolder:
                link.g_bConnected = true;
                // The first scan only sees the file and the second takes it, so after both the
                // queue holds one entry.
                queue().OnTimer();  // seen; taken at the next scan when unchanged
                queue().OnTimer();
                break;
            case ReadWay::EditOfAQueuedEntry: {
                // The entry's placeholder plot is one pen-2 line; pointing its folder at the file
                // makes OnEdit read label.plt from there into the editor.
                CFileInfo entry = EntryNamed("label.plt");
                entry.m_strFilePath = folder.string();
                queue().Append(entry);
                queue().setSelected(0);
                EXPECT_TRUE(queue().OnEdit());
                return editor.g_CurPlot;
            }
        }
        EXPECT_EQ(queue().size(), 1);
        // An empty plot is returned when the count is wrong, so a failed expectation never indexes
        // past the end.
        return queue().size() == 1 ? queue().entries()[0].m_plot : CPlotData{};
    }
};

// The queue is built with a reader made without naming fonts, as the program and the
// command line build it: whichever way reads a file, a drawn label becomes strokes.
TEST_P(QueueLabelTest, LabelsBecomeStrokesOfTheirPen) {
    // Sets g_bPen and the automatic path for every way; only the automatic way writes the file
    // into that folder.
    params.g_bPen = true;
    params.g_strAutoPath = (home.path() / "auto").string();
    const bool automatic = GetParam().way == ReadWay::AutomaticDrawingFolder;
    const std::filesystem::path folder = home.path() / (automatic ? "auto" : "src");
    std::filesystem::create_directories(folder);
    // Written in binary mode so the bytes, the label's terminator byte included, reach the file
    // exactly as given.
    std::ofstream(folder / "label.plt", std::ios::binary) << kLabelled;

    const CPlotData plot = ReadLabelled(folder);

    int strokes = 0;
    for (const CMNPolyline& e : plot.m_List) {
        if (e.m_nPenNo != 1) {
            continue;
        }
        ++strokes;
        // The label starts at (1000, 2000), so each pen-1 stroke must stay between y = 2000 and
        // 2151.
        const CRect r = PolylineBoundingRect(e.m_ptList);
        EXPECT_GE(r.top, 2000) << "stroke inside the label's cells";
        EXPECT_LE(r.bottom, 2151);
    }
    EXPECT_GE(strokes, 2) << "the strokes of A and B";
}

// Each row's name becomes the name of its test.
INSTANTIATE_TEST_SUITE_P(Ways, QueueLabelTest,
                         ::testing::Values(LabelPathRow{"QueueFile", ReadWay::QueueFile},
                                           LabelPathRow{"AutomaticDrawingFolder",
                                                        ReadWay::AutomaticDrawingFolder},
                                           LabelPathRow{"EditOfAQueuedEntry", ReadWay::EditOfAQueuedEntry}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantorel::test
