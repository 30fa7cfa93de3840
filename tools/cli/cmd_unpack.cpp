// vantorel-cli unpack IN OUT: the plain record stream of a packed plot file.

#include <memory>
#include <string>

#include "cli_command.h"
#include "cli_environment.h"
#include "plot/packed_plot.h"

namespace vantorel::cli {

namespace {

struct UnpackOptions {
    std::string input;
    std::string output;
};

int RunUnpack(const UnpackOptions& opt) {
    StderrPrompt prompt;
    prompt.setContext(opt.input);
    if (!IsPackedPlotFile(opt.input)) {
        prompt.MessageText("is not a packed plot file");
        return kExitFileError;
    }
    if (!UnpackPlotFile(opt.input, opt.output)) {
        // Either file could not be opened, or the body ends inside a block (the
        // whole blocks before it have been written).
        prompt.MessageText("could not be unpacked completely into " + opt.output);
        return kExitFileError;
    }
    return kExitOk;
}

}  // namespace

void AddCommand_unpack(CLI::App& app, int& exitCode) {
    auto opt = std::make_shared<UnpackOptions>();
    CLI::App* cmd = app.add_subcommand("unpack", "Write the plain record stream of a packed plot file");
    cmd->add_option("IN", opt->input, "Packed plot file")->required();
    cmd->add_option("OUT", opt->output, "File for the record stream (created or replaced)")->required();
    cmd->callback([opt, &exitCode] { exitCode = RunUnpack(*opt); });
}

}  // namespace vantorel::cli
