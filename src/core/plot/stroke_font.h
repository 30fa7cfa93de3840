#pragma once
// The stroke fonts english.fnt and hz.fnt: label text into pen moves.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "geometry/point.h"
#include "plot/label_renderer.h"

namespace vantorel {

/// One index entry of either font file. English entries carry an advance width;
/// Chinese entries advance by the font-wide cell width.
struct StrokeGlyphEntry {
    uint16_t code = 0;     ///< single byte, or first GBK byte * 256 + second byte
    uint16_t length = 0;   ///< glyph program bytes; 0 = no glyph
    uint16_t advance = 0;  ///< English only, glyph units
    uint32_t offset = 0;   ///< absolute file offset of the program
};

/// Maps glyph positions (scaled glyph units, y up, 0 at the bottom of the cell) to
/// plot units: the cell's top line lies at the origin, `k` glyph units make one plot
/// unit, and the text runs in direction `θ`.
struct GlyphTransform {
    double ox = 0.0;
    double oy = 0.0;
    double k = 1.0;     ///< glyph units per plot unit
    double cell = 0.0;  ///< C, the cell height in glyph units
    double cosT = 1.0;
    double sinT = 0.0;

    GlyphTransform() = default;
    /// `directionDeg` in degrees; `cell` and `k` as above.
    GlyphTransform(CPoint origin, double cell, double k, double directionDeg);

    /// X = ox + RoundToInt((gx cos θ − (gy − C) sin θ) / k),
    /// Y = oy + RoundToInt((gx sin θ + (gy − C) cos θ) / k), kept inside 32 bits.
    CPoint GlyphToPlot(double gx, double gy) const;
};

/// Runs one glyph program: a pen-up move to `start`, then every byte code up to
/// the end of `program` (shape byte code: pen up/down, 16-direction vectors,
/// displacements, octant/fractional/bulge arcs, the skip flag). Arcs leave no
/// stroke: the pen moves to the arc's end point with the pen up. Never reads past
/// `program`; a program cut short inside a command stops there.
void DrawGlyph(IStrokeSink& sink, const GlyphTransform& t, std::span<const uint8_t> program, double startX,
               double startY, double scale);

/// Both stroke fonts with their indexes, read once. Implements the label renderer
/// of the HPGL reader. Const after construction; DrawLabel may run on any thread.
class CStrokeFont final : public ILabelRenderer {
public:
    /// Reads english.fnt and hz.fnt, each from the first of `StrokeFontFolders()`
    /// that has it. A missing or unreadable file gives an empty index: its
    /// characters are missing and only advance.
    CStrokeFont();
    /// Reads the two files named (tests, tools).
    CStrokeFont(const std::filesystem::path& englishFile, const std::filesystem::path& hzFile);

    /// Builds the fonts from file contents already in memory.
    static CStrokeFont FromData(std::string englishData, std::string hzData);

    /// Draws `text` (single bytes, GBK pairs) with its first cell's top left at
    /// `origin`, `charHeight` plot units high, in direction `directionDeg`.
    void DrawLabel(IStrokeSink& sink, CPoint origin, std::string_view text, double charHeight,
                   double directionDeg) const override;

    uint16_t E0() const { return m_e0; }
    uint16_t E1() const { return m_e1; }
    uint16_t E2() const { return m_e2; }
    uint16_t H0() const { return m_h0; }
    uint16_t H1() const { return m_h1; }
    const std::vector<StrokeGlyphEntry>& englishIndex() const { return m_english; }
    const std::vector<StrokeGlyphEntry>& chineseIndex() const { return m_chinese; }

    /// Binary search over a sorted index; the position of the entry with `code`
    /// and a non-zero length, or -1.
    static int FindGlyph(const std::vector<StrokeGlyphEntry>& index, uint16_t code);

private:
    struct NoFiles {};
    explicit CStrokeFont(NoFiles) {}
    void ParseEnglish(std::string data);
    void ParseChinese(std::string data);

    uint16_t m_e0 = 0, m_e1 = 0, m_e2 = 0, m_h0 = 0, m_h1 = 0;
    std::vector<StrokeGlyphEntry> m_english;
    std::vector<StrokeGlyphEntry> m_chinese;
    std::string m_englishData;
    std::string m_chineseData;
};

/// Where the fonts are looked for, in order: the program folder (`GetExeDir()`,
/// which is $VANTOREL_HOME when set), the folder of the running executable (the
/// build copies the fonts there), and the installed data folder.
std::vector<std::filesystem::path> StrokeFontFolders();

}  // namespace vantorel
