// Guards --version and --help of the three programs: the usual form, exit status 0,
// no window and no machine needed, and an unknown option refused with a usage error.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "cli_run.h"
#include "support/temp_dir.h"

namespace vantorel {
namespace {

// Runs each program as a shell command with the case's arguments, stdout and stderr sent to files
// in a scratch folder and stdin from /dev/null, then checks the exit status, how stdout begins,
// one text it contains and, unless the case says otherwise, an empty stderr. OptionCase holds one
// such expectation, and Cases() builds the list that INSTANTIATE_TEST_SUITE_P turns into one named
// test each. The main program's four cases exist only when VANTOREL_PROGRAM_PATH is defined. After
// each run the test also checks that no VantorelPara.ini appeared in the scratch folder.
struct OptionCase {
    const char* name;
    const char* program;
    std::vector<std::string> args;
    int exitCode;
    std::string outStarts;    ///< what stdout starts with
    std::string outContains;  ///< and what it contains further on
    bool errEmpty = true;
};

// Makes gtest show a failing case by its name alone rather than as the raw bytes of the struct.
void PrintTo(const OptionCase& c, std::ostream* os) {
    *os << c.name;
}

// Each argument is quoted on its own, so spaces or shell characters in it reach the program as one
// word.
test::CliRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                        const std::filesystem::path& scratch) {
    std::string cmd = test::ShellQuote(program);
    for (const std::string& a : args) {
        cmd += " " + test::ShellQuote(a);
    }
    // Each run overwrites both files, so a test reads only its own output.
    const auto out = scratch / "stdout.txt";
    const auto err = scratch / "stderr.txt";
    // No display: --help and --version must not need one.
    cmd = "env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb " + cmd + " >" +
          test::ShellQuote(out.string()) + " 2>" + test::ShellQuote(err.string()) + " </dev/null";
    // std::system returns the shell's wait status, not the exit code itself.
    const int status = std::system(cmd.c_str());
    test::CliRun run;
    // A program killed by a signal gives -1, which matches no expected exit code, so such a run
    // fails the test.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = test::ReadFileBytes(out);
    run.err = test::ReadFileBytes(err);
    return run;
}

class ProgramOptions : public ::testing::TestWithParam<OptionCase> {
protected:
    test::TempProgramFolder scratch;
};

TEST_P(ProgramOptions, AnswersInTheUsualForm) {
    const OptionCase& c = GetParam();
    const test::CliRun run = RunProgram(c.program, c.args, scratch.path());
    EXPECT_EQ(run.exitCode, c.exitCode) << run.out << run.err;
    // rfind from position 0 can only match at the start, so this is a starts-with test; an empty
    // outStarts always passes.
    EXPECT_EQ(run.out.rfind(c.outStarts, 0), 0u) << run.out;
    // An empty outContains is found at position 0, so the version and unknown-option cases check
    // nothing here.
    EXPECT_NE(run.out.find(c.outContains), std::string::npos) << run.out;
    // The two unknown-option cases set errEmpty to false: their stderr is not inspected, only the
    // exit status.
    if (c.errEmpty) {
        EXPECT_EQ(run.err, "");
    }
    // Nothing is created in the program folder by an option that only informs.
    EXPECT_FALSE(std::filesystem::exists(scratch.path() / "VantorelPara.ini"));
}

// Comes from the build, so for a compiled version X the CLI's expected first line is "vantorel-cli
// X" and a newline.
const std::string kVersion = VANTOREL_VERSION;

// The CLI refuses an unknown option with exit 1 and the simulator with exit 2;
// SimVersionNeedsNoOut runs -V with no --out at all.
std::vector<OptionCase> Cases() {
    std::vector<OptionCase> cases = {
        {"CliVersion", VANTOREL_CLI_PATH, {"--version"}, 0, "vantorel-cli " + kVersion + "\n", ""},
        {"CliShortVersion", VANTOREL_CLI_PATH, {"-V"}, 0, "vantorel-cli " + kVersion + "\n", ""},
        {"CliHelp", VANTOREL_CLI_PATH, {"--help"}, 0, "Vantorel command-line tool", "--version"},
        {"CliHelpListsCommands", VANTOREL_CLI_PATH, {"-h"}, 0, "Vantorel command-line tool", "send"},
        {"CliUnknownOption", VANTOREL_CLI_PATH, {"history", "--no-such-option"}, 1, "", "", false},
        {"SimVersion", VANTOREL_SIM_PATH, {"--version"}, 0, "vantorel-sim " + kVersion + "\n", ""},
        {"SimHelp", VANTOREL_SIM_PATH, {"--help"}, 0, "vantorel-sim: a simulated", "--silent-after"},
        {"SimVersionNeedsNoOut", VANTOREL_SIM_PATH, {"-V"}, 0, "vantorel-sim " + kVersion + "\n", ""},
        {"SimUnknownOption", VANTOREL_SIM_PATH, {"--out", "x", "--no-such-option"}, 2, "", "", false},
    };
#ifdef VANTOREL_PROGRAM_PATH
    // ProgramHelpAfterAFile checks that -h after a file name still prints the help, and that the
    // help names $VANTOREL_HOME.
    const std::vector<OptionCase> program = {
        {"ProgramVersion", VANTOREL_PROGRAM_PATH, {"--version"}, 0, "vantorel " + kVersion + "\n", ""},
        {"ProgramShortVersion", VANTOREL_PROGRAM_PATH, {"-V"}, 0, "vantorel " + kVersion + "\n", ""},
        {"ProgramHelp",
         VANTOREL_PROGRAM_PATH,
         {"--help"},
         0,
         "Usage: vantorel [OPTION]... [FILE]...\n",
         "--version"},
        {"ProgramHelpAfterAFile",
         VANTOREL_PROGRAM_PATH,
         {"shirt.plt", "-h"},
         0,
         "Usage: vantorel",
         "$VANTOREL_HOME"},
    };
    cases.insert(cases.end(), program.begin(), program.end());
#endif
    return cases;
}

// The name field becomes each test's name, so every name in Cases() must be unique and made of
// letters, digits and underscores, as gtest requires.
INSTANTIATE_TEST_SUITE_P(Programs, ProgramOptions, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantorel
