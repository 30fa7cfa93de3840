// Guards `vantorel-cli prepare`: contour pens, automatic and per-pen knife radius offsets in the
// written file, and its refusals of bad options without writing anything.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli_run.h"
#include "geometry/point_helpers.h"
#include "plot/hpgl_reader.h"
#include "support/temp_dir.h"
#include "util/user_prompt.h"

namespace vantorel {
namespace {

using test::CliRun;

// A 100 mm square (pen 1) with a 10 mm square inside (pen 1) and an open line (pen 3).
constexpr const char* kPieces =
    "IN;SP1;PU0,0;PD4000,0,4000,4000,0,4000,0,0;PU1000,1000;PD1400,1000,1400,1400,1000,1400,1000,1000;"
    "SP3;PU0,6000;PD4000,6000;";

// Each test gets its own temporary program folder `home`. Run uses it as scratch for the captured
// stdout and stderr. In writes kPieces there as in.plt. Out only names out.plt and does not create
// it, so a test can check that the command never wrote it.
class CliPrepare : public ::testing::Test {
protected:
    CliRun Run(const std::vector<std::string>& args) { return test::RunCli(args, home.path()); }
    std::string In() { return home.WriteFile("in.plt", kPieces).string(); }
    std::string Out() const { return (home.path() / "out.plt").string(); }

    // Reads the written file back with the program's own HPGL reader and a prompt that asks
    // nothing. A failed read is only an EXPECT, so the plot is still returned and the caller's
    // ASSERT on its size stops the test.
    CPlotData ReadOut() {
        CPlotData plot;
        CImportHPGL reader;
        SilentPrompt prompt;
        EXPECT_TRUE(reader.ReadHPGL(Out(), plot, prompt));
        return plot;
    }

    test::TempProgramFolder home;
};

// Recognition makes the closed outer square pen 4, and stdout reports that one outer contour. The
// inner square stays pen 1 and the open pen-3 line becomes pen 1. The checks by index rely on the
// elements keeping their input order.
TEST_F(CliPrepare, RecognizeContoursGivesTheOuterSquarePen4) {
    const CliRun run = Run({"prepare", In(), Out(), "--recognize-contours"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "outer contours\t1\n");
    const CPlotData plot = ReadOut();
    ASSERT_EQ(plot.m_List.size(), 3u);
    EXPECT_EQ(plot.m_List[0].m_nPenNo, 4);
    EXPECT_EQ(plot.m_List[1].m_nPenNo, 1);
    EXPECT_EQ(plot.m_List[2].m_nPenNo, 1) << "an open line becomes a drawing line";
}

TEST_F(CliPrepare, AutoCompensateOffsetsTheOuterOutwardAndTheHoleInward) {
    std::string knife = kPieces;
    // Only the first "SP1" is replaced, and both squares are drawn under it, so both become pen 4
    // while the line keeps pen 3. Stdout still reports three marked elements.
    knife.replace(knife.find("SP1"), 3, "SP4");
    const std::string in = home.WriteFile("knife.plt", knife).string();
    const CliRun run = Run({"prepare", in, Out(), "--auto-compensate", "--radius", "1.9"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "marked\t3\n");
    const CPlotData plot = ReadOut();
    ASSERT_EQ(plot.m_List.size(), 3u);
    // Radius 1.9 counts as 1 mm: 40 plot units. The reader moves the plot into positive
    // coordinates, so the sizes tell the offsets.
    const CRect outer = PolylineBoundingRect(plot.m_List[0].m_ptList);
    const CRect hole = PolylineBoundingRect(plot.m_List[1].m_ptList);
    // The square spans 0..4000, so its width is 4001: the rectangle's right edge lies one past the
    // last point. With 40 units on each side the outer square becomes 4081 wide and the hole 401 −
    // 80 = 321. The outer left edge moves out by 40 and the hole's moves in by 40, so the two
    // edges end up 1080 apart.
    EXPECT_EQ(outer.width(), 4001 + 80) << "outward";
    EXPECT_EQ(outer.height(), 4001 + 80);
    EXPECT_EQ(hole.width(), 401 - 80) << "inward";
    EXPECT_EQ(hole.height(), 401 - 80);
    EXPECT_EQ(hole.left - outer.left, 1000 + 40 + 40);
}

// Recognition runs before compensation. Only the outer square, now pen 4, is marked, and at radius
// 1 it grows by 2 × 40. The inner square has become a drawing line and keeps its width of 401.
TEST_F(CliPrepare, AfterRecognitionOnlyTheContourIsAKnifeElement) {
    const CliRun run =
        Run({"prepare", In(), Out(), "--recognize-contours", "--auto-compensate", "--radius", "1"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "outer contours\t1\nmarked\t1\n");
    const CPlotData plot = ReadOut();
    ASSERT_EQ(plot.m_List.size(), 3u);
    EXPECT_EQ(PolylineBoundingRect(plot.m_List[0].m_ptList).width(), 4001 + 80);
    EXPECT_EQ(PolylineBoundingRect(plot.m_List[1].m_ptList).width(), 401) << "now a drawing line: no offset";
}

TEST_F(CliPrepare, SideMarksOnlyTheListedPens) {
    // Pen 5 is absent from the plot, so only the pen-3 line is marked.
    const CliRun run = Run({"prepare", In(), Out(), "--side", "2", "--pens", "3,5", "--radius", "2"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "marked\t1\n");
    const CPlotData plot = ReadOut();
    ASSERT_EQ(plot.m_List.size(), 3u);
    EXPECT_EQ(PolylineBoundingRect(plot.m_List[0].m_ptList), (CRect{0, 0, 4001, 4001})) << "pen 1 never";
    // Radius 2 gives 80 plot units. The line runs left to right along y 6000, so its left side is
    // +y: the line moves to y 6080 and its rectangle is one unit high.
    EXPECT_EQ(PolylineBoundingRect(plot.m_List[2].m_ptList), (CRect{0, 6080, 4001, 6081}))
        << "side 2: left of the drawing direction";
}

// One refusal case: `name` becomes the test name and is what PrintTo shows; `extra` is appended
// after the input and output paths; `exitCode` is the code the command must return.
struct RefusalCase {
    std::string name;
    std::vector<std::string> extra;
    int exitCode;
};

// Lets gtest print a failing case by its name instead of dumping the bytes of the struct.
void PrintTo(const RefusalCase& c, std::ostream* os) {
    *os << c.name;
}

class CliPrepareRefusal : public CliPrepare, public ::testing::WithParamInterface<RefusalCase> {};

// A refused option must exit with its code, explain itself on stderr and leave no out.plt behind,
// not even a partial one.
TEST_P(CliPrepareRefusal, WritesNothing) {
    std::vector<std::string> args{"prepare", In(), Out()};
    args.insert(args.end(), GetParam().extra.begin(), GetParam().extra.end());
    const CliRun run = Run(args);
    EXPECT_EQ(run.exitCode, GetParam().exitCode) << run.err;
    EXPECT_FALSE(run.err.empty());
    EXPECT_FALSE(std::filesystem::exists(Out()));
}

// Every option error here exits 1, unlike the file errors below, which exit 2. The cases cover a
// radius above 3, a negative radius, drawing pen 1 in the side list, side or pens given alone,
// side 3, and automatic compensation combined with a side.
INSTANTIATE_TEST_SUITE_P(
    Options, CliPrepareRefusal,
    testing::Values(RefusalCase{"RadiusAboveThree", {"--auto-compensate", "--radius", "3.5"}, 1},
                    RefusalCase{"NegativeRadius", {"--auto-compensate", "--radius=-1"}, 1},
                    RefusalCase{"DrawingPenListed", {"--side", "1", "--pens", "4,1"}, 1},
                    RefusalCase{"SideWithoutPens", {"--side", "1"}, 1},
                    RefusalCase{"PensWithoutSide", {"--pens", "4"}, 1},
                    RefusalCase{"SideThree", {"--side", "3", "--pens", "4"}, 1},
                    RefusalCase{"AutoAndSide", {"--auto-compensate", "--side", "1", "--pens", "4"}, 1}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return info.param.name; });

// A missing input file and an output path in a folder that does not exist are both file errors.
// Each exits 2 and names the offending file on stderr.
TEST_F(CliPrepare, MissingInputOrFolderIsAFileError) {
    const CliRun missing = Run({"prepare", (home.path() / "missing.plt").string(), Out()});
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_NE(missing.err.find("missing.plt"), std::string::npos);
    const CliRun noFolder = Run({"prepare", In(), (home.path() / "no/such/out.plt").string()});
    EXPECT_EQ(noFolder.exitCode, 2);
    EXPECT_NE(noFolder.err.find("out.plt"), std::string::npos);
}

}  // namespace
}  // namespace vantorel
