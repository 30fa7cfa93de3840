#pragma once
// Turns the outlines of a TrueType/OpenType font into stroke glyphs (FreeType).

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "glyph_encoder.h"

namespace vantorel::fontgen {

/// An outline font mapped onto a square grid: the em box becomes `grid` glyph units
/// wide and high, its bottom (the font's descender line) at y = 0. Every contour is
/// flattened into a closed polyline whose vertices lie within `tolerance` glyph
/// units of the curve.
class OutlineFont {
public:
    ~OutlineFont();
    OutlineFont(const OutlineFont&) = delete;
    OutlineFont& operator=(const OutlineFont&) = delete;

    /// Opens the face whose family name contains `familyHint` (the first face when
    /// no face matches). Empty with `error` set when the file cannot be opened.
    static std::unique_ptr<OutlineFont> Open(const std::filesystem::path& path, const std::string& familyHint,
                                             int grid, double tolerance, std::string& error);

    /// The glyph of a Unicode code point; empty when the font has none. A glyph
    /// without contours (a space) has no strokes and advances by its width.
    std::optional<StrokeGlyph> Glyph(char32_t codePoint) const;

    std::string familyName() const;

private:
    OutlineFont() = default;
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace vantorel::fontgen
