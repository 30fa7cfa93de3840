/*
 * Reads Hershey .jhf text into stroke glyphs. ParseHersheyGlyph decodes one line. ReadHersheyFont
 * applies it to every non-empty line and gives up with an error naming the first line it cannot
 * parse.
 */
#include "hershey.h"

#include <fstream>

namespace vantorel::fontgen {

std::optional<StrokeGlyph> ParseHersheyGlyph(const std::string& line) {
    // Columns: 0-4 glyph number, 5-7 vertex count (including the bearing pair),
    // then pairs of characters, each coordinate being its offset from 'R'.
    if (line.size() < 10) {
        return std::nullopt;
    }
    int count = 0;
    try {
        // std::stoi skips the leading spaces of a right-aligned count.
        count = std::stoi(line.substr(5, 3));
    } catch (...) {
        return std::nullopt;
    }
    // count pairs start at column 8, so the last pair ends at index 7 + 2*count. For example,
    // count 9 needs at least 26 characters.
    if (count < 1 || line.size() < 8 + 2 * static_cast<size_t>(count)) {
        return std::nullopt;
    }
    // The first pair holds the left and right bearings, not a vertex.
    const int left = line[8] - 'R';
    const int right = line[9] - 'R';
    StrokeGlyph glyph;
    glyph.advance = right - left;
    std::vector<GlyphPoint> stroke;
    for (int i = 1; i < count; ++i) {
        const char cx = line[8 + 2 * i];
        const char cy = line[9 + 2 * i];
        // The pair " R" lifts the pen, ending the current stroke.
        if (cx == ' ' && cy == 'R') {
            if (!stroke.empty()) {
                glyph.strokes.push_back(std::move(stroke));
                stroke.clear();
            }
            continue;
        }
        // Shifts x so the left bearing is 0, and flips y so the base line is 0. For example, cy =
        // 'R'+9 gives y = 0, and cy = 'R'-12 gives y = 21.
        stroke.push_back({(cx - 'R') - left, kHersheyBaseLine - (cy - 'R')});
    }
    if (!stroke.empty()) {
        glyph.strokes.push_back(std::move(stroke));
    }
    return glyph;
}

std::vector<StrokeGlyph> ReadHersheyFont(const std::filesystem::path& path, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot open " + path.string();
        return {};
    }
    std::vector<StrokeGlyph> glyphs;
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        // Drops a trailing CR so files with CRLF line ends parse too.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.empty()) {
            continue;
        }
        std::optional<StrokeGlyph> glyph = ParseHersheyGlyph(line);
        if (!glyph) {
            error = path.string() + ": malformed glyph on line " + std::to_string(lineNo);
            return {};
        }
        glyphs.push_back(std::move(*glyph));
    }
    return glyphs;
}

}  // namespace vantorel::fontgen
