// vantorel-cli jobfiles IN --out DIR: the job files (Hidpt.chv, Cutpt.chv) that a job of
// the opened plot writes before it sends anything, and what it would send.

#include <nlohmann/json.hpp>

#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <system_error>

#include "cli_command.h"
#include "cli_environment.h"
#include "cli_plot_input.h"
#include "output/job_files.h"

namespace vantorel::cli {

namespace {

// Writes the job files that a job of the opened plot would write into a chosen folder, then prints
// what the job would send as one JSON line. RunJobFiles loads the settings and lays the
// command-line overrides over a copy with ApplyOverrides. It then opens IN, keeps only the pieces
// on the sheet for sheet machines, and passes the plot and its bounding rectangle to
// PrepareJobOutput. The resulting PreparedJob lists the files written, the sends in order and the
// follow-up, which FollowUpName turns into a short word.
struct JobFilesOptions {
    std::string input;
    std::string outDir;
    std::optional<int> machineType;
    std::optional<int> compensation;
    std::optional<int> cutDown;
    std::optional<int> cutUp;
    std::optional<int> angleRadius;
    std::optional<int> knifeAngle;
    std::optional<int> sendByPen;
    std::optional<int> pen;
    std::optional<int> cut;
    // These two have no setting to fall back to, so their defaults are the vibrating knife and no
    // start offset.
    int knifeKind = kKnifeVibrating;
    int startOffset = 0;
};

// Copies onto params only the options that were given. The 0/1 options become booleans by
// comparison with 0, so --pen 0 turns drawing off and --pen 1 turns it on.
void ApplyOverrides(const JobFilesOptions& opt, ParameterSet& params) {
    if (opt.machineType) {
        params.g_nMachineType = *opt.machineType;
    }
    if (opt.compensation) {
        params.g_bCompensation = *opt.compensation != 0;
    }
    if (opt.cutDown) {
        params.g_nCutDownRadius = *opt.cutDown;
    }
    if (opt.cutUp) {
        params.g_nCutUpRadius = *opt.cutUp;
    }
    if (opt.angleRadius) {
        params.g_nAngleRadius = *opt.angleRadius;
    }
    if (opt.knifeAngle) {
        params.g_nKnifeAngle = *opt.knifeAngle;
    }
    if (opt.sendByPen) {
        params.g_bSendByPenNo = *opt.sendByPen != 0;
    }
    if (opt.pen) {
        params.g_bPen = *opt.pen != 0;
    }
    if (opt.cut) {
        params.g_bCut = *opt.cut != 0;
    }
}

// Gives the word printed under "then". None, and any value outside the three named cases, print
// "none".
const char* FollowUpName(JobFollowUp f) {
    switch (f) {
        case JobFollowUp::RasterPrint:
            return "raster";
        case JobFollowUp::StatusWait:
            return "status";
        case JobFollowUp::EndAtOnce:
            return "end";
        case JobFollowUp::None:
            break;
    }
    return "none";
}

int RunJobFiles(const JobFilesOptions& opt) {
    const CliEnvironment env = CliEnvironment::Load();
    ParameterSet params = env.params;
    // The overrides are applied before the plot is opened, so OpenPlotFile and the sheet check
    // already see, for example, an overridden machine type.
    ApplyOverrides(opt, params);
    StderrPrompt prompt;
    std::optional<CPlotData> opened = OpenPlotFile(opt.input, env, params, prompt);
    if (!opened) {
        return kExitFileError;
    }
    // On a sheet machine only the pieces on the sheet are kept. Otherwise the opened plot is moved
    // over whole.
    CPlotData plot = IsSheetMachine(params.g_nMachineType) ? PiecesOnSheet(*opened) : std::move(*opened);
    if (IsSheetMachine(params.g_nMachineType) && plot.m_List.empty()) {
        prompt.MessageText("nothing lies on the sheet (paper " + std::to_string(params.g_nPaperLength) +
                           " x " + std::to_string(params.g_nPaperWidth) + " mm): no job");
        return kExitFileError;
    }
    std::error_code ec;
    // ec is not checked here. Only the result of the file writes below decides failure.
    std::filesystem::create_directories(opt.outDir, ec);
    const std::filesystem::path dir(opt.outDir);
    // The bound is taken from the plot as kept, which on a sheet machine is only the pieces on the
    // sheet.
    CRect bound = GetPlotRect(plot);
    const PreparedJob job = PrepareJobOutput(params.g_nMachineType, params, opt.knifeKind, plot, bound,
                                             opt.startOffset, {dir / "Hidpt.chv", dir / "Cutpt.chv"});
    // A failed write names the file it failed on.
    if (!job.files) {
        prompt.setContext(job.files.path.string());
        prompt.MessageText(job.files.reason);
        return kExitFileError;
    }
    // ordered_json keeps the keys in the order they are set. Only file names are printed, without
    // the folder.
    nlohmann::ordered_json out;
    out["written"] = nlohmann::json::array();
    for (const auto& file : job.written) {
        out["written"].push_back(file.filename().string());
    }
    out["sends"] = nlohmann::json::array();
    for (const JobFileSend& send : job.sends) {
        out["sends"].push_back({{"file", send.file.filename().string()}, {"kind", send.kind}});
    }
    out["then"] = FollowUpName(job.followUp);
    out["rasterWithLength"] = job.rasterWithLength;
    std::cout << out.dump() << '\n';
    return kExitOk;
}

}  // namespace

void AddCommand_jobfiles(CLI::App& app, int& exitCode) {
    auto opt = std::make_shared<JobFilesOptions>();
    CLI::App* cmd = app.add_subcommand(
        "jobfiles",
        "Write the job files a job of IN writes (Hidpt.chv, Cutpt.chv) into DIR and print what it sends");
    cmd->add_option("IN", opt->input, "Plot file (HPGL; any extension)")->required();
    cmd->add_option("--out", opt->outDir, "Folder for Hidpt.chv and Cutpt.chv (created when missing)")
        ->required();
    cmd->add_option("--machine-type", opt->machineType, "Machine type 0..8 instead of the setting")
        ->check(CLI::Range(0, 8));
    // One 0/1 check is shared by every option that stands for an on/off setting.
    const auto flag = CLI::IsMember({0, 1});
    cmd->add_option("--compensation", opt->compensation, "Corner compensation on output (g_bCompensation)")
        ->check(flag);
    cmd->add_option("--cut-down", opt->cutDown, "Start overcut in plot units; negative shortens");
    cmd->add_option("--cut-up", opt->cutUp, "End overcut in plot units; negative shortens");
    cmd->add_option("--angle-radius", opt->angleRadius, "Corner swivel radius in plot units; 0 for none");
    cmd->add_option("--knife-angle", opt->knifeAngle, "Lift angle in degrees (machine type 6)");
    cmd->add_option("--send-by-pen", opt->sendByPen, "Order the files by pen number (machine type 5)")
        ->check(flag);
    cmd->add_option("--pen", opt->pen, "Drawing (g_bPen)")->check(flag);
    cmd->add_option("--cut", opt->cut, "Cutting (g_bCut)")->check(flag);
    cmd->add_option("--knife-kind", opt->knifeKind, "Knife of the 3-in-1 machine: 0 vibrating, 1 round")
        ->check(flag);
    cmd->add_option("--start-offset", opt->startOffset, "Start the job this many plot units along x");
    cmd->callback([opt, &exitCode] { exitCode = RunJobFiles(*opt); });
}

}  // namespace vantorel::cli
