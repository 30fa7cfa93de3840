#pragma once
// Runs vantorel-cli as a separate program, the way an operator or a script does.

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace vantorel::test {

struct CliRun {
    int exitCode = -1;  ///< -1 when the program did not exit normally
    std::string out;
    std::string err;
};

/// `arg` quoted for the shell.
inline std::string ShellQuote(const std::string& arg) {
    std::string q = "'";
    for (char c : arg) {
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return q + "'";
}

/// Runs vantorel-cli with `args` in the environment of the test (its $VANTOREL_HOME)
/// and returns its exit code and output; stdout and stderr go through files in
/// `scratch`.
inline CliRun RunCli(const std::vector<std::string>& args, const std::filesystem::path& scratch) {
    std::string cmd = ShellQuote(VANTOREL_CLI_PATH);
    for (const std::string& a : args) {
        cmd += " " + ShellQuote(a);
    }
    const auto out = scratch / "stdout.txt";
    const auto err = scratch / "stderr.txt";
    cmd += " >" + ShellQuote(out.string()) + " 2>" + ShellQuote(err.string());
    const int status = std::system(cmd.c_str());
    CliRun run;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = ReadFileBytes(out);
    run.err = ReadFileBytes(err);
    return run;
}

}  // namespace vantorel::test
