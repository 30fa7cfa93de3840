// vantorel-cli: the headless front end of the core, one subcommand per task.

#include <CLI/CLI.hpp>

#include "cli_command.h"
#include "core_version.h"

int main(int argc, char** argv) {
    using namespace vantorel::cli;
    CLI::App app{
        "Vantorel command-line tool: reads, converts and sends plot files with the program's settings"};
    app.set_version_flag("-V,--version", std::string("vantorel-cli ") + vantorel::coreVersion());
    app.require_subcommand(1);
    int exitCode = kExitOk;
#define VANTOREL_CLI_COMMAND(name) AddCommand_##name(app, exitCode);
#include "commands.inc"
#undef VANTOREL_CLI_COMMAND
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // --help and --version end here with 0; every other parse error is a usage error.
        return app.exit(e) == 0 ? kExitOk : kExitUsage;
    }
    return exitCode;
}
