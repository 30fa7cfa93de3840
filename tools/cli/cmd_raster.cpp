// vantorel-cli raster IN --out DIR [--png]: the coded swaths an inkjet print of the
// opened plot sends to the machine (swath-NNN.bin, each written as the job's producer
// hands it over), the job's raster geometry (raster.json) and, with --png, the whole
// print decoded back from those swaths (raster.png, written a strip of rows at a time).

#include <fcntl.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <cerrno>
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
#include "png_strip_writer.h"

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
    bool png = false;  ///< also write the print decoded back from the swaths
};

std::string SwathFileName(int s) {
    char name[32];
    std::snprintf(name, sizeof name, "swath-%03d.bin", s);
    return name;
}

/// Writes `bytes` as the whole content of `path`, straight from the swath buffer (a
/// coded swath is megabytes: no stream buffer in between).
bool WriteBytes(const fs::path& path, std::span<const std::uint8_t> bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return false;
    }
    const std::uint8_t* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, left);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            ::close(fd);
            return false;
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    return ::close(fd) == 0;
}

/// The decoded swaths of a print, in an unnamed file beside the output (removed when
/// closed): swath s is R rows of 2 × G(s) bytes, one after the other. The picture is
/// then written a strip of rows at a time, so that neither the decoded print nor the
/// picture is ever held whole.
class DecodedSwathFile {
public:
    ~DecodedSwathFile() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }

    bool open(const fs::path& dir) {
        m_fd = ::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
        if (m_fd < 0) {  // a file system without unnamed files: a named one, unlinked at once
            const fs::path name = dir / ".raster-decoded.tmp";
            m_fd = ::open(name.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0600);
            if (m_fd >= 0) {
                ::unlink(name.c_str());
            }
        }
        return m_fd >= 0;
    }

    bool append(const RasterRows& raster) {
        m_offsets.push_back(m_end);
        m_rowBytes.push_back(raster.rowBytes);
        return WriteAll(raster.bits.data(), raster.bits.size());
    }

    std::size_t rowBytes(std::size_t s) const { return m_rowBytes[s]; }

    /// Rows r0 .. r0 + count − 1 of swath s into `out` (`count` × rowBytes(s) bytes).
    bool readRows(std::size_t s, int r0, int count, std::uint8_t* out) const {
        std::size_t left = m_rowBytes[s] * static_cast<std::size_t>(count);
        auto at = static_cast<off_t>(m_offsets[s] + m_rowBytes[s] * static_cast<std::size_t>(r0));
        while (left > 0) {
            const ssize_t n = ::pread(m_fd, out, left, at);
            if (n <= 0) {
                return false;
            }
            out += n;
            at += n;
            left -= static_cast<std::size_t>(n);
        }
        return true;
    }

private:
    bool WriteAll(const std::uint8_t* data, std::size_t size) {
        while (size > 0) {
            const ssize_t n = ::pwrite(m_fd, data, size, static_cast<off_t>(m_end));
            if (n <= 0) {
                return false;
            }
            data += n;
            size -= static_cast<std::size_t>(n);
            m_end += static_cast<std::size_t>(n);
        }
        return true;
    }

    int m_fd = -1;
    std::size_t m_end = 0;
    std::vector<std::size_t> m_offsets;
    std::vector<std::size_t> m_rowBytes;
};

/// Rows of the picture written per strip.
constexpr int kPngStripRows = 64;

/// Writes the decoded print as raster.png, ink black on white: 16 dots for every
/// column group of every swath, R rows, a strip of rows at a time.
bool WritePrintPng(const DecodedSwathFile& decoded, const RasterGeometry& g, const fs::path& file,
                   std::string& error) {
    std::size_t rowBytes = 0;
    for (int s = 0; s < g.S; ++s) {
        rowBytes += decoded.rowBytes(static_cast<std::size_t>(s));
    }
    PngStripWriter png;
    if (!png.open(file, static_cast<std::uint32_t>(rowBytes * 8), static_cast<std::uint32_t>(g.R))) {
        error = png.error();
        return false;
    }
    std::vector<std::uint8_t> strip(rowBytes * kPngStripRows);
    std::vector<std::uint8_t> piece(std::size_t{kSwathRowBytes} * kPngStripRows);
    for (int r0 = 0; r0 < g.R; r0 += kPngStripRows) {
        const int count = std::min(kPngStripRows, g.R - r0);
        std::size_t left = 0;
        for (int s = 0; s < g.S; ++s) {
            const std::size_t bytes = decoded.rowBytes(static_cast<std::size_t>(s));
            if (bytes == 0) {
                continue;
            }
            if (!decoded.readRows(static_cast<std::size_t>(s), r0, count, piece.data())) {
                error = "cannot read back the decoded swaths";
                return false;
            }
            for (int r = 0; r < count; ++r) {
                std::copy_n(piece.data() + static_cast<std::size_t>(r) * bytes, bytes,
                            strip.data() + static_cast<std::size_t>(r) * rowBytes + left);
            }
            left += bytes;
        }
        if (!png.writeRows(strip.data(), static_cast<std::uint32_t>(count), rowBytes)) {
            error = png.error();
            return false;
        }
    }
    if (!png.finish()) {
        error = png.error();
        return false;
    }
    return true;
}

/// Takes the coded swaths as the producer hands them over, in the sender's place:
/// each one is written to `dir` at once and, when `decoded` is given, decoded into it;
/// `codedLengths` gets their lengths. False on failure (reported through `prompt`).
bool ProduceSwaths(const RasterJob& job, const RasterGeometry& g, const fs::path& dir, InkCounters& ink,
                   DecodedSwathFile* decoded, std::vector<std::size_t>& codedLengths, StderrPrompt& prompt) {
    SwathBufferPair pair;
    std::atomic<int> state{0};
    std::atomic<bool> cancel{false};
    int result = 0;
    std::thread producer([&] { result = RasterPrintThread(job, pair, state, ink, cancel); });
    bool failed = false;
    for (int s = 0; s < g.S && !failed; ++s) {
        // Nothing else to watch here: sleep until the producer hands the swath over.
        pair.waitForSenderBuffer();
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
        } else if (decoded != nullptr) {
            const DecodedSwath d = DecodeSwath(coded, static_cast<std::uint32_t>(g.B), g.transferBytes(s));
            if (d.error != SwathDecodeError::None ||
                d.groups != static_cast<std::size_t>(g.columnGroups(s)) ||
                d.raster.rows != static_cast<std::size_t>(g.R)) {
                prompt.MessageText("swath " + std::to_string(s) + " does not decode to its column groups");
                failed = true;
            } else if (!decoded->append(d.raster)) {
                prompt.MessageText("no room for the decoded print beside the swaths");
                failed = true;
            }
        }
        pair.releaseSenderBuffer();
    }
    if (failed) {
        cancel.store(true);
    }
    producer.join();
    if (!failed && result != 1) {  // stopped after this side had looked at its state
        prompt.MessageText("the raster of this plot is too large to be allocated");
        failed = true;
    }
    return !failed;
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
        prompt.MessageText("nothing lies on the sheet (paper " + std::to_string(params.g_nPaperLength) +
                           " x " + std::to_string(params.g_nPaperWidth) + " mm): no job");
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
    DecodedSwathFile decoded;
    if (opt.png && !decoded.open(dir)) {
        prompt.MessageText("cannot make room for the decoded print");
        return kExitFileError;
    }
    InkCounters ink;
    std::vector<std::size_t> codedLengths;
    if (!ProduceSwaths(job, g, dir, ink, opt.png ? &decoded : nullptr, codedLengths, prompt)) {
        return kExitFileError;
    }
    // A print without columns or rows has no picture.
    const bool picture = opt.png && g.X > 0 && g.R > 0;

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
    info["png"] = picture ? Json("raster.png") : Json(nullptr);
    std::ofstream json(dir / "raster.json", std::ios::trunc);
    json << info.dump(2) << '\n';
    if (!json.flush()) {
        prompt.MessageText("cannot write raster.json");
        return kExitFileError;
    }
    std::string error;
    if (picture && !WritePrintPng(decoded, g, dir / "raster.png", error)) {
        std::error_code removed;
        fs::remove(dir / "raster.png", removed);  // no half-written picture left behind
        prompt.MessageText("cannot write raster.png: " + error);
        return kExitFileError;
    }
    return kExitOk;
}

}  // namespace

void AddCommand_raster(CLI::App& app, int& exitCode) {
    auto opt = std::make_shared<RasterOptions>();
    CLI::App* cmd = app.add_subcommand("raster",
                                       "Write the coded inkjet swaths of IN and their geometry (and, "
                                       "with --png, the print decoded back from them)");
    cmd->add_option("IN", opt->input, "Plot file (HPGL; any extension)")->required();
    cmd->add_option("--out", opt->outDir, "Folder for swath-NNN.bin, raster.json (and raster.png)")
        ->required();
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
    cmd->add_flag("--png", opt->png,
                  "Also write raster.png, the print decoded back from the coded swaths (written a strip "
                  "of rows at a time)");
    cmd->callback([opt, &exitCode] { exitCode = RunRaster(*opt); });
}

}  // namespace vantorel::cli
