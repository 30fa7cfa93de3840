// Guards `vantorel-cli export`, `jobfiles` and `segment`: the files they write, what they
// print, and their exit codes on bad input.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "settings/parameter_set.h"
#include "settings/program_paths.h"
#include "cli_run.h"
#include "support/temp_dir.h"

namespace vantorel {
namespace {

using test::CliRun;

// Inputs and outputs of each test live in a fresh TempProgramFolder, which the CLI also uses as
// its program folder.
class CliOutput : public ::testing::Test {
protected:
    CliRun Run(const std::vector<std::string>& args) {
        return test::RunCli(args, home.path());
    }

    // Every call writes in.plt, replacing the previous input; segment outputs are named after it
    // (in_1.plt, in.plt).
    std::string Input(const std::string& hpgl) { return home.WriteFile("in.plt", hpgl).string(); }
    std::string Out(const std::string& name) const { return (home.path() / name).string(); }
    std::string Read(const std::string& name) const { return test::ReadFileBytes(home.path() / name); }

    void SaveSettings(const ParameterSet& params) {
        ASSERT_TRUE(SavePara(ProgramPaths::For(home.path()).g_strParaFile, params));
    }

    test::TempProgramFolder home;
};

TEST_F(CliOutput, ExportWritesThePlotExport) {
    const std::string in = Input("IN;SP1;PU0,100;PD100,100;SP4;PU0,0;PD400,0;");
    ASSERT_EQ(Run({"export", in, Out("a.plt")}).exitCode, 0);
    // The export puts IN;DF;SP0;PU0,0; in front and SP0; at the end; --page-end adds PG; after
    // that.
    EXPECT_EQ(Read("a.plt"), "IN;DF;SP0;PU0,0;SP1;PU0,100;PD100,100;SP4;PU0,0;PD400,0;SP0;");
    ASSERT_EQ(Run({"export", in, Out("b.plt"), "--page-end"}).exitCode, 0);
    EXPECT_EQ(Read("b.plt"), "IN;DF;SP0;PU0,0;SP1;PU0,100;PD100,100;SP4;PU0,0;PD400,0;SP0;PG;");
}

TEST_F(CliOutput, ExportMarksOnlyKnifeElementsForTheRadiusOffset) {
    const std::string in = Input("IN;SP1;PU0,100;PD100,100;SP4;PU0,200;PD400,200;");
    const CliRun run = Run({"export", in, Out("a.plt"), "--comp-side", "1", "--radius", "1"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Side 1 with radius 1 moves the SP4 path from y 200 to 160, 1 mm × 40 units lower. Side 2
    // with radius 2 moves it to 280, 80 units higher. The SP1 path stays put both times.
    EXPECT_EQ(Read("a.plt"), "IN;DF;SP0;PU0,0;SP1;PU0,100;PD100,100;SP4;PU0,160;PD400,160;SP0;");
    ASSERT_EQ(Run({"export", in, Out("b.plt"), "--comp-side", "2", "--radius", "2"}).exitCode, 0);
    EXPECT_EQ(Read("b.plt"), "IN;DF;SP0;PU0,0;SP1;PU0,100;PD100,100;SP4;PU0,280;PD400,280;SP0;");
}

TEST_F(CliOutput, ExportRefusesBadInputWithoutWritingAnything) {
    const std::string in = Input("IN;SP4;PU0,0;PD400,0;");
    // Option mistakes give exit 1; file errors give exit 2 with stderr naming the path. None of
    // these runs may leave a.plt behind.
    EXPECT_EQ(Run({"export", in, Out("a.plt"), "--radius", "1"}).exitCode, 1);  // radius needs a side
    EXPECT_EQ(Run({"export", in, Out("a.plt"), "--comp-side", "3"}).exitCode, 1);
    const CliRun missing = Run({"export", Out("missing.plt"), Out("a.plt")});
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_NE(missing.err.find("missing.plt"), std::string::npos);
    const CliRun noFolder = Run({"export", in, Out("no/such/folder/a.plt")});
    EXPECT_EQ(noFolder.exitCode, 2);
    EXPECT_NE(noFolder.err.find("folder/a.plt"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(home.path() / "a.plt"));
}

TEST_F(CliOutput, JobFilesWritesTheFilesOfTheMachineTypeAndSaysWhatIsSent) {
    const std::string in = Input("IN;SP1;PU0,100;PD100,100;SP4;PU0,0;PD1000,0;");
    const CliRun run =
        Run({"jobfiles",   in,   "--out",        Out("job"), "--machine-type", "6",  "--compensation", "1",
             "--cut-down", "20", "--cut-up",     "20",       "--angle-radius", "20", "--pen",          "1",
             "--cut",      "1",  "--knife-kind", "1"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // One JSON line lists the files written, the file sent with its kind, and what follows the
    // send.
    EXPECT_EQ(run.out,
              "{\"written\":[\"Hidpt.chv\",\"Cutpt.chv\"],\"sends\":[{\"file\":\"Cutpt.chv\",\"kind\":1}],"
              "\"then\":\"raster\",\"rasterWithLength\":true}\n");
    // With these options the pen-1 path starts 20 units further right. The pen-4 cut becomes
    // PD20,0,1020,0,1040,0, 40 units longer in all.
    EXPECT_EQ(Read("job/Hidpt.chv"), "IN;SP0;SP1;PU20,100;PD120,100;PU0,0;SP0;");
    EXPECT_EQ(Read("job/Cutpt.chv"), "IN;SP0;SP4;PU0,0;PD20,0,1020,0,1040,0;PU0,0;SP0;");

    // This run leaves out --knife-kind and the compensation options. Its cut file selects pen 3
    // and keeps the line as drawn.
    ASSERT_EQ(Run({"jobfiles", in, "--out", Out("vib"), "--machine-type", "6", "--cut", "1", "--pen", "0"})
                  .exitCode,
              0);
    EXPECT_EQ(Read("vib/Cutpt.chv"),
              "IN;SP0;SP3;PU0,0;PD1000,0;PU0,0;SP0;");  // the vibrating knife by default
}

TEST_F(CliOutput, JobFilesOnASheetMachineCutsOnlyWhatLiesOnTheSheet) {
    ParameterSet params;
    params.g_nPaperLength = 100;  // a sheet of 4000 × 4000 plot units
    params.g_nPaperWidth = 100;
    SaveSettings(params);
    // The first line lies on the 4000-unit sheet and the one from x 5000 to 6000 beyond it. So
    // only the first is written, into Hidpt.chv, and no Cutpt.chv is made.
    const std::string in = Input("IN;SP4;PU100,100;PD1000,100;PU5000,100;PD6000,100;");
    const CliRun run = Run({"jobfiles", in, "--out", Out("job"), "--machine-type", "2"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out,
              "{\"written\":[\"Hidpt.chv\"],\"sends\":[{\"file\":\"Hidpt.chv\",\"kind\":0}],\"then\":\"end\","
              "\"rasterWithLength\":false}\n");
    EXPECT_EQ(Read("job/Hidpt.chv"), "IN;DF;SP0;PU0,0;SP4;PU100,100;PD1000,100;");
    EXPECT_FALSE(std::filesystem::exists(home.path() / "job" / "Cutpt.chv"));

    const std::string outside = Input("IN;SP4;PU5000,100;PD6000,100;");
    // A drawing with nothing on the sheet gives exit 2.
    EXPECT_EQ(Run({"jobfiles", outside, "--out", Out("none"), "--machine-type", "2"}).exitCode, 2);
}

TEST_F(CliOutput, SegmentWritesCutOffPiecesAndListsThem) {
    const std::string in = Input("IN;SP4;PU0,100;PD100000,100;");
    // A page length of 1000 mm is 40000 units, so the 100000-unit line splits into 40000, 40000
    // and 20000.
    const CliRun run = Run({"segment", in, "--out", Out("pieces"), "--page-length", "1000"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Each line gives the file, a number that is 0 in this mode, and the piece's rect, whose right
    // and bottom lie one past the last point (40001, 101).
    EXPECT_EQ(run.out,
              "in_1.plt\t0\t0,100,40001,101\n"
              "in_2.plt\t0\t0,100,40001,101\n"
              "in_3.plt\t0\t0,100,20001,101\n");
    // Piece 1 ends with PG;, while the last piece does not.
    EXPECT_EQ(Read("pieces/in_1.plt"), "IN;DF;SP0;PU0,0;SP4;PU0,100;PD40000,100;SP0;PG;");
    EXPECT_EQ(Read("pieces/in_3.plt"), "IN;DF;SP0;PU0,0;SP4;PU0,100;PD20000,100;SP0;");
}

TEST_F(CliOutput, SegmentWholeGivesTheLengthOfEachPage) {
    std::string hpgl = "IN;SP4;";
    // Three closed rectangles, each 30000 units wide and 1000 high, placed one after another along
    // x.
    for (int x : {0, 30000, 60000}) {
        const std::string l = std::to_string(x);
        const std::string r = std::to_string(x + 29999);
        hpgl += "PU" + l + ",0;PD" + r + ",0," + r + ",999," + l + ",999," + l + ",0;";
    }
    const std::string in = Input(hpgl);
    const CliRun run =
        Run({"segment", in, "--out", Out("pieces"), "--page-length", "1000", "--type", "whole"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // With --type whole each rectangle stays whole on its own page. The middle column is the page
    // length, 30000 / 40 = 750 mm, and each rect starts again at 0.
    EXPECT_EQ(run.out,
              "in_1.plt\t750\t0,0,30000,1000\n"
              "in_2.plt\t750\t0,0,30000,1000\n"
              "in_3.plt\t750\t0,0,30000,1000\n");
}

TEST_F(CliOutput, SegmentWithPageLengthZeroQueuesThePlotWhole) {
    const std::string in = Input("IN;SP4;PU0,100;PD100000,100;");
    const CliRun run = Run({"segment", in, "--out", Out("pieces"), "--page-length", "0"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // A page length of 0 gives one piece under the input's own name, without PG;.
    EXPECT_EQ(run.out, "in.plt\t0\t0,100,100001,101\n");
    EXPECT_EQ(Read("pieces/in.plt"), "IN;DF;SP0;PU0,0;SP4;PU0,100;PD100000,100;SP0;");
    // A negative page length and an unknown --type are usage errors, exit 1.
    EXPECT_EQ(Run({"segment", in, "--out", Out("p"), "--page-length", "-1"}).exitCode, 1);
    EXPECT_EQ(Run({"segment", in, "--out", Out("p"), "--page-length", "10", "--type", "half"}).exitCode, 1);
}

}  // namespace
}  // namespace vantorel
