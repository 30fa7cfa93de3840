// vantorel-cli dump FILE: the plot that opening FILE in the program gives, as JSON.

#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli_command.h"
#include "cli_environment.h"
#include "plot/hpgl_reader.h"
#include "plot/plot_loader.h"
#include "plot/plot_state.h"
#include "plot/stroke_font.h"
#include "plot_json.h"

namespace vantorel::cli {

namespace {

// Registers the dump subcommand and runs it. The options are parsed into a DumpOptions shared with
// the subcommand's callback, which checks the two comma pairs and then calls RunDump. RunDump
// loads the program folder's settings, overrides machine type, paper size, paper offset and pen
// with whichever options were given, opens the file as the program does, and prints either the
// whole plot or a one-line summary as JSON on stdout. A failed load prints at least one line on
// stderr and returns kExitFileError.
struct DumpOptions {
    std::string file;
    bool summary = false;
    std::optional<int> machineType;
    std::vector<int> paper;   ///< length, width, millimetres
    std::vector<int> offset;  ///< x, y, millimetres
    // Kept so the code can tell whether --paper or --offset was given at all, not just whether the
    // vectors are empty.
    CLI::Option* paperOption = nullptr;
    CLI::Option* offsetOption = nullptr;
    bool pen = false;
};

/// Two numbers or none: CLI11 takes one as well, which is not a size.
void RequirePair(const CLI::Option* option, const std::vector<int>& values) {
    // "--paper 500" fills one value and is refused here, as are three values.
    if (option->count() > 0 && values.size() != 2) {
        throw CLI::ValidationError(option->get_name(), "needs two numbers separated by a comma");
    }
}

int RunDump(const DumpOptions& opt) {
    CliEnvironment env = CliEnvironment::Load();
    ParameterSet& params = env.params;
    if (opt.machineType) {
        params.g_nMachineType = *opt.machineType;
    }
    // When the option was given, RequirePair has already made sure both values exist, so at()
    // stays in range.
    if (opt.paperOption->count() > 0) {
        params.g_nPaperLength = opt.paper.at(0);
        params.g_nPaperWidth = opt.paper.at(1);
    }
    if (opt.offsetOption->count() > 0) {
        params.g_nPaperOffsetX = opt.offset.at(0);
        params.g_nPaperOffsetY = opt.offset.at(1);
    }
    // The flag can only turn labels on; without it the stored setting stands.
    if (opt.pen) {
        params.g_bPen = true;
    }

    CImportHPGL reader;
    std::unique_ptr<CStrokeFont> font;
    if (params.g_bPen) {
        font = std::make_unique<CStrokeFont>();  // read only when labels are drawn
        reader.setLabelRenderer(font.get());
    }
    auto state = std::make_unique<PlotState>();
    StderrPrompt prompt;
    prompt.setContext(opt.file);
    const PlotLoadStatus status = LoadPlotFile(opt.file, *state, params, env.paths, prompt, reader);
    if (status != PlotLoadStatus::Loaded) {
        // As in OpenPlotFile, a generic line is printed only when the loader printed nothing.
        if (prompt.count() == 0) {
            prompt.MessageText("cannot be read");
        }
        return kExitFileError;
    }
    if (opt.summary) {
        std::cout << PlotSummaryJson(state->g_CurPlot).dump() << '\n';
    } else {
        WritePlotJson(std::cout, state->g_CurPlot);
    }
    // Flushed before returning so the JSON is out even if the process ends right after.
    std::cout.flush();
    return kExitOk;
}

}  // namespace

void AddCommand_dump(CLI::App& app, int& exitCode) {
    // Shared with the callback, which runs after this function has returned, so the options must
    // live as long as the callback.
    auto opt = std::make_shared<DumpOptions>();
    CLI::App* cmd = app.add_subcommand("dump", "Print the plot that opening FILE gives, as JSON");
    cmd->add_option("FILE", opt->file, "Plot file (HPGL; any extension)")->required();
    cmd->add_flag("--summary", opt->summary, "Print only {\"elements\":N,\"points\":M,\"rect\":[l,t,r,b]}");
    cmd->add_option("--machine-type", opt->machineType, "Machine type 0..8 instead of the setting")
        ->check(CLI::Range(0, 8));
    opt->paperOption =
        cmd->add_option("--paper", opt->paper, "Paper LENGTH,WIDTH in mm instead of the setting")
            ->delimiter(',');
    opt->offsetOption =
        cmd->add_option("--offset", opt->offset, "Paper offset X,Y in mm instead of the setting")
            ->delimiter(',');
    cmd->add_flag("--pen", opt->pen, "Draw labels as strokes (the g_bPen setting) for this run");
    // CLI11 runs the callback only after parsing. The pair checks sit here because the comma
    // delimiter alone accepts any number of values.
    cmd->callback([opt, &exitCode] {
        RequirePair(opt->paperOption, opt->paper);
        RequirePair(opt->offsetOption, opt->offset);
        exitCode = RunDump(*opt);
    });
}

}  // namespace vantorel::cli
