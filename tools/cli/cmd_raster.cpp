// vantorel-cli raster IN --out DIR: the coded swaths an inkjet print of the opened plot
// sends to the machine (swath-NNN.bin), the job's raster geometry (raster.json) and the
// whole print decoded back from those swaths (raster.png).

#include <QImage>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <span>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "cli_command.h"
#include "cli_environment.h"
#include "cli_plot_input.h"
#include "link/swath_decode.h"
#include "output/job_files.h"
#include "output/raster_producer.h"

namespace vantorel::cli {

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

struct RasterOptions {
    std::string input;
    std::string outDir;
    std::optional<int> lineWidth;
    std::optional<int> lineType;
    std::optional<double> xError;
    std::optional<double> yError;
};

std::string SwathFileName(int s) {
    char name[32];
    std::snprintf(name, sizeof name, "swath-%03d.bin", s);
    return name;
}

bool WriteBytes(const fs::path& path, std::span<const std::uint8_t> bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out.flush());
}

/// The print decoded back from the coded swaths, ink black on white: 16 dots for every
/// column group of every swath, R rows.
QImage BlankPrint(const RasterGeometry& g) {
    int columns = 0;
    for (int s = 0; s < g.S; ++s) {
        columns += 16 * g.columnGroups(s);
    }
    if (columns == 0 || g.R == 0) {
        return QImage();  // nothing to print: no picture
    }
    QImage image(columns, g.R, QImage::Format_Mono);
    if (!image.isNull()) {
        image.setColorTable({0xFFFFFFFFu, 0xFF000000u});  // bit 1 = ink = black
        image.fill(0);
    }
    return image;
}

/// Decodes coded swath `s` with the simulator's decoder and puts it in its place in
/// `print`. False when it does not decode to the swath's column groups.
bool PlaceDecodedSwath(std::span<const std::uint8_t> coded, const RasterGeometry& g, int s, QImage& print) {
    const DecodedSwath d = DecodeSwath(coded, static_cast<std::uint32_t>(g.B), g.transferBytes(s));
    if (d.error != SwathDecodeError::None || d.groups != static_cast<std::size_t>(g.columnGroups(s)) ||
        d.raster.rows != static_cast<std::size_t>(g.R)) {
        return false;
    }
    if (print.isNull() || d.raster.rowBytes == 0) {
        return true;
    }
    const std::size_t left = std::size_t{kSwathRowBytes} * static_cast<std::size_t>(s);
    for (std::size_t r = 0; r < d.raster.rows; ++r) {
        std::copy_n(d.raster.bits.begin() + static_cast<std::ptrdiff_t>(r * d.raster.rowBytes), d.raster.rowBytes,
                    print.scanLine(static_cast<int>(r)) + left);
    }
    return true;
}

/// Takes the coded swaths as the producer hands them over, in the sender's place:
/// each one is written to `dir` and decoded into `print`; `codedLengths` gets their
/// lengths. False on failure (reported through `prompt`).
bool ProduceSwaths(const RasterJob& job, const RasterGeometry& g, const fs::path& dir, InkCounters& ink,
                   QImage& print, std::vector<std::size_t>& codedLengths, StderrPrompt& prompt) {
    SwathBufferPair pair;
    std::atomic<int> state{0};
    std::atomic<bool> cancel{false};
    int result = 0;
    std::thread producer([&] { result = RasterPrintThread(job, pair, state, ink, cancel); });
    bool failed = false;
    for (int s = 0; s < g.S && !failed; ++s) {
        while (!pair.senderBufferFull()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (state.load() == kJobStateProducerStopped) {
            prompt.MessageText("the raster of this plot is too large to be allocated");
            failed = true;
            break;
        }
        const std::span<const std::uint8_t> coded = pair.senderSwath();
        codedLengths.push_back(coded.size());
        if (!WriteBytes(dir / SwathFileName(s), coded)) {
            prompt.MessageText("cannot write " + (dir / SwathFileName(s)).string());
            failed = true;
        } else if (!PlaceDecodedSwath(coded, g, s, print)) {
            prompt.MessageText("swath " + std::to_string(s) + " does not decode to its column groups");
            failed = true;
        }
        pair.releaseSenderBuffer();
    }
    if (failed) {
        cancel.store(true);
    }
    producer.join();
    return !failed && result == 1;
}

int RunRaster(const RasterOptions& opt) {
    CliEnvironment env = CliEnvironment::Load();
    ParameterSet& params = env.params;
    // The measured lengths of the paper type in use, as the program takes them at
    // start (a file without them gives 0, which the correction treats as 1000).
    std::error_code exists;
    if (fs::is_regular_file(env.paths.g_strParaFile, exists)) {
        LoadPaperType(env.paths.g_strParaFile, params);
    }
    if (opt.lineWidth) {
        params.g_nLineWidth = *opt.lineWidth;
    }
    if (opt.lineType) {
        params.g_nLineType = *opt.lineType;
    }
    if (opt.xError) {
        params.PlotterXError = *opt.xError;
    }
    if (opt.yError) {
        params.PlotterYError = *opt.yError;
    }
    StderrPrompt prompt;
    std::optional<CPlotData> plot = OpenPlotFile(opt.input, env, params, prompt);
    if (!plot) {
        return kExitFileError;
    }
    RasterJob job;
    job.plot = IsSheetMachine(params.g_nMachineType) ? PiecesOnSheet(*plot) : std::move(*plot);
    if (IsSheetMachine(params.g_nMachineType) && job.plot.m_List.empty()) {
        prompt.MessageText("nothing lies on the sheet (paper " + std::to_string(params.g_nPaperLength) + " x " +
                           std::to_string(params.g_nPaperWidth) + " mm): no job");
        return kExitFileError;
    }
    // As the job runner does: an inkjet plotter, or drawing without cutting, prints
    // every line.
    if (params.g_nMachineType == 0 || (params.g_bPen && !params.g_bCut)) {
        SetAllPens(job.plot, 1);
    }
    job.bound = GetPlotRect(job.plot);
    job.settings = RasterSettings::From(params);
    job.heads = {0, 1};  // all ink on head 1: the debit counts the dots

    const fs::path dir(opt.outDir);
    std::error_code ec;
    fs::create_directories(dir, ec);
    prompt.setContext(opt.outDir);
    if (ec || !fs::is_directory(dir)) {
        prompt.MessageText("cannot create the folder");
        return kExitFileError;
    }
    const RasterGeometry g = ComputeRasterGeometry(job.bound, job.settings);
    QImage print = BlankPrint(g);
    if (print.isNull() && g.X > 0) {
        prompt.MessageText("the decoded print is too large for a picture");
        return kExitFileError;
    }
    InkCounters ink;
    std::vector<std::size_t> codedLengths;
    if (!ProduceSwaths(job, g, dir, ink, print, codedLengths, prompt)) {
        return kExitFileError;
    }

    Json info;
    info["X"] = g.X;
    info["Y"] = g.Y;
    info["B"] = g.B;
    info["R"] = g.R;
    info["S"] = g.S;
    info["lineWidth"] = g.lineWidth;
    info["lineType"] = g.lineType;
    info["xScale"] = g.xScale;
    info["yScale"] = g.yScale;
    info["inkDots"] = -ink[0] / kInkPerDot;  // D of the ink debit: inked dots times the line width
    Json list = Json::array();
    for (int s = 0; s < g.S; ++s) {
        list.push_back({{"file", SwathFileName(s)},
                        {"groups", g.columnGroups(s)},
                        {"codedLength", codedLengths[static_cast<std::size_t>(s)]}});
    }
    info["swaths"] = list;
    info["png"] = print.isNull() ? Json(nullptr) : Json("raster.png");
    std::ofstream json(dir / "raster.json", std::ios::trunc);
    json << info.dump(2) << '\n';
    if (!json.flush()) {
        prompt.MessageText("cannot write raster.json");
        return kExitFileError;
    }
    if (!print.isNull() && !print.save(QString::fromStdString((dir / "raster.png").string()), "PNG")) {
        prompt.MessageText("cannot write raster.png");
        return kExitFileError;
    }
    return kExitOk;
}

}  // namespace

void AddCommand_raster(CLI::App& app, int& exitCode) {
    auto opt = std::make_shared<RasterOptions>();
    CLI::App* cmd = app.add_subcommand("raster", "Write the coded inkjet swaths of IN, their geometry and the "
                                                 "print decoded back from them");
    cmd->add_option("IN", opt->input, "Plot file (HPGL; any extension)")->required();
    cmd->add_option("--out", opt->outDir, "Folder for swath-NNN.bin, raster.json and raster.png")->required();
    cmd->add_option("--line-width", opt->lineWidth, "Line width in dots instead of the setting")
        ->check(CLI::Range(1, 9));
    cmd->add_option("--line-type", opt->lineType,
                    "Line type instead of the setting: 0 solid, 1 dashes, 2 dots, 3 dash-dot, 4 dash-dot-dot")
        ->check(CLI::Range(0, 4));
    cmd->add_option("--x-error", opt->xError,
                    "Measured length in mm of a 1000 mm line along x instead of the paper type's "
                    "(PlotterXError; 0 for no correction)");
    cmd->add_option("--y-error", opt->yError,
                    "Measured length in mm of a 1000 mm line along y instead of the paper type's "
                    "(PlotterYError; 0 for no correction)");
    cmd->callback([opt, &exitCode] { exitCode = RunRaster(*opt); });
}

}  // namespace vantorel::cli
