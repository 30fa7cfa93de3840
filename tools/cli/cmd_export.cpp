// vantorel-cli export IN OUT: the plot export (the form of Save) of the opened plot,
// optionally with every knife element marked for a knife radius offset.

#include <optional>
#include <string>

#include "cli_command.h"
#include "cli_environment.h"
#include "cli_plot_input.h"
#include "output/hpgl_writer.h"

namespace vantorel::cli {

namespace {

// Runs the export subcommand: it opens IN with the loaded settings, can mark knife elements for a
// radius offset, and writes the plot as HPGL to OUT. AddCommand_export fills a shared
// ExportOptions while parsing, and the callback hands it to RunExport. RunExport works on a copy
// of the settings, so --radius changes only what is written to this file.
struct ExportOptions {
    std::string input;
    std::string output;
    bool pageEnd = false;
    std::optional<int> radius;
    std::optional<int> compSide;
};

int RunExport(const ExportOptions& opt) {
    const CliEnvironment env = CliEnvironment::Load();
    ParameterSet params = env.params;
    StderrPrompt prompt;
    std::optional<CPlotData> plot = OpenPlotFile(opt.input, env, params, prompt);
    if (!plot) {
        return kExitFileError;
    }
    if (opt.compSide) {
        // As the knife radius command with every knife element selected.
        for (CMNPolyline& e : plot->m_List) {
            // Elements with pen 0 or 1 are skipped, so --comp-side 2 sets m_nCompSide to 2 on pen
            // 3 and pen 4 elements and leaves pen 1 lines as they were.
            if (e.m_nPenNo != 0 && e.m_nPenNo != 1) {
                e.m_nCompSide = *opt.compSide;
            }
        }
    }
    // OpenPlotFile has already received params without this override.
    if (opt.radius) {
        params.m_dRadius = *opt.radius;
    }
    // The writer gets whole millimetres, from the setting or from --radius. A failed write reports
    // its reason against OUT.
    if (const FileWriteResult r = WritePlotHpglFile(opt.output, *plot, opt.pageEnd, params.m_dRadius); !r) {
        prompt.setContext(opt.output);
        prompt.MessageText(r.reason);
        return kExitFileError;
    }
    return kExitOk;
}

}  // namespace

void AddCommand_export(CLI::App& app, int& exitCode) {
    // The options are shared so that the callback keeps them alive after this function returns.
    // CLI11 writes into them during parsing.
    auto opt = std::make_shared<ExportOptions>();
    CLI::App* cmd =
        app.add_subcommand("export", "Write the plot that opening IN gives as HPGL (the form of Save)");
    cmd->add_option("IN", opt->input, "Plot file (HPGL; any extension)")->required();
    cmd->add_option("OUT", opt->output, "HPGL file to create or replace")->required();
    cmd->add_flag("--page-end", opt->pageEnd, "End with a page advance (SP0;PG;)");
    CLI::Option* side =
        cmd->add_option("--comp-side", opt->compSide,
                        "Mark every knife element (pen neither 0 nor 1) for a knife radius offset: "
                        "1 right of its drawing direction, 2 left")
            ->check(CLI::IsMember({1, 2}));
    // --radius is accepted only together with --comp-side.
    cmd->add_option("--radius", opt->radius,
                    "Knife radius in whole millimetres (0..3) instead of the setting")
        ->check(CLI::Range(0, 3))
        ->needs(side);
    cmd->callback([opt, &exitCode] { exitCode = RunExport(*opt); });
}

}  // namespace vantorel::cli
