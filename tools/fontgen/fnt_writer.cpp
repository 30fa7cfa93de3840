/*
 * Builds two binary font tables in memory and writes a byte buffer to disk. Each table holds
 * header words, a 32-bit glyph count and a directory with one entry per glyph, followed by every
 * glyph's program bytes. Directory and programs both follow std::map's ascending code order, and
 * each entry's offset counts from the start of the buffer. Numbers are little-endian.
 */
#include "fnt_writer.h"

#include <fstream>

namespace vantorel::fontgen {
namespace {

// Low byte first; bits above the lowest 16 are dropped.
void Put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

}  // namespace

std::vector<uint8_t> BuildEnglishFont(uint16_t e0, uint16_t e1, uint16_t e2,
                                      const std::map<uint16_t, EnglishGlyph>& glyphs) {
    std::vector<uint8_t> out;
    Put16(out, e0);
    Put16(out, e1);
    Put16(out, e2);
    Put32(out, static_cast<uint32_t>(glyphs.size()));
    // The header is 3×2+4 = 10 bytes and each directory entry 2+2+2+4 = 10. With two glyphs the
    // first program starts at 30.
    uint32_t offset = static_cast<uint32_t>(10 + 10 * glyphs.size());
    for (const auto& [code, glyph] : glyphs) {
        Put16(out, code);
        // The program length is stored in 16 bits.
        Put16(out, static_cast<uint32_t>(glyph.program.size()));
        Put16(out, glyph.advance);
        Put32(out, offset);
        offset += static_cast<uint32_t>(glyph.program.size());
    }
    for (const auto& entry : glyphs) {
        out.insert(out.end(), entry.second.program.begin(), entry.second.program.end());
    }
    return out;
}

std::vector<uint8_t> BuildChineseFont(uint16_t h0, uint16_t h1,
                                      const std::map<uint16_t, std::vector<uint8_t>>& glyphs) {
    std::vector<uint8_t> out;
    Put16(out, h0);
    Put16(out, h1);
    Put32(out, static_cast<uint32_t>(glyphs.size()));
    // The header is 2+2+4 = 8 bytes and each entry 2+2+4 = 8. With three glyphs the first program
    // starts at 32.
    uint32_t offset = static_cast<uint32_t>(8 + 8 * glyphs.size());
    for (const auto& [code, program] : glyphs) {
        Put16(out, code);
        Put16(out, static_cast<uint32_t>(program.size()));
        Put32(out, offset);
        offset += static_cast<uint32_t>(program.size());
    }
    for (const auto& entry : glyphs) {
        out.insert(out.end(), entry.second.begin(), entry.second.end());
    }
    return out;
}

bool WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes, std::string& error) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    // Checking the stream after close catches a failed open as well as a failed write or flush.
    if (!out) {
        error = "cannot write " + path.string();
        return false;
    }
    return true;
}

}  // namespace vantorel::fontgen
