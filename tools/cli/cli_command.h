#pragma once
// What every vantorel-cli subcommand shares: exit codes and the registration hook.

#include <CLI/CLI.hpp>

namespace vantorel::cli {

/// Exit codes of vantorel-cli.
inline constexpr int kExitOk = 0;
inline constexpr int kExitUsage = 1;      ///< the command line was not understood
inline constexpr int kExitFileError = 2;  ///< an input file could not be opened or read

/// A subcommand adds itself to `app` and, when it runs, stores its exit code in
/// `exitCode`. Each one lives in its own cmd_<name>.cpp and is listed once in
/// commands.inc.
using AddCommandFn = void (*)(CLI::App& app, int& exitCode);

#define VANTOREL_CLI_COMMAND(name) void AddCommand_##name(CLI::App& app, int& exitCode);
#include "commands.inc"
#undef VANTOREL_CLI_COMMAND

}  // namespace vantorel::cli
