#pragma once
// Turns glyph strokes into the shape byte code of the stroke font files.

#include <cstdint>
#include <optional>
#include <vector>

namespace vantorel::fontgen {

/// A point in glyph units, y up, (0, 0) the pen start at the bottom left of the cell.
struct GlyphPoint {
    int x = 0;
    int y = 0;
    friend bool operator==(const GlyphPoint&, const GlyphPoint&) = default;
};

/// One glyph: pen-down polylines and the pen advance along the line.
struct StrokeGlyph {
    std::vector<std::vector<GlyphPoint>> strokes;
    int advance = 0;  ///< glyph units along +x
};

/// Encodes a glyph: pen up, for every stroke a pen-up move to its first point and
/// pen-down displacements through the rest, then a pen-up move to (advance, 0), so
/// that the pen ends where the next character starts. Uses one-byte vectors where a
/// step is exact in every scale (full directions, and half directions of even
/// length), code 9 runs for two or more other steps, code 8 for a single one.
/// Empty when the program would not fit the 16-bit length of the index.
std::optional<std::vector<uint8_t>> EncodeGlyph(const StrokeGlyph& glyph);

}  // namespace vantorel::fontgen
