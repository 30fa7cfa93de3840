// vantorel-cli segment IN --out DIR --page-length MM: the piece files that adding the
// opened plot to the queue writes with page segmentation, one line per piece.

#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <system_error>

#include "cli_command.h"
#include "cli_environment.h"
#include "cli_plot_input.h"
#include "output/hpgl_writer.h"
#include "output/segmentation.h"

namespace vantorel::cli {

namespace {

// Raw options filled by the parser in AddCommand_segment. `type` stays empty unless `--type` was
// given; the check there limits it to "cutoff" or "whole".
struct SegmentCliOptions {
    std::string input;
    std::string outDir;
    int pageLength = 0;
    std::optional<std::string> type;
};

// Prints one tab-separated line: file name, segment length in millimetres, then left, top, right,
// bottom joined by commas. The plot that is queued whole is printed with length 0.
void PrintPiece(const std::string& name, int lengthMM, const CRect& r) {
    std::cout << name << '\t' << lengthMM << '\t' << r.left << ',' << r.top << ',' << r.right << ','
              << r.bottom << '\n';
}

int RunSegment(const SegmentCliOptions& opt) {
    const CliEnvironment env = CliEnvironment::Load();
    const ParameterSet& params = env.params;
    // The settings' segment type applies unless `--type` overrides it. The override maps "whole"
    // to 1 and "cutoff" to 0.
    int type = params.g_nSegmentType;
    if (opt.type) {
        type = *opt.type == "whole" ? 1 : 0;
    }
    StderrPrompt prompt;
    // Only types 0 and 1 lead to a segmenter below, so any other value from the settings ends here
    // as a usage error.
    if (type != 0 && type != 1) {
        prompt.MessageText("segment type " + std::to_string(type) +
                           " of the settings queues nothing; use --type");
        return kExitUsage;
    }
    std::optional<CPlotData> opened = OpenPlotFile(opt.input, env, params, prompt);
    if (!opened) {
        return kExitFileError;
    }
    // On a sheet machine only what PiecesOnSheet returns is segmented. An empty result stops the
    // command before any folder or file is made.
    CPlotData plot = IsSheetMachine(params.g_nMachineType) ? PiecesOnSheet(*opened) : std::move(*opened);
    if (IsSheetMachine(params.g_nMachineType) && plot.m_List.empty()) {
        prompt.MessageText("nothing lies on the sheet: nothing would be queued");
        return kExitFileError;
    }
    std::error_code ec;
    // Passing the error code keeps create_directories from throwing. A folder that already exists
    // is not an error.
    std::filesystem::create_directories(opt.outDir, ec);
    const SegmentOptions options{opt.pageLength, opt.outDir, params.m_dRadius, false};
    const std::string name = std::filesystem::path(opt.input).filename().string();
    // Type 1 selects SegmentWhole and type 0 selects SegmentCutOff. Both name their pieces from
    // the input's file name, stripped of its folder.
    const SegmentResult result =
        type == 1 ? SegmentWhole(plot, name, options) : SegmentCutOff(plot, name, options);
    // When the segmenter did not split the plot, the one file is written here into the piece
    // folder under the input's own name.
    if (!result.segmented) {
        // Queued whole: the queue writes the plot under its own name.
        const FileWriteResult r =
            WritePlotHpglFile(options.pieceFolder / name, plot, false, params.m_dRadius);
        if (!r) {
            prompt.setContext(r.path.string());
            prompt.MessageText(r.reason);
            return kExitFileError;
        }
        PrintPiece(name, 0, GetPlotRect(plot));
        return kExitOk;
    }
    // A failed piece write sets the file-error exit code. The loop still goes on, so every piece
    // gets its line whether or not its file was written.
    int exitCode = kExitOk;
    for (const PlotPiece& piece : result.pieces) {
        if (!piece.file) {
            prompt.setContext(piece.file.path.string());
            prompt.MessageText(piece.file.reason);
            exitCode = kExitFileError;
        }
        PrintPiece(piece.fileName, piece.segmentLengthMM, piece.bound);
    }
    return exitCode;
}

}  // namespace

void AddCommand_segment(CLI::App& app, int& exitCode) {
    auto opt = std::make_shared<SegmentCliOptions>();
    CLI::App* cmd = app.add_subcommand(
        "segment",
        "Write the page pieces that queuing IN writes into DIR; print name, length (mm) and rectangle");
    cmd->add_option("IN", opt->input, "Plot file (HPGL; any extension)")->required();
    cmd->add_option("--out", opt->outDir, "Folder for the piece files (created when missing)")->required();
    cmd->add_option("--page-length", opt->pageLength, "Page length in millimetres; 0 queues the plot whole")
        ->required()
        ->check(CLI::NonNegativeNumber);
    cmd->add_option("--type", opt->type, "cutoff or whole instead of the setting")
        ->check(CLI::IsMember({"cutoff", "whole"}));
    cmd->callback([opt, &exitCode] { exitCode = RunSegment(*opt); });
}

}  // namespace vantorel::cli
