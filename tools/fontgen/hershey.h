#pragma once
// Reads Hershey fonts in the James Hurt format (.jhf) into stroke glyphs.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "glyph_encoder.h"

namespace vantorel::fontgen {

/// Hershey vertical metrics of the Roman fonts: y grows downwards, the cap line is
/// at -12 and the base line at 9 (21 units of cap height).
inline constexpr int kHersheyBaseLine = 9;
inline constexpr int kHersheyCapHeight = 21;

/// The glyphs of a .jhf file in file order (the ASCII fonts hold the characters
/// 32..126 in this order). Glyphs are shifted so that their left side bearing is at
/// x = 0 and the base line at y = 0, y up. Empty with `error` set when the file
/// cannot be read or a line is malformed.
std::vector<StrokeGlyph> ReadHersheyFont(const std::filesystem::path& path, std::string& error);

/// One glyph line without its leading glyph number ("  9MWRFRT RRYQZR[SZRY" form
/// after the 5-column number). Empty on malformed input.
std::optional<StrokeGlyph> ParseHersheyGlyph(const std::string& line);

}  // namespace vantorel::fontgen
