// vantorel-cli pack IN.plt OUT: an HPGL file (moves, draws, pens, labels, circles,
// pages) and optional pictures as a packed plot file.

#include <QImage>

#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "cli_command.h"
#include "cli_environment.h"
#include "plot/hpgl_reader.h"
#include "plot/monochrome.h"
#include "plot/packed_plot.h"
#include "plot/zip_member.h"

namespace vantorel::cli {

namespace {

// Converts an HPGL file into a packed plot file, with any pictures placed on it. RunPack parses
// every --image placement first, so a bad one ends with a usage exit before any file is read. It
// then refuses input that is already packed, reads the HPGL with labels drawn as strokes, and
// passes its paths to a PackedRecordWriter. An optional page break follows, then one record per
// picture from AddPicture. Finally the writer's records are packed and written to OUT in one
// piece.
struct PackOptions {
    std::string input;
    std::string output;
    std::vector<std::string> images;
    bool newPage = false;
};

/// A picture placement: FILE@X,Y,W[,H] in millimetres, X and Y the top left corner.
/// Without H the picture keeps its proportions.
struct ImagePlacement {
    std::string file;
    double x = 0, y = 0, w = 0, h = 0;  ///< h = 0: from the proportions
};

bool ParsePlacement(const std::string& spec, ImagePlacement& out, std::string& error) {
    // The last '@' splits the file from the numbers, so a file name may itself contain '@'. An '@'
    // at position 0 leaves no file name and is rejected.
    const size_t at = spec.rfind('@');
    if (at == std::string::npos || at == 0) {
        error = "expected FILE@X,Y,W[,H] (millimetres)";
        return false;
    }
    out.file = spec.substr(0, at);
    std::vector<double> numbers;
    size_t pos = at + 1;
    // Each pass takes the text up to the next comma or the end of the string. After the last part,
    // pos is one past the size, which ends the loop. A trailing comma therefore leaves an empty
    // last part, which fails as not a number.
    while (pos <= spec.size()) {
        const size_t comma = std::min(spec.find(',', pos), spec.size());
        const std::string part = spec.substr(pos, comma - pos);
        size_t used = 0;
        double v = 0;
        try {
            v = std::stod(part, &used);
        } catch (...) {
            used = 0;
        }
        // The whole part must be a number: for "12mm", stod reads 2 of 4 characters, so it fails.
        // Values that are not finite, or beyond 1e6 mm either way, are refused.
        if (used == 0 || used != part.size() || !std::isfinite(v) || std::fabs(v) > 1e6) {
            error = "\"" + part + "\" is not a number of millimetres";
            return false;
        }
        numbers.push_back(v);
        pos = comma + 1;
    }
    // Three numbers give X, Y and W, and a fourth gives H. W and H must be above zero. For
    // example, "logo.png@10,20,50" places a picture 50 mm wide with its height taken from its
    // proportions.
    if (numbers.size() < 3 || numbers.size() > 4 || numbers[2] <= 0 ||
        (numbers.size() == 4 && numbers[3] <= 0)) {
        error = "expected FILE@X,Y,W[,H] with a positive width and height";
        return false;
    }
    out.x = numbers[0];
    out.y = numbers[1];
    out.w = numbers[2];
    out.h = numbers.size() == 4 ? numbers[3] : 0.0;
    return true;
}

// Rounds to the nearest plot unit, with halves going away from zero.
int32_t Units(double mm) {
    return static_cast<int32_t>(std::lround(mm * kUnitsPerMM));
}

/// Adds one picture record: the picture as 32-bit B, G, R, A rows in a deflated
/// archive, placed at its corners in plot units.
bool AddPicture(PackedRecordWriter& writer, const ImagePlacement& place, StderrPrompt& prompt) {
    // The context is set first, so every message below names the picture file.
    prompt.setContext(place.file);
    QImage source;
    if (!source.load(QString::fromStdString(place.file)) || source.isNull()) {
        prompt.MessageText("cannot be read as a picture (PNG or BMP)");
        return false;
    }
    // Converting to 32-bit ARGB lets each scanline be read as QRgb values whatever format the
    // source had.
    const QImage argb = source.convertToFormat(QImage::Format_ARGB32);
    const int w = argb.width();
    const int h = argb.height();
    // Widening to 64 bits keeps w × h from overflowing int before the limit check.
    if (int64_t{w} * h > kMaxMonochromePixels) {
        prompt.MessageText("picture too large");
        return false;
    }
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * 4 * h);
    for (int y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        // Rows are packed without padding: row y starts at byte y × w × 4, which matches the
        // stride of w × 4 set below.
        uint8_t* out = pixels.data() + static_cast<size_t>(y) * w * 4;
        for (int x = 0; x < w; ++x) {
            out[4 * x] = static_cast<uint8_t>(qBlue(line[x]));
            out[4 * x + 1] = static_cast<uint8_t>(qGreen(line[x]));
            out[4 * x + 2] = static_cast<uint8_t>(qRed(line[x]));
            out[4 * x + 3] = static_cast<uint8_t>(qAlpha(line[x]));
        }
    }
    std::string error;
    const auto archive = ZipSingleMember(pixels, "pixels", true, &error);
    if (!archive) {
        prompt.MessageText("cannot be compressed: " + error);
        return false;
    }
    // Without H, the height follows the pixel ratio. A 200 × 100 picture placed 50 mm wide becomes
    // 50 × 100 / 200 = 25 mm high.
    const double heightMM = place.h > 0 ? place.h : place.w * h / w;
    const int32_t left = Units(place.x);
    const int32_t top = Units(place.y);
    const int32_t right = Units(place.x + place.w);
    const int32_t bottom = Units(place.y + heightMM);
    PackedPicture pic;
    // The corners go bottom-left, top-left, bottom-right, top-right, where bottom is Y plus the
    // height and right is X plus the width.
    pic.corners = {CPoint{left, bottom}, CPoint{left, top}, CPoint{right, bottom}, CPoint{right, top}};
    pic.color1 = 0;  // no colour made transparent; alpha still lays the picture on white
    pic.color2 = 0x00FFFFFF;
    pic.width = w;
    pic.height = h;
    pic.stride = w * 4;
    pic.format = kFormat32bppARGB;
    writer.Picture(pic, *archive);
    return true;
}

int RunPack(const PackOptions& opt) {
    StderrPrompt prompt;
    std::vector<ImagePlacement> placements;
    for (const std::string& spec : opt.images) {
        ImagePlacement p;
        std::string error;
        if (!ParsePlacement(spec, p, error)) {
            prompt.setContext("--image " + spec);
            prompt.MessageText(error);
            return kExitUsage;
        }
        placements.push_back(p);
    }
    prompt.setContext(opt.input);
    // A packed input is refused instead of being read as HPGL.
    if (IsPackedPlotFile(opt.input)) {
        prompt.MessageText("is already a packed plot file");
        return kExitFileError;
    }

    // Labels always become strokes (the reader's own stroke fonts): the record stream
    // has no text. Circles become strokes when written.
    CImportHPGL reader;
    reader.setDrawLabels(true);
    CPlotData plot;
    if (!reader.ReadHPGL(opt.input, plot, prompt)) {
        return kExitFileError;
    }

    PackedRecordWriter writer;
    writer.Paths(plot);
    // The page break is written only when there are pictures to put on the new page.
    if (opt.newPage && !placements.empty()) {
        writer.NewPage();
    }
    for (const ImagePlacement& p : placements) {
        if (!AddPicture(writer, p, prompt)) {
            return kExitFileError;
        }
    }

    // The whole stream is packed in memory and then written. A failed open or write shows in the
    // stream state after close.
    const std::string packed = PackPlotData(writer.data());
    std::ofstream out(opt.output, std::ios::binary | std::ios::trunc);
    out.write(packed.data(), static_cast<std::streamsize>(packed.size()));
    out.close();
    if (!out) {
        prompt.setContext(opt.output);
        prompt.MessageText("cannot be written");
        return kExitFileError;
    }
    return kExitOk;
}

}  // namespace

void AddCommand_pack(CLI::App& app, int& exitCode) {
    auto opt = std::make_shared<PackOptions>();
    CLI::App* cmd = app.add_subcommand("pack", "Write an HPGL file (and pictures) as a packed plot file");
    cmd->add_option("IN", opt->input,
                    "HPGL file: moves, draws, pens, labels and circles (written as strokes), pages")
        ->required();
    cmd->add_option("OUT", opt->output, "Packed plot file to write")->required();
    cmd->add_option(
           "--image", opt->images,
           "Picture FILE@X,Y,W[,H]: a PNG or BMP placed with its top left corner at X,Y and W (and H) "
           "millimetres large; repeatable")
        ->expected(1)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    cmd->add_flag("--new-page", opt->newPage,
                  "Put the pictures on a new page: their X is counted from the right edge of the drawing");
    cmd->callback([opt, &exitCode] { exitCode = RunPack(*opt); });
}

}  // namespace vantorel::cli
