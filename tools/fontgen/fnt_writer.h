#pragma once
// Writes the two stroke font layouts (little-endian, index sorted by code).

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace vantorel::fontgen {

struct EnglishGlyph {
    std::vector<uint8_t> program;
    uint16_t advance = 0;  ///< glyph units
};

/// english.fnt: E0, E1, E2, n, 10-byte entries (code, length, advance, offset),
/// then the programs. The map keeps the index sorted by code.
std::vector<uint8_t> BuildEnglishFont(uint16_t e0, uint16_t e1, uint16_t e2,
                                      const std::map<uint16_t, EnglishGlyph>& glyphs);

/// hz.fnt: H0, H1, n, 8-byte entries (code, length, offset), then the programs.
std::vector<uint8_t> BuildChineseFont(uint16_t h0, uint16_t h1,
                                      const std::map<uint16_t, std::vector<uint8_t>>& glyphs);

bool WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes, std::string& error);

}  // namespace vantorel::fontgen
