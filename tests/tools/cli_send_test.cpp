// Guards `vantorel-cli send` against vantorel-sim: the files and swaths a run sends, the
// lines it prints, the history it writes, its exit codes when a job does not finish,
// when the machine cannot be reached and when the command line is wrong.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "cli_run.h"
#include "geometry/point_helpers.h"
#include "plot/hpgl_reader.h"
#include "plot/plot_data.h"
#include "settings/parameter_set.h"
#include "settings/program_paths.h"
#include "support/sim_process.h"
#include "support/temp_dir.h"

namespace vantorel {
namespace {

using test::CliRun;

// Counts occurrences of `part` in `text`, overlapping ones included, because each search restarts
// one character past the previous match; "aaa" holds "aa" twice. With a part that starts with a
// file name or ends in a newline, this counts output lines.
int CountLines(const std::string& text, const std::string& part) {
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++n;
    }
    return n;
}

// Every Run puts "send" in front of the arguments and uses the test's own program folder, whose
// settings and history file the command reads and writes.
class CliSend : public ::testing::Test {
protected:
    CliRun Run(const std::vector<std::string>& args) {
        std::vector<std::string> all{"send"};
        all.insert(all.end(), args.begin(), args.end());
        return test::RunCli(all, home.path());
    }

    /// The settings of the program folder, with `link` appended as its [Link] section.
    void SaveSettings(const ParameterSet& params, const std::string& link = {}) {
        // The settings are written first. A [Link] section is appended only when `link` is not
        // empty, so most tests keep the file exactly as SavePara wrote it.
        const auto file = ProgramPaths::For(home.path()).g_strParaFile;
        ASSERT_TRUE(SavePara(file, params));
        if (!link.empty()) {
            std::ofstream(file, std::ios::app) << "\n[Link]\n" << link << "\n";
        }
    }

    // Writes a 20000-unit pen-1 line and a closed 20000 × 400 pen-2 rectangle under `name`.
    // Calling it again with the same name rewrites the same file.
    std::string Plot(const std::string& name) {
        return home.WriteFile(name, "IN;SP1;PU0,0;PD20000,400;SP2;PU0,0;PD20000,0,20000,400,0,400,0,0;")
            .string();
    }

    // The simulator listens on the loopback interface, at the port it reports.
    std::string Lan(const test::SimProcess& sim) { return "127.0.0.1:" + std::to_string(sim.port()); }

    test::TempProgramFolder home;
};

// With machine type 5, drawing and cutting both on, one plot goes out as two jobs: the drawing
// file first (code 1), then the knife file (code 3). The history gains exactly one line for the
// file, ending in 100.00% and CRLF.
TEST_F(CliSend, SendsEachFileAsItsMachineTypeCallsForAndWritesTheHistory) {
    ParameterSet params;
    params.g_nMachineType = 5;
    params.g_bPen = true;
    params.g_bCut = true;
    SaveSettings(params);
    test::SimProcess sim({"--machine-family", "type5", "--work-ms", "20"});

    const CliRun run = Run({Plot("a.plt"), "--lan", Lan(sim)});

    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(run.out,
              "a.plt: sent Hidpt.chv (drawing file)\n"
              "a.plt: sent Cutpt.chv (knife file)\n"
              "a.plt: finished (state 0)\n");
    sim.Stop();
    const auto jobs = sim.JsonLines("jobs.jsonl");
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_EQ(jobs[0]["code"], 1);
    EXPECT_EQ(jobs[1]["code"], 3);
    const std::string history = test::ReadFileBytes(ProgramPaths::For(home.path()).g_strHistoryFile);
    EXPECT_EQ(CountLines(history, "a.plt|"), 1);
    EXPECT_EQ(CountLines(history, "|100.00%|\r\n"), 1);
}

TEST_F(CliSend, LabelsReachTheMachineAsStrokesInThePenFile) {
    ParameterSet params;
    params.g_nMachineType = 5;
    params.g_bPen = true;
    params.g_bCut = true;
    SaveSettings(params);
    test::SimProcess sim({"--machine-family", "type5", "--work-ms", "20"});
    // A piece outline of pen 2, its drawing line and its name "AB" of pen 1 above it.
    const std::string file =
        home.WriteFile("named.plt", "IN;SP1;PU0,0;PD20000,400;PU1000,2000;LBAB\x03;SP2;PU0,0;PD20000,0;")
            .string();

    // The label "AB" sits at (1000, 2000) under pen 1, next to the pen-1 line and the pen-2
    // outline.
    const CliRun run = Run({file, "--lan", Lan(sim)});

    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    sim.Stop();
    const std::string pen = test::ReadFileBytes(sim.out() / "job-001-pen.plt");
    ASSERT_FALSE(pen.empty());
    // The pen file is read without label fonts, so only lines already written into it are counted
    // as strokes.
    CImportHPGL reader = CImportHPGL::WithoutLabelFonts();
    CPlotData plot;
    reader.ReadHPGLData(pen, plot);
    int strokes = 0;
    for (const CMNPolyline& e : plot.m_List) {
        const CRect r = PolylineBoundingRect(e.m_ptList);
        // The box from (1000, 2000) to (1301, 2151) holds the label's two character cells.
        // Requiring at least two elements inside it asks for at least one stroke per letter.
        if (r.top >= 2000 && r.bottom <= 2151 && r.left >= 1000 && r.right <= 1301) {
            ++strokes;  // inside the two cells of the label
        }
    }
    EXPECT_GE(strokes, 2) << "the strokes of A and B in the pen file:\n" << pen;
}

TEST_F(CliSend, PenAndCutFlagsOverrideTheSettings) {
    ParameterSet params;
    params.g_nMachineType = 5;
    params.g_bPen = true;
    params.g_bCut = true;
    SaveSettings(params);
    test::SimProcess sim({"--machine-family", "type5", "--work-ms", "20"});

    // `--pen 0` overrides g_bPen = true from the settings, so only the knife file is sent.
    const CliRun run = Run({Plot("a.plt"), "--lan", Lan(sim), "--pen", "0"});

    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(run.out,
              "a.plt: sent Cutpt.chv (knife file)\n"
              "a.plt: finished (state 0)\n");
}

// Machine type 0 with two files and two copies runs four jobs. Each run prints three lines, the
// last one reaching 100% of 20001 plot units, which is the plot's width from 0 to 20000. That
// gives 6 printed lines per file and 4 finished lines in all.
TEST_F(CliSend, PrintsOneLinePerSwathAndRunsEveryCopy) {
    SaveSettings(ParameterSet{});  // machine type 0: the inkjet plotter
    test::SimProcess sim({"--work-ms", "20"});

    const CliRun run = Run({Plot("a.plt"), Plot("b.plt"), "--lan", Lan(sim), "--copies", "2"});

    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(CountLines(run.out, "a.plt: printed "), 6);
    EXPECT_EQ(CountLines(run.out, "b.plt: printed "), 6);
    EXPECT_EQ(CountLines(run.out, "printed 20001 plot units, 100%\n"), 4);
    EXPECT_EQ(CountLines(run.out, ": finished (state 0)\n"), 4);
    sim.Stop();
    EXPECT_EQ(sim.JsonLines("jobs.jsonl").size(), 4u);
}

TEST_F(CliSend, JobThatDoesNotFinishLeavesItsEntryAndExitsOne) {
    ParameterSet params;
    params.g_nMachineType = 5;
    params.g_bCut = true;
    // SilentMachineSeconds=1 goes into the [Link] section, and the simulator is told to fall
    // silent, so the job cannot finish.
    SaveSettings(params, "SilentMachineSeconds=1");
    test::SimProcess sim({"--machine-family", "type5", "--silent-after", "1"});

    const CliRun run = Run({Plot("a.plt"), "--lan", Lan(sim)});

    // A job without an answer reports state 3, stays in the queue and makes the run exit 1.
    EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
    EXPECT_NE(run.out.find("a.plt: no answer from the machine (state 3)\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("1 entry left in the queue\n"), std::string::npos) << run.out;
}

TEST_F(CliSend, MachineThatCannotBeReachedExitsTwo) {
    SaveSettings(ParameterSet{});
    // A port that was free a moment ago: the simulator has gone.
    std::string lan;
    {
        // The simulator lives only inside this scope, just long enough to obtain a port. Once it
        // is destroyed, nothing listens there, so the connection fails: exit 2, the message on
        // stderr and nothing on stdout.
        test::SimProcess sim;
        lan = Lan(sim);
    }
    const CliRun run = Run({Plot("a.plt"), "--lan", lan});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("cannot connect to the machine over LAN"), std::string::npos) << run.err;
    EXPECT_TRUE(run.out.empty());
}

// `args` uses "FILE" for a plot written at run time; `message` is a fragment that stderr must
// contain.
struct UsageRow {
    const char* name;
    std::vector<std::string> args;  ///< "FILE" stands for a plot that exists
    const char* message;
};

class CliSendUsage : public CliSend, public ::testing::WithParamInterface<UsageRow> {};

// Unlike prepare's option errors, every bad send command line exits 2, and nothing is printed on
// stdout. No simulator is started for these cases.
TEST_P(CliSendUsage, IsRefusedBeforeAnythingIsSent) {
    std::vector<std::string> args;
    for (const std::string& a : GetParam().args) {
        args.push_back(a == "FILE" ? Plot("a.plt") : a);
    }
    const CliRun run = Run(args);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find(GetParam().message), std::string::npos) << run.err;
    EXPECT_TRUE(run.out.empty());
}

// Port 70000 lies above the highest TCP port, 65535, and 101 copies lie one past the accepted
// 1..100.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, CliSendUsage,
    ::testing::Values(UsageRow{"NoFile", {"--lan", "127.0.0.1"}, "no file to send"},
                      UsageRow{"MissingFile", {"/no/such/file.plt", "--lan", "127.0.0.1"}, "cannot read"},
                      UsageRow{"BothLinks", {"FILE", "--lan", "127.0.0.1", "--usb"}, "exclude each other"},
                      UsageRow{"CopiesOutOfRange", {"FILE", "--copies", "101"}, "--copies takes 1..100"},
                      UsageRow{
                          "MachineTypeOutOfRange", {"FILE", "--machine-type", "9"}, "--machine-type takes"},
                      UsageRow{"PenNotAFlag", {"FILE", "--pen", "2"}, "--pen takes 0 or 1"},
                      UsageRow{"BadPort", {"FILE", "--lan", "127.0.0.1:70000"}, "bad port"},
                      UsageRow{"UnknownOption", {"FILE", "--fast"}, "unknown argument"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantorel
