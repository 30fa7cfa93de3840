#pragma once
// Turns the outlines of a TrueType/OpenType font into stroke glyphs (FreeType).

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "glyph_encoder.h"

namespace vantorel::fontgen {

/// The ink of one glyph in font units (the exact bounds of its outline).
struct InkBox {
    double left = 0.0;
    double bottom = 0.0;
    double right = 0.0;
    double top = 0.0;
};

/// An outline font mapped onto glyph units: x' = x × scale, y' = (y − baseY) × scale.
/// Until `SetMapping` is called the em box becomes `grid` units wide and high with its
/// bottom (the font's descender line) at y = 0. Every contour is flattened into a
/// closed polyline whose vertices lie within `tolerance` glyph units of the curve.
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

    /// The ink box of a code point in font units; empty when the font has no glyph
    /// or the glyph has no outline points.
    std::optional<InkBox> Ink(char32_t codePoint) const;

    /// Glyph units per font unit and the font's y that becomes glyph y = 0.
    void SetMapping(double scale, double baseY);

    /// Font units per em.
    double unitsPerEm() const;

    std::string familyName() const;

private:
    OutlineFont() = default;
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace vantorel::fontgen
