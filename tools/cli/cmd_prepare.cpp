// vantorel-cli prepare IN OUT: the preparation an operator does in the editor before a
// plot is queued, for batch work: contour recognition, the knife radius offset (chosen
// automatically, or a side for the knife elements of given pens), then OUT written as
// Save writes it (offsets applied).

#include <cmath>
#include <iostream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "cli_command.h"
#include "cli_environment.h"
#include "cli_plot_input.h"
#include "edit/radius_offset.h"
#include "output/hpgl_writer.h"
#include "plot/contour_recognition.h"

namespace vantorel::cli {

namespace {

// Runs the editor's preparation steps on a plot without the editor and writes the result as HPGL.
// RunPrepare checks the pen list and the radius before opening IN. It can then run
// RecognizeContours and print how many outer contours it returns. Next it either lets
// AutoCompensate choose the offset side of the knife elements, or marks the listed pens with the
// given side, and prints how many elements carry a side. OUT is written without a page end, with
// the radius in effect.
struct PrepareOptions {
    std::string input;
    std::string output;
    bool recognize = false;
    bool autoCompensate = false;
    std::optional<double> radius;
    std::optional<int> side;
    std::vector<int> pens;
};

/// Marks the knife elements whose pen is listed with `side`; the number marked.
int MarkPens(CPlotData& plot, const std::set<int>& pens, int side) {
    // An element is marked only if IsKnifeElement accepts it and its pen is in the list. A listed
    // pen with no elements marks nothing and is not reported.
    int marked = 0;
    for (CMNPolyline& e : plot.m_List) {
        if (IsKnifeElement(e) && pens.contains(e.m_nPenNo)) {
            e.m_nCompSide = side;
            ++marked;
        }
    }
    return marked;
}

int RunPrepare(const PrepareOptions& opt) {
    const CliEnvironment env = CliEnvironment::Load();
    ParameterSet params = env.params;
    StderrPrompt prompt;
    for (int pen : opt.pens) {
        // This is checked before the file is opened, so a bad --pens ends with a usage exit and
        // nothing is read.
        if (pen == 0 || pen == 1) {
            prompt.MessageText("--pens " + std::to_string(pen) +
                               ": pens 0 (frame) and 1 (drawing lines) never get a knife radius offset");
            return kExitUsage;
        }
    }
    if (opt.radius) {
        // As the radius field of the dialog: 0 to 3.0 millimetres, stored truncated.
        const std::optional<int> radius = RadiusFromField(*opt.radius);
        if (!radius) {
            prompt.MessageText("--radius must lie between 0 and 3 millimetres");
            return kExitUsage;
        }
        params.m_dRadius = *radius;
    }
    std::optional<CPlotData> plot = OpenPlotFile(opt.input, env, params, prompt);
    if (!plot) {
        return kExitFileError;
    }
    // Recognition runs first, so the offset works on the plot as recognition left it.
    if (opt.recognize) {
        std::cout << "outer contours\t" << RecognizeContours(*plot).size() << '\n';
    }
    if (opt.autoCompensate) {
        // AutoCompensate takes the radius in plot units, that is, whole millimetres times
        // kUnitsPerMM.
        AutoCompensate(*plot, params.m_dRadius * kUnitsPerMM);
        int marked = 0;
        // The count includes every element that has a side afterwards, including any that were
        // already marked in the file.
        for (const CMNPolyline& e : plot->m_List) {
            marked += e.m_nCompSide != 0 ? 1 : 0;
        }
        std::cout << "marked\t" << marked << '\n';
    } else if (opt.side) {
        const std::set<int> pens(opt.pens.begin(), opt.pens.end());
        std::cout << "marked\t" << MarkPens(*plot, pens, *opt.side) << '\n';
    }
    // No page end is written, and the file gets the radius as set or overridden.
    if (const FileWriteResult r = WritePlotHpglFile(opt.output, *plot, false, params.m_dRadius); !r) {
        prompt.setContext(opt.output);
        prompt.MessageText(r.reason);
        return kExitFileError;
    }
    return kExitOk;
}

}  // namespace

void AddCommand_prepare(CLI::App& app, int& exitCode) {
    auto opt = std::make_shared<PrepareOptions>();
    CLI::App* cmd = app.add_subcommand(
        "prepare", "Prepare IN for cutting (contours, knife radius offset) and write it to OUT as Save does");
    cmd->add_option("IN", opt->input, "Plot file (HPGL, packed plot or a .bmp picture)")->required();
    cmd->add_option("OUT", opt->output, "HPGL file to create or replace")->required();
    cmd->add_flag(
        "--recognize-contours", opt->recognize,
        "Outer closed contours become cutting lines (pen 4), everything else drawing lines (pen 1)");
    CLI::Option* autoOpt = cmd->add_flag(
        "--auto-compensate", opt->autoCompensate,
        "Knife radius offset on every knife element: outer contours outward, holes and open lines inward");
    cmd->add_option("--radius", opt->radius,
                    "Knife radius in millimetres, 0 to 3 (truncated), instead of the setting");
    CLI::Option* sideOpt =
        cmd->add_option("--side", opt->side,
                        "Mark the knife elements of --pens: 1 right of the drawing direction, 2 left")
            ->check(CLI::IsMember({1, 2}));
    CLI::Option* pensOpt =
        cmd->add_option("--pens", opt->pens, "Pen numbers for --side, comma separated (e.g. 3,4)")
            ->delimiter(',');
    // --side and --pens require each other, so a side always comes with a pen list and a pen list
    // always with a side.
    sideOpt->needs(pensOpt);
    pensOpt->needs(sideOpt);
    autoOpt->excludes(sideOpt);
    cmd->callback([opt, &exitCode] { exitCode = RunPrepare(*opt); });
}

}  // namespace vantorel::cli
