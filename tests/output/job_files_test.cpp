// Guards the preparation of a job for each machine type: which knife steps run, which
// writer form fills which job file, what is to be sent with which file kind and what
// follows, and that a job whose files cannot be written sends nothing.

#include "output/job_files.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "output_test_helpers.h"
#include "settings/parameter_set.h"
#include "support/temp_dir.h"

namespace vantorel {
namespace {

using test::PathOf;
using test::PlotOf;

// The whole text a job file holds when no element goes to it; the knife file matches it once
// cutting is off.
constexpr const char* kEmptyJobText = "IN;SP0;PU0,0;SP0;";

/// One drawing line and one knife line with a sharp corner and a notch.
CPlotData JobPlot() {
    // The pen 1 drawing line runs from (0,100) to (100,100). The pen 2 knife line turns back
    // sharply at (1000,0) and has a notch whose bottom runs from (0,400) to (20,400), 20 units
    // long.
    return PlotOf({PathOf(1, {{0, 100}, {100, 100}}),
                   PathOf(2, {{0, 0}, {1000, 0}, {0, 50}, {0, 400}, {20, 400}, {20, 0}, {500, 0}})});
}

// One machine type row: the settings fed in, the (file name, kind) pairs expected in send order,
// the follow-up, whether the raster carries a length, and which of the two files end up on disk.
struct DispatchCase {
    const char* name;
    int machineType;
    bool pen, cut;
    int printType;
    bool sendByPen;
    std::vector<std::pair<const char*, int>> sends;  ///< file name, kind
    JobFollowUp followUp;
    bool rasterWithLength;
    bool writesCutpt;  ///< the knife file is written (split forms)
    bool writesHidpt;
};

void PrintTo(const DispatchCase& c, std::ostream* os) {
    *os << c.name;
}

// Each test gets its own temporary directory. dir is declared before files and members are built
// in declaration order, so dir.path() is valid when files is built; swapping the two would read an
// unbuilt directory.
class JobDispatch : public ::testing::TestWithParam<DispatchCase> {
protected:
    test::TempDir dir;
    JobFilePaths files{dir.path() / "Hidpt.chv", dir.path() / "Cutpt.chv"};
};

TEST_P(JobDispatch, SendsTheFilesOfItsMachineType) {
    const DispatchCase& c = GetParam();
    ParameterSet params;
    params.g_bPen = c.pen;
    params.g_bCut = c.cut;
    params.g_nPrintType = c.printType;
    params.g_bSendByPenNo = c.sendByPen;
    CPlotData plot = JobPlot();
    CRect bound = GetPlotRect(plot);
    // A start offset of 0 means nothing is cut from the plot before the files are written.
    const PreparedJob job = PrepareJobOutput(c.machineType, params, kKnifeRound, plot, bound, 0, files);
    // job.files tests true when all files were written; the other checks only mean something then.
    ASSERT_TRUE(job.files);
    std::vector<JobFileSend> expected;
    for (const auto& [name, kind] : c.sends) {
        // Names become full paths in this test's directory, so they compare with the paths
        // PrepareJobOutput returns.
        expected.push_back({dir.path() / name, kind});
    }
    EXPECT_EQ(job.sends, expected);
    EXPECT_EQ(job.followUp, c.followUp);
    EXPECT_EQ(job.rasterWithLength, c.rasterWithLength);
    EXPECT_EQ(std::filesystem::exists(files.cutpt), c.writesCutpt);
    EXPECT_EQ(std::filesystem::exists(files.hidpt), c.writesHidpt);
    // written must list the pen file before the knife file whenever both are written, since the
    // vectors are compared in order.
    std::vector<std::filesystem::path> written;
    if (c.writesHidpt) {
        written.push_back(files.hidpt);
    }
    if (c.writesCutpt) {
        written.push_back(files.cutpt);
    }
    EXPECT_EQ(job.written, written);
}

using F = JobFollowUp;
// Type 0 writes and sends nothing but still prints the raster; types 4 and 7 do nothing at all.
// Type 2 puts everything into Hidpt.chv alone and ends at once. For types 6 and 8 the print type
// decides: 0 prints the raster with its length after the knife file, 1 sends Hidpt.chv as kind 2
// after it and waits for status, and 2 sends only the knife file with no follow-up. Type 5 sends
// the pen file first, with the same list whether or not it sends by pen.
INSTANTIATE_TEST_SUITE_P(
    MachineTypes, JobDispatch,
    ::testing::Values(
        DispatchCase{"Type0InkjetPrintsEverything",
                     0,
                     false,
                     false,
                     0,
                     false,
                     {},
                     F::RasterPrint,
                     false,
                     false,
                     false},
        DispatchCase{"Type1CutsThenPrints",
                     1,
                     true,
                     true,
                     0,
                     false,
                     {{"Cutpt.chv", 1}},
                     F::RasterPrint,
                     true,
                     true,
                     true},
        DispatchCase{
            "Type1CutOnly", 1, false, true, 0, false, {{"Cutpt.chv", 1}}, F::None, false, true, true},
        DispatchCase{"Type2OneCombinedFileThenEnds",
                     2,
                     true,
                     true,
                     0,
                     false,
                     {{"Hidpt.chv", 0}},
                     F::EndAtOnce,
                     false,
                     false,
                     true},
        DispatchCase{"Type3PrintsWithoutLength",
                     3,
                     true,
                     true,
                     0,
                     false,
                     {{"Cutpt.chv", 1}},
                     F::RasterPrint,
                     false,
                     true,
                     true},
        DispatchCase{"Type4HasNoOutput", 4, true, true, 0, false, {}, F::None, false, false, false},
        DispatchCase{"Type5PenThenKnife",
                     5,
                     true,
                     true,
                     0,
                     false,
                     {{"Hidpt.chv", 0}, {"Cutpt.chv", 1}},
                     F::StatusWait,
                     false,
                     true,
                     true},
        DispatchCase{"Type5ByPen",
                     5,
                     true,
                     true,
                     0,
                     true,
                     {{"Hidpt.chv", 0}, {"Cutpt.chv", 1}},
                     F::StatusWait,
                     false,
                     true,
                     true},
        DispatchCase{
            "Type5KnifeOnly", 5, false, true, 0, false, {{"Cutpt.chv", 1}}, F::StatusWait, false, true, true},
        DispatchCase{"Type6InkjetDrawing",
                     6,
                     true,
                     true,
                     0,
                     false,
                     {{"Cutpt.chv", 1}},
                     F::RasterPrint,
                     true,
                     true,
                     true},
        DispatchCase{"Type6PenDrawing",
                     6,
                     true,
                     true,
                     1,
                     false,
                     {{"Cutpt.chv", 1}, {"Hidpt.chv", 2}},
                     F::StatusWait,
                     false,
                     true,
                     true},
        DispatchCase{
            "Type6OtherPrintType", 6, true, true, 2, false, {{"Cutpt.chv", 1}}, F::None, false, true, true},
        DispatchCase{"Type6WithoutDrawing",
                     6,
                     false,
                     true,
                     0,
                     false,
                     {{"Cutpt.chv", 1}},
                     F::StatusWait,
                     false,
                     true,
                     true},
        DispatchCase{"Type7HasNoOutput", 7, true, true, 0, false, {}, F::None, false, false, false},
        DispatchCase{"Type8PenDrawing",
                     8,
                     true,
                     true,
                     1,
                     false,
                     {{"Cutpt.chv", 1}, {"Hidpt.chv", 2}},
                     F::StatusWait,
                     false,
                     true,
                     true}),
    [](const auto& info) { return std::string(info.param.name); });

// Fixture defaults for the single-job tests: pen and knife on, print type 1, compensation off and
// a 30 degree knife angle; each test changes only what it checks.
class JobPreparation : public ::testing::Test {
protected:
    JobPreparation() {
        params.g_bPen = true;
        params.g_bCut = true;
        params.g_nPrintType = 1;
        params.g_bCompensation = false;
        params.g_nKnifeAngle = 30;
    }

    // Takes the plot by reference so tests can see what preparation does to it, and stores the
    // rectangle in bound so a changed rectangle can be checked afterwards.
    PreparedJob Prepare(int machineType, CPlotData& plot, int knifeKind = kKnifeRound,
                        int32_t startOffset = 0) {
        bound = GetPlotRect(plot);
        return PrepareJobOutput(machineType, params, knifeKind, plot, bound, startOffset, files);
    }

    test::TempDir dir;
    JobFilePaths files{dir.path() / "Hidpt.chv", dir.path() / "Cutpt.chv"};
    ParameterSet params;
    CRect bound;
};

TEST_F(JobPreparation, Type6SplitsAtCornersAndNotchesAndSelectsTheVibratingKnife) {
    CPlotData plot = JobPlot();
    // kKnifeVibrating makes the pen 2 knife line come out under SP3 in the knife file.
    const PreparedJob job = Prepare(6, plot, kKnifeVibrating);
    ASSERT_TRUE(job.files);
    EXPECT_EQ(test::ReadFileBytes(files.hidpt), "IN;SP0;SP1;PU0,100;PD100,100;PU0,0;SP0;");
    // The stroke is cut at the sharp corner (1000,0), which both pieces keep. At the notch, the
    // bottom from (0,400) to (20,400) is not cut: the knife lifts and goes down again at (20,400).
    EXPECT_EQ(test::ReadFileBytes(files.cutpt),
              "IN;SP0;SP3;PU0,0;PD1000,0;PU1000,0;PD0,50,0,400;PU20,400;PD20,0,500,0;PU0,0;SP0;");
    EXPECT_EQ(plot.m_List.size(), 2u);  // the job's own plot keeps its elements
}

// The knife line (0,0)-(1000,0) gets 20 of overcut at each end, running from -20 to 1020. The
// whole job then moves by +20 so nothing is negative, giving 0, 20, 1020 and 1040 in the knife
// file and moving the drawing line from x 0 to x 20 as well.
TEST_F(JobPreparation, Type8CompensatesAndShiftsIntoPositiveWithoutSplitting) {
    params.g_bCompensation = true;
    params.g_nCutDownRadius = 20;
    params.g_nCutUpRadius = 20;
    params.g_nAngleRadius = 20;
    CPlotData plot = PlotOf({PathOf(1, {{0, 100}, {100, 100}}), PathOf(4, {{0, 0}, {1000, 0}})});
    const PreparedJob job = Prepare(8, plot, kKnifeVibrating);
    ASSERT_TRUE(job.files);
    EXPECT_EQ(test::ReadFileBytes(files.hidpt), "IN;SP0;SP1;PU20,100;PD120,100;PU0,0;SP0;");
    EXPECT_EQ(test::ReadFileBytes(files.cutpt), "IN;SP0;SP4;PU0,0;PD20,0,1020,0,1040,0;PU0,0;SP0;");
    EXPECT_EQ(job.work.m_List[0].m_ptList, (PointList{{20, 100}, {120, 100}}));
}

TEST_F(JobPreparation, CompensationOffWritesTheKnifeLinesAsLoaded) {
    CPlotData plot = PlotOf({PathOf(4, {{0, 0}, {1000, 0}, {1000, 1000}})});
    // Both runs use the same plot and file paths, so the second run writes over the first run's
    // knife file before it is read.
    for (int type : {1, 8}) {
        ASSERT_TRUE(Prepare(type, plot).files);
        EXPECT_EQ(test::ReadFileBytes(files.cutpt), "IN;SP0;SP4;PU0,0;PD1000,0,1000,1000;PU0,0;SP0;");
    }
}

// 600 points become strokes of at most 249, each starting on the last point of the one before:
// points 0-248, 248-496 and 496-599. Type 2 starts with IN;DF; and ends on the last coordinate,
// with no closing PU0,0;SP0;.
TEST_F(JobPreparation, Type2CutsStrokesOf249PointsIntoOneCombinedFile) {
    PointList line;
    for (int i = 0; i < 600; ++i) {
        line.push_back({i, 0});
    }
    CPlotData plot = PlotOf({PathOf(4, line)});
    ASSERT_TRUE(Prepare(2, plot).files);
    const std::string text = test::ReadFileBytes(files.hidpt);
    EXPECT_EQ(text.rfind("IN;DF;SP0;PU0,0;SP4;PU0,0;PD1,0,", 0), 0u);
    EXPECT_NE(text.find("248,0;PU248,0;PD249,0,"), std::string::npos);  // the same pen: no new SP4
    EXPECT_NE(text.find("496,0;PU496,0;PD497,0,"), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 6), "599,0;");
}

// With cutting off, the pen 2 line becomes a drawing line too, and the pens are changed on the
// plot passed in, not only in the files.
TEST_F(JobPreparation, DrawingWithoutCuttingMakesEveryLineADrawingLine) {
    params.g_bCut = false;
    CPlotData plot = JobPlot();
    const PreparedJob job = Prepare(5, plot);
    ASSERT_TRUE(job.files);
    EXPECT_EQ(test::ReadFileBytes(files.cutpt), kEmptyJobText);
    for (const CMNPolyline& e : plot.m_List) {
        EXPECT_EQ(e.m_nPenNo, 1);
    }
}

// The start offset of 400 cuts the first segment at x 400 and moves the rectangle's left edge with
// it. The expected right and bottom, 1001 and 501, are one past the largest coordinates.
TEST_F(JobPreparation, AStartOffsetCutsTheJobPlotAndItsRectangle) {
    CPlotData plot = PlotOf({PathOf(4, {{0, 0}, {1000, 0}, {1000, 500}})});
    ASSERT_TRUE(Prepare(3, plot, kKnifeRound, 400).files);
    EXPECT_EQ(plot.m_List[0].m_ptList, (PointList{{400, 0}, {1000, 0}, {1000, 500}}));
    EXPECT_EQ(bound, (CRect{400, 0, 1001, 501}));
    EXPECT_EQ(test::ReadFileBytes(files.cutpt), "IN;SP0;SP4;PU400,0;PD1000,0,1000,500;PU0,0;SP0;");
}

// Offset side 1 with radius 1 moves the line from y 100 to y 60 in the knife file, while the plot
// passed in keeps y 100.
TEST_F(JobPreparation, TheKnifeRadiusOffsetReachesTheJobAsItReachesTheQueuedCopy) {
    CMNPolyline marked = PathOf(4, {{0, 100}, {400, 100}});
    marked.m_nCompSide = 1;
    params.m_dRadius = 1;
    CPlotData plot = PlotOf({marked});
    ASSERT_TRUE(Prepare(5, plot).files);
    EXPECT_EQ(test::ReadFileBytes(files.cutpt), "IN;SP0;SP4;PU0,60;PD400,60;PU0,0;SP0;");
    EXPECT_EQ(plot.m_List[0].m_ptList, marked.m_ptList);  // the queued plot keeps its points
}

// Print type 0 on type 6 moves the plot passed in by +50 in x, so its leftmost point at -50 comes
// to 0 for the raster.
TEST_F(JobPreparation, Type6InkjetDrawingShiftsTheJobPlotForTheRaster) {
    params.g_nPrintType = 0;
    CPlotData plot = PlotOf({PathOf(1, {{-50, 10}, {100, 10}})});
    const PreparedJob job = Prepare(6, plot);
    EXPECT_EQ(job.followUp, JobFollowUp::RasterPrint);
    EXPECT_EQ(plot.m_List[0].m_ptList, (PointList{{0, 10}, {150, 10}}));
}

// Hidpt.chv holds an earlier job and a directory stands where Cutpt.chv must go, so writing the
// knife file fails.
TEST_F(JobPreparation, FilesThatCannotBeWrittenAreNotSent) {
    dir.WriteFile("Hidpt.chv", "last job");
    std::filesystem::create_directory(files.cutpt);
    CPlotData plot = JobPlot();
    const PreparedJob job = Prepare(6, plot);
    EXPECT_FALSE(job.files);
    // The failure names the file that could not be written.
    EXPECT_EQ(job.files.path, files.cutpt);
    EXPECT_TRUE(job.sends.empty());
    EXPECT_TRUE(job.written.empty());
    EXPECT_EQ(job.followUp, JobFollowUp::None);
    // The earlier job's pen file keeps its bytes.
    EXPECT_EQ(test::ReadFileBytes(files.hidpt), "last job");
}

// Every element takes the pen, including the pen 0 element and the circle.
TEST(SetAllPens, GivesEveryElementThePen) {
    CPlotData plot = PlotOf({PathOf(0, {{0, 0}}), PathOf(4, {{1, 1}}), test::CircleOf(7, {0, 0}, 5)});
    SetAllPens(plot, 1);
    for (const CMNPolyline& e : plot.m_List) {
        EXPECT_EQ(e.m_nPenNo, 1);
    }
}

}  // namespace
}  // namespace vantorel
