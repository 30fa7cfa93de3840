// Guards the HPGL texts of the plot export and the three job forms, byte for byte, and
// that a job file that cannot be written leaves the files of the last job as they were.

#include "output/hpgl_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>

#include "output_test_helpers.h"
#include "support/temp_dir.h"

namespace vantorel {
namespace {

using test::PathOf;
using test::PlotOf;

// The form selects which writer the row calls and which expected texts it checks.
enum class Form { Export, ExportPageEnd, Combined, Split, ByPen };

struct WriterCase {
    const char* name;
    std::function<CPlotData()> plot;
    Form form;
    int machineType = 0;
    int knifeKind = kKnifeVibrating;
    int radiusMM = 0;
    // machineType and knifeKind matter only to the Split and ByPen forms, and radiusMM only to the
    // export.
    const char* drawing;     ///< the export, the combined text or the Hidpt text
    const char* knife = "";  ///< the Cutpt text of the split forms
};

// On a failure, gtest then prints only the row's name instead of the bytes of the struct.
void PrintTo(const WriterCase& c, std::ostream* os) {
    *os << c.name;
}

// The compensation side shifts the path only in the export, and only when radiusMM is above zero.
CMNPolyline Knife(int pen, PointList points, int compSide = 0) {
    CMNPolyline e = PathOf(pen, std::move(points));
    e.m_nCompSide = compSide;
    return e;
}

const WriterCase kWriterCases[] = {
    {"ExportOnePen4Polyline",
     [] {
         // The export opens with "IN;DF;SP0;PU0,0;", lifts to the first point, draws the remaining
         // points as one PD list, and closes with SP0.
         return PlotOf({PathOf(4, {{0, 0}, {400, 0}, {400, 400}})});
     },
     Form::Export, 0, 0, 0, "IN;DF;SP0;PU0,0;SP4;PU0,0;PD400,0,400,400;SP0;"},
    {"ExportTwoPointPolyline",
     [] {
         return PlotOf({PathOf(4, {{0, 0}, {400, 0}})});
     },
     Form::Export, 0, 0, 0, "IN;DF;SP0;PU0,0;SP4;PU0,0;PD400,0;SP0;"},
    {"ExportWithPageEnd",
     [] {
         return PlotOf({PathOf(2, {{1, 2}, {3, 4}})});
     },
     Form::ExportPageEnd, 0, 0, 0, "IN;DF;SP0;PU0,0;SP2;PU1,2;PD3,4;SP0;PG;"},
    {"ExportEmptyPlot", [] { return CPlotData{}; }, Form::Export, 0, 0, 0, "IN;DF;SP0;PU0,0;SP0;"},
    {"ExportPenChangesOnlyWhenPenDiffers",
     [] {
         // A pen-0 path after the opening SP0 gets no pen change, and the second pen-1 path gets
         // no second SP1.
         return PlotOf({PathOf(0, {{0, 0}, {10, 0}}), PathOf(1, {{5, 5}, {6, 6}}),
                        PathOf(1, {{7, 7}, {8, 8}}), PathOf(5, {{-3, 9}, {4, -2}})});
     },
     Form::Export, 0, 0, 0,
     "IN;DF;SP0;PU0,0;PU0,0;PD10,0;SP1;PU5,5;PD6,6;PU7,7;PD8,8;SP5;PU-3,9;PD4,-2;SP0;"},
    {"ExportOnePointPathAndCircles",
     [] {
         // A one-point path yields only its PU, and circles yield only their pen selection with no
         // moves.
         return PlotOf(
             {PathOf(2, {{5, 5}}), test::CircleOf(2, {100, 100}, 50), test::CircleOf(3, {0, 0}, 9)});
     },
     Form::Export, 0, 0, 0, "IN;DF;SP0;PU0,0;SP2;PU5,5;SP3;SP0;"},
    {"ExportSide1RadiusOneIsFortyUnitsRight",
     [] {
         // At 1mm the offset is 40 units; side 1 lies right of the travel, and going along +x that
         // means y = -40.
         return PlotOf({Knife(4, {{0, 0}, {400, 0}}, 1)});
     },
     Form::Export, 0, 0, 1, "IN;DF;SP0;PU0,0;SP4;PU0,-40;PD400,-40;SP0;"},
    {"ExportSide2IsLeft",
     [] {
         return PlotOf({Knife(4, {{0, 0}, {400, 0}}, 2)});
     },
     Form::Export, 0, 0, 1, "IN;DF;SP0;PU0,0;SP4;PU0,40;PD400,40;SP0;"},
    {"ExportOffsetCornerJoinsAtTheLinesCrossing",
     [] {
         // Both segments move by 40, and the offset lines y = -40 and x = 140 cross at (140, -40),
         // where the corner is joined.
         return PlotOf({Knife(4, {{0, 0}, {100, 0}, {100, 100}}, 1)});
     },
     Form::Export, 0, 0, 1, "IN;DF;SP0;PU0,0;SP4;PU0,-40;PD140,-40,140,100;SP0;"},
    {"ExportRadiusZeroKeepsPoints",
     [] {
         return PlotOf({Knife(4, {{0, 0}, {400, 0}}, 1)});
     },
     Form::Export, 0, 0, 0, "IN;DF;SP0;PU0,0;SP4;PU0,0;PD400,0;SP0;"},
    {"CombinedSp4BeforeEachPen2",
     [] {
         // In the combined text each pen-2 path is preceded by SP4, and the text ends without the
         // export's closing SP0.
         return PlotOf({PathOf(2, {{0, 0}, {1, 1}}), PathOf(2, {{2, 2}, {3, 3}})});
     },
     Form::Combined, 2, 0, 0, "IN;DF;SP0;PU0,0;SP4;PU0,0;PD1,1;SP4;PU2,2;PD3,3;"},
    {"CombinedPen4RunNeedsOneSp4",
     [] {
         // A run of pen-4 paths needs just one SP4, and the pen-1 path after it brings SP1 back.
         return PlotOf({PathOf(1, {{0, 0}, {1, 1}}), PathOf(4, {{2, 2}, {3, 3}}), PathOf(4, {{4, 4}, {5, 5}}),
                        PathOf(1, {{6, 6}, {7, 7}})});
     },
     Form::Combined, 2, 0, 0, "IN;DF;SP0;PU0,0;SP1;PU0,0;PD1,1;SP4;PU2,2;PD3,3;PU4,4;PD5,5;SP1;PU6,6;PD7,7;"},
    {"CombinedLeadingPen0GetsNoPen",
     [] {
         return PlotOf({PathOf(0, {{0, 0}, {9, 9}})});
     },
     Form::Combined, 2, 0, 0, "IN;DF;SP0;PU0,0;PU0,0;PD9,9;"},
    {"SplitDrawingAndKnife",
     [] {
         // In the split texts pen 1 goes to the drawing and pen 4 to the knife text; each text
         // ends "PU0,0;SP0;" and has no DF.
         return PlotOf({PathOf(1, {{0, 0}, {10, 0}}), PathOf(4, {{0, 5}, {10, 5}, {10, 9}})});
     },
     Form::Split, 1, kKnifeVibrating, 0, "IN;SP0;SP1;PU0,0;PD10,0;PU0,0;SP0;",
     "IN;SP0;SP4;PU0,5;PD10,5,10,9;PU0,0;SP0;"},
    {"SplitType6VibratingKnifeSelectsPen3",
     [] {
         // On type 6 a pen-2 path goes to the knife text, and a vibrating knife selects SP3 for
         // it.
         return PlotOf({PathOf(2, {{0, 0}, {10, 0}})});
     },
     Form::Split, 6, kKnifeVibrating, 0, "IN;SP0;PU0,0;SP0;", "IN;SP0;SP3;PU0,0;PD10,0;PU0,0;SP0;"},
    {"SplitType6RoundKnifeSelectsPen4",
     [] {
         return PlotOf({PathOf(2, {{0, 0}, {10, 0}})});
     },
     Form::Split, 6, kKnifeRound, 0, "IN;SP0;PU0,0;SP0;", "IN;SP0;SP4;PU0,0;PD10,0;PU0,0;SP0;"},
    {"SplitVibratingKnifeMattersOnlyOnType6",
     [] {
         return PlotOf({PathOf(2, {{0, 0}, {10, 0}})});
     },
     Form::Split, 8, kKnifeVibrating, 0, "IN;SP0;PU0,0;SP0;", "IN;SP0;SP4;PU0,0;PD10,0;PU0,0;SP0;"},
    {"SplitPen3StaysPen3",
     [] {
         return PlotOf({PathOf(3, {{0, 0}, {10, 0}})});
     },
     Form::Split, 1, kKnifeRound, 0, "IN;SP0;PU0,0;SP0;", "IN;SP0;SP3;PU0,0;PD10,0;PU0,0;SP0;"},
    {"SplitLastPenIsSharedByBothTexts",
     [] {
         // A new SP is written whenever the source pen differs from the last one used in either
         // text, even when both map to SP4: 4,4 gives one SP4, 1 goes to the drawing, then 4 and 5
         // each repeat SP4.
         return PlotOf({PathOf(4, {{0, 0}, {1, 0}}), PathOf(4, {{2, 0}, {3, 0}}), PathOf(1, {{4, 0}, {5, 0}}),
                        PathOf(4, {{6, 0}, {7, 0}}), PathOf(5, {{8, 0}, {9, 0}})});
     },
     Form::Split, 3, kKnifeRound, 0, "IN;SP0;SP1;PU4,0;PD5,0;PU0,0;SP0;",
     "IN;SP0;SP4;PU0,0;PD1,0;PU2,0;PD3,0;SP4;PU6,0;PD7,0;SP4;PU8,0;PD9,0;PU0,0;SP0;"},
    {"SplitEmptyPlotStillHasBothTexts", [] { return CPlotData{}; }, Form::Split, 1, kKnifeRound, 0,
     "IN;SP0;PU0,0;SP0;", "IN;SP0;PU0,0;SP0;"},
    {"SplitIgnoresTheKnifeRadiusOffset",
     [] {
         // Neither radius 3 nor side 1 changes the split output.
         return PlotOf({Knife(4, {{0, 0}, {400, 0}}, 1)});
     },
     Form::Split, 1, kKnifeRound, 3, "IN;SP0;PU0,0;SP0;", "IN;SP0;SP4;PU0,0;PD400,0;PU0,0;SP0;"},
    {"ByPenWritesEachPenNumber",
     [] {
         // On type 5 pen 1 goes to the drawing, and pens 2 and 7 go to the knife text under their
         // own numbers, with SP7 written once for its run.
         return PlotOf({PathOf(1, {{0, 0}, {1, 0}}), PathOf(2, {{2, 0}, {3, 0}}), PathOf(7, {{4, 0}, {5, 0}}),
                        PathOf(7, {{6, 0}, {7, 0}})});
     },
     Form::ByPen, 5, 0, 0, "IN;SP0;SP1;PU0,0;PD1,0;PU0,0;SP0;",
     "IN;SP0;SP2;PU2,0;PD3,0;SP7;PU4,0;PD5,0;PU6,0;PD7,0;PU0,0;SP0;"},
    {"ByPenOnType2DrawingFileCarriesBoth",
     [] {
         // On type 2 the drawing text carries its own part followed by the knife text, while the
         // knife file has only the pen-6 part.
         return PlotOf({PathOf(1, {{0, 0}, {1, 0}}), PathOf(6, {{2, 0}, {3, 0}})});
     },
     Form::ByPen, 2, 0, 0, "IN;SP0;SP1;PU0,0;PD1,0;PU0,0;SP0;SP6;PU2,0;PD3,0;PU0,0;SP0;",
     "IN;SP0;SP6;PU2,0;PD3,0;PU0,0;SP0;"},
};

class WriterTexts : public ::testing::TestWithParam<WriterCase> {};

TEST_P(WriterTexts, AreByteExactAndLeaveThePlotAlone) {
    const WriterCase& c = GetParam();
    const CPlotData plot = c.plot();
    // Copying the plot first lets the test prove that no writer, the offsetting export included,
    // changes the points in place.
    const CPlotData before = plot;
    switch (c.form) {
        case Form::Export:
        case Form::ExportPageEnd:
            EXPECT_EQ(PlotHpglText(plot, c.form == Form::ExportPageEnd, c.radiusMM), c.drawing);
            break;
        case Form::Combined:
            EXPECT_EQ(CombinedHpglText(plot), c.drawing);
            break;
        case Form::Split: {
            const SplitHpglTexts t = SplitHpglText(plot, c.machineType, c.knifeKind);
            EXPECT_EQ(t.drawing, c.drawing);
            EXPECT_EQ(t.knife, c.knife);
            break;
        }
        case Form::ByPen: {
            const SplitHpglTexts t = SplitHpglByPenText(plot, c.machineType);
            EXPECT_EQ(t.drawing, c.drawing);
            EXPECT_EQ(t.knife, c.knife);
            break;
        }
    }
    ASSERT_EQ(plot.m_List.size(), before.m_List.size());
    for (std::size_t i = 0; i < plot.m_List.size(); ++i) {
        EXPECT_EQ(plot.m_List[i].m_ptList, before.m_List[i].m_ptList);
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, WriterTexts, ::testing::ValuesIn(kWriterCases),
                         [](const auto& info) { return std::string(info.param.name); });

class JobFileWriting : public ::testing::Test {
protected:
    test::TempDir dir;
    JobFilePaths files{dir.path() / "Hidpt.chv", dir.path() / "Cutpt.chv"};
    // The plot has one drawing path in pen 1 and one knife path in pen 4.
    CPlotData plot = PlotOf({PathOf(1, {{0, 0}, {10, 0}}), PathOf(4, {{0, 5}, {10, 5}})});
};

// The three writers run in turn on the same files, and each run replaces what the one before it
// wrote.
TEST_F(JobFileWriting, WritesTheTextsIntoTheGivenFiles) {
    ASSERT_TRUE(WriteSplitHpgl(plot, 1, kKnifeRound, files));
    EXPECT_EQ(test::ReadFileBytes(files.hidpt), "IN;SP0;SP1;PU0,0;PD10,0;PU0,0;SP0;");
    EXPECT_EQ(test::ReadFileBytes(files.cutpt), "IN;SP0;SP4;PU0,5;PD10,5;PU0,0;SP0;");
    ASSERT_TRUE(WriteSplitHpglByPen(plot, 5, files));
    EXPECT_EQ(test::ReadFileBytes(files.cutpt), "IN;SP0;SP4;PU0,5;PD10,5;PU0,0;SP0;");
    ASSERT_TRUE(WriteCombinedHpgl(plot, files.hidpt));
    EXPECT_EQ(test::ReadFileBytes(files.hidpt), "IN;DF;SP0;PU0,0;SP1;PU0,0;PD10,0;SP4;PU0,5;PD10,5;");
    // Only the two job files are left in the folder: no temporary file stays behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
}

TEST_F(JobFileWriting, AFileThatCannotBeWrittenChangesNeither) {
    dir.WriteFile("Hidpt.chv", "old drawing");
    // The knife write must fail here, and the test requires that the drawing file keeps its old
    // text, so neither file may be replaced until both can be.
    std::filesystem::create_directory(files.cutpt);  // a folder in the way of the knife file
    const FileWriteResult split = WriteSplitHpgl(plot, 1, kKnifeRound, files);
    EXPECT_FALSE(split);
    EXPECT_EQ(split.path, files.cutpt);
    // The result names the failing path and carries a non-empty reason.
    EXPECT_FALSE(split.reason.empty());
    EXPECT_EQ(test::ReadFileBytes(files.hidpt), "old drawing");
    EXPECT_FALSE(WriteSplitHpglByPen(plot, 5, files));
    EXPECT_EQ(test::ReadFileBytes(files.hidpt), "old drawing");
    // The count of two is the old Hidpt and the blocking folder, so no temporary file is left
    // behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
}

TEST_F(JobFileWriting, AMissingFolderIsReportedWithThePath) {
    const auto missing = dir.path() / "no-such-folder" / "Hidpt.chv";
    const FileWriteResult r = WriteCombinedHpgl(plot, missing);
    EXPECT_FALSE(r);
    EXPECT_NE(r.message().find(missing.string()), std::string::npos);
    // The write fails, the message holds the full path, and the missing folder is not created.
    EXPECT_FALSE(std::filesystem::exists(missing.parent_path()));
}

TEST(PlotExportStream, WritesTheWholeTextInOneGo) {
    const CPlotData plot = PlotOf({PathOf(4, {{0, 0}, {400, 0}})});
    std::ostringstream out;
    ASSERT_TRUE(WritePlotHpgl(out, plot, true, 0));
    EXPECT_EQ(out.str(), "IN;DF;SP0;PU0,0;SP4;PU0,0;PD400,0;SP0;PG;");
    std::ostringstream failed;
    // A stream already in a bad state makes WritePlotHpgl return false.
    failed.setstate(std::ios::badbit);
    EXPECT_FALSE(WritePlotHpgl(failed, plot, false, 0));
}

}  // namespace
}  // namespace vantorel
