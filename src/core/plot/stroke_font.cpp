/*
 * Turns label text into pen moves using two stroke font files, an English single-byte font and a
 * GBK double-byte font. Each file is read whole into memory and its index parsed into
 * StrokeGlyphEntry records; DrawLabel looks each character up by binary search, slices its byte
 * program out of the file data and runs it through GlyphProgram. GlyphProgram decodes the shape
 * byte code and drives a GlyphPen, which keeps the pen position in glyph units and maps each point
 * through GlyphTransform into plot units before passing it to the sink. Damaged or truncated data
 * makes characters missing rather than making any read go outside the file.
 */
#include "plot/stroke_font.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <system_error>

#include "geometry/point_helpers.h"
#include "settings/program_paths.h"

namespace vantorel {
namespace {

// Degrees are converted to radians with this constant, both for the text direction and for arc
// angles.
constexpr double kPi = 3.14159265359;
// English file: a 10-byte header holding three 16-bit values and a 32-bit entry count, followed by
// 10-byte index entries.
constexpr size_t kEnglishHeader = 10;
constexpr size_t kEnglishEntry = 10;
// Chinese file: an 8-byte header holding two 16-bit values and a 32-bit entry count, followed by
// 8-byte index entries.
constexpr size_t kChineseHeader = 8;
constexpr size_t kChineseEntry = 8;

// Little-endian: bytes 0x34, 0x12 give 0x1234. The caller must make sure both bytes lie inside
// `d`.
uint16_t Get16(const std::string& d, size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(d[at]) | (static_cast<uint8_t>(d[at + 1]) << 8));
}

uint32_t Get32(const std::string& d, size_t at) {
    return static_cast<uint32_t>(Get16(d, at)) | (static_cast<uint32_t>(Get16(d, at + 2)) << 16);
}

// Only regular files: a FIFO or a device in place of a font would block or never end.
std::string ReadWholeFile(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        // An empty result leaves that font's index empty.
        return {};
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return {};
    }
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Returns the first folder, in StrokeFontFolders order, that has `name` as a regular file, or an
// empty path when none does.
std::filesystem::path FindFontFile(const char* name) {
    for (const std::filesystem::path& folder : StrokeFontFolders()) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(folder / name, ec)) {
            return folder / name;
        }
    }
    return {};
}

// The program bytes of an entry, or an empty span when the entry points outside
// the file (a damaged font: the character counts as missing).
std::span<const uint8_t> ProgramOf(const std::string& data, const StrokeGlyphEntry& e) {
    // Offset is checked against the size before the subtraction, so `size - offset` cannot wrap
    // around. For example, with size 100, offset 90 and length 20, the remaining 10 bytes are
    // fewer than 20, so the result is empty.
    if (e.length == 0 || e.offset > data.size() || data.size() - e.offset < e.length) {
        return {};
    }
    return {reinterpret_cast<const uint8_t*>(data.data()) + e.offset, e.length};
}

int32_t ClampToInt32(int64_t v) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// --- glyph program interpreter -------------------------------------------------

// The pen of a running glyph program, in scaled glyph units.
class GlyphPen {
public:
    // The pen starts down, but the first output is always a pen-up move to the start point.
    GlyphPen(IStrokeSink& sink, const GlyphTransform& t, double x, double y)
        : m_sink(sink), m_t(t), m_x(x), m_y(y) {
        Emit(true);
    }

    // A stroke to (x + dx, y + dy) when the pen is down, a pen-up move otherwise.
    void Step(double dx, double dy) {
        m_x += dx;
        m_y += dy;
        // The sink takes a pen-up flag, hence the negation: a down pen draws.
        Emit(!m_down);
    }
    // A pen-up move whatever the pen state (the end point of an arc).
    void JumpTo(double x, double y) {
        m_x = x;
        m_y = y;
        Emit(true);
    }
    void SetDown(bool down) { m_down = down; }
    double x() const { return m_x; }
    double y() const { return m_y; }

private:
    void Emit(bool penUp) {
        const CPoint p = m_t.GlyphToPlot(m_x, m_y);
        m_sink.MoveDraw(penUp, p.x, p.y);
    }

    IStrokeSink& m_sink;
    const GlyphTransform& m_t;
    double m_x;
    double m_y;
    bool m_down = true;
};

// The 16 vector directions in halves of the length: 2 = L, 1 = L/2.
constexpr int kVecX[16] = {2, 2, 2, 1, 0, -1, -2, -2, -2, -2, -2, -1, 0, 1, 2, 2};
constexpr int kVecY[16] = {0, 1, 2, 2, 2, 2, 2, 1, 0, -1, -2, -2, -2, -2, -2, -1};

// Vector displacement: length L = s × (byte / 16), h = L halved (integer).
void VectorStep(uint8_t code, double scale, double& dx, double& dy) {
    // The high nibble is the length in units of `scale`, truncated to an integer before halving.
    // With scale 4, code 0x23 gives len 8 and half 4; direction 3 then yields (4, 8). Codes 15 and
    // below 16 have length 0.
    const int64_t len = static_cast<int64_t>(scale * (code / 16));
    const int64_t half = len / 2;
    const int dir = code % 16;
    auto component = [&](int c) -> double {
        switch (c) {
            case 2:
                return static_cast<double>(len);
            case 1:
                return static_cast<double>(half);
            case -1:
                return -static_cast<double>(half);
            case -2:
                return -static_cast<double>(len);
            default:
                return 0.0;
        }
    };
    dx = component(kVecX[dir]);
    dy = component(kVecY[dir]);
}

struct OctantSpec {
    bool clockwise;
    int start;  // starting octant, 0..7
    int count;  // octants spanned, 1..8 (0 in the byte means a full circle)
};

// Bit 7 means clockwise, bits 4..6 give the start octant and bits 0..2 the count. For example,
// 0x93 is clockwise, start 1, count 3.
OctantSpec DecodeOctants(uint8_t b) {
    const int count = b & 0x07;
    return {(b & 0x80) != 0, (b >> 4) & 0x07, count == 0 ? 8 : count};
}

// End point of an arc of radius r that starts at the pen, from angle a0 to a1.
void ArcEnd(double x, double y, double r, double a0Deg, double a1Deg, double& ex, double& ey) {
    const double a0 = a0Deg * kPi / 180.0;
    const double a1 = a1Deg * kPi / 180.0;
    // The pen lies on the circle at angle a0, so the centre is found by stepping back one radius
    // along a0.
    const double cx = x - r * std::cos(a0);
    const double cy = y - r * std::sin(a0);
    ex = cx + r * std::cos(a1);
    ey = cy + r * std::sin(a1);
}

class GlyphProgram {
public:
    GlyphProgram(std::span<const uint8_t> p, GlyphPen& pen, double scale) : m_p(p), m_pen(pen), m_s(scale) {}

    void Run() {
        // Run only reads a code while one remains, and each command checks its operand bytes with
        // Has, so `m_i` never exceeds the program size.
        while (m_i < m_p.size()) {
            const uint8_t code = m_p[m_i++];
            if (!Execute(code)) {
                return;  // a command cut short by the end of the program
            }
        }
    }

private:
    bool Has(size_t n) const { return m_p.size() - m_i >= n; }
    int8_t Signed() { return static_cast<int8_t>(m_p[m_i++]); }
    uint8_t Unsigned() { return m_p[m_i++]; }

    bool Execute(uint8_t code) {
        // Bytes from 15 up are vector bytes. A pending skip flag makes this vector byte a no-op
        // and clears the flag.
        if (code >= 15) {
            if (m_skip) {
                m_skip = false;
                return true;
            }
            double dx = 0;
            double dy = 0;
            VectorStep(code, m_s, dx, dy);
            m_pen.Step(dx, dy);
            return true;
        }
        switch (code) {
            case 0:
                // Codes 0, 1, 2, 5, 6 and 7 leave the skip flag untouched, so it carries over them
                // to the next command that takes it.
                return true;
            case 1:
                m_pen.SetDown(true);
                return true;
            case 2:
            case 5:
            case 6:
                m_pen.SetDown(false);
                return true;
            case 3:
            case 4:
                // Codes 3 and 4 consume one operand byte with no effect on the pen, and they use
                // up the skip flag.
                if (!Has(1)) {
                    return false;
                }
                ++m_i;
                m_skip = false;
                return true;
            case 7:
                if (!Has(1)) {
                    return false;
                }
                ++m_i;
                m_pen.SetDown(false);
                return true;
            case 8:
                return Displacement();
            case 9:
                return DisplacementRun();
            case 10:
                return OctantArc();
            case 11:
                return FractionalArc();
            case 12:
                return BulgeArc();
            case 13:
                return BulgeRun();
            case 14:
                // Code 14 sets the skip flag; the next command that checks the flag is read but
                // has no effect.
                m_skip = true;
                return true;
            default:
                return true;
        }
    }

    // Takes the skip flag: true when the command at hand is to be skipped.
    bool TakeSkip() {
        const bool skip = m_skip;
        m_skip = false;
        return skip;
    }

    bool Displacement() {
        if (!Has(2)) {
            return false;
        }
        const int8_t dx = Signed();
        const int8_t dy = Signed();
        if (!TakeSkip()) {
            m_pen.Step(m_s * dx, m_s * dy);
        }
        return true;
    }

    bool DisplacementRun() {
        // The skip flag is taken once for the whole run, so a skipped run consumes every pair up
        // to its terminator without moving the pen.
        const bool skip = TakeSkip();
        while (Has(2)) {
            const int8_t dx = Signed();
            const int8_t dy = Signed();
            // A (0, 0) pair ends the run. A program that ends before this pair makes the run
            // return false, and the glyph stops there.
            if (dx == 0 && dy == 0) {
                return true;
            }
            if (!skip) {
                m_pen.Step(m_s * dx, m_s * dy);
            }
        }
        return false;
    }

    bool OctantArc() {
        if (!Has(2)) {
            return false;
        }
        const uint8_t radius = Unsigned();
        const OctantSpec o = DecodeOctants(Unsigned());
        if (TakeSkip()) {
            return true;
        }
        // For example, 0x93 with radius 5 at scale 2: a0 = 45, a1 = 45 - 3 * 45 = -90, on a circle
        // of radius 10 through the pen.
        const double a0 = o.start * 45.0;
        const double a1 = a0 + (o.clockwise ? -45.0 : 45.0) * o.count;
        double ex = 0;
        double ey = 0;
        ArcEnd(m_pen.x(), m_pen.y(), m_s * radius, a0, a1, ex, ey);
        m_pen.JumpTo(ex, ey);
        return true;
    }

    // Start and end offsets are 256ths of an octant: the arc starts that far past
    // the start octant's boundary and ends that far into its last octant (a whole
    // last octant when the end offset is 0).
    bool FractionalArc() {
        if (!Has(5)) {
            return false;
        }
        const uint8_t startOffset = Unsigned();
        const uint8_t endOffset = Unsigned();
        const uint8_t high = Unsigned();
        const uint8_t low = Unsigned();
        const OctantSpec o = DecodeOctants(Unsigned());
        if (TakeSkip()) {
            return true;
        }
        const double sign = o.clockwise ? -1.0 : 1.0;
        // The start offset turns in the arc's own direction. For example, start octant 2 with
        // offset 128 counter-clockwise gives a0 = 90 + 22.5 = 112.5.
        const double a0 = o.start * 45.0 + sign * startOffset * 45.0 / 256.0;
        const double last = endOffset == 0 ? 45.0 : endOffset * 45.0 / 256.0;
        const double a1 = o.start * 45.0 + sign * ((o.count - 1) * 45.0 + last);
        double ex = 0;
        double ey = 0;
        // The radius is a 16-bit big-endian value built from the high and low operand bytes,
        // multiplied by the scale.
        ArcEnd(m_pen.x(), m_pen.y(), m_s * (high * 256 + low), a0, a1, ex, ey);
        m_pen.JumpTo(ex, ey);
        return true;
    }

    // The end point of a bulge arc is the chord's end; its circle is not needed
    // because arcs leave no stroke.
    void Bulge(int8_t dx, int8_t dy, int8_t bulge) {
        // A zero bulge is a straight chord and is drawn; any other bulge is an arc and only moves
        // the pen up to the chord's end.
        if (bulge == 0) {
            m_pen.Step(m_s * dx, m_s * dy);
        } else {
            m_pen.JumpTo(m_pen.x() + m_s * dx, m_pen.y() + m_s * dy);
        }
    }

    bool BulgeArc() {
        if (!Has(3)) {
            return false;
        }
        const int8_t dx = Signed();
        const int8_t dy = Signed();
        const int8_t bulge = Signed();
        if (!TakeSkip()) {
            Bulge(dx, dy, bulge);
        }
        return true;
    }

    bool BulgeRun() {
        const bool skip = TakeSkip();
        while (Has(2)) {
            const int8_t dx = Signed();
            const int8_t dy = Signed();
            if (dx == 0 && dy == 0) {
                return true;
            }
            // Each non-terminating pair needs a third byte, the bulge; the run stops if the
            // program ends before it.
            if (!Has(1)) {
                return false;
            }
            const int8_t bulge = Signed();
            if (!skip) {
                Bulge(dx, dy, bulge);
            }
        }
        return false;
    }

    std::span<const uint8_t> m_p;
    // Read position in `m_p`; it only moves forward.
    size_t m_i = 0;
    GlyphPen& m_pen;
    double m_s;
    bool m_skip = false;
};

}  // namespace

GlyphTransform::GlyphTransform(CPoint origin, double cellHeight, double glyphPerPlot, double directionDeg)
    : ox(origin.x), oy(origin.y), k(glyphPerPlot), cell(cellHeight) {
    const double theta = directionDeg * kPi / 180.0;
    cosT = std::cos(theta);
    sinT = std::sin(theta);
}

CPoint GlyphTransform::GlyphToPlot(double gx, double gy) const {
    // Subtracting the cell height puts the cell's top line at the origin. With θ = 0, k = 2 and
    // cell = 32, glyph (10, 0) maps to (ox + 5, oy - 16).
    const double rx = (gx * cosT - (gy - cell) * sinT) / k;
    const double ry = (gx * sinT + (gy - cell) * cosT) / k;
    // The offset is added in 64 bits, so a point far from an origin near the int32 limits
    // saturates instead of wrapping.
    return {ClampToInt32(static_cast<int64_t>(ox) + RoundToInt(rx)),
            ClampToInt32(static_cast<int64_t>(oy) + RoundToInt(ry))};
}

void DrawGlyph(IStrokeSink& sink, const GlyphTransform& t, std::span<const uint8_t> program, double startX,
               double startY, double scale) {
    GlyphPen pen(sink, t, startX, startY);
    GlyphProgram(program, pen, scale).Run();
}

// --- font files ------------------------------------------------------------------

std::vector<std::filesystem::path> StrokeFontFolders() {
    // Search order matters: FindFontFile takes the first folder that has the file, so an earlier
    // folder overrides a later one.
    std::vector<std::filesystem::path> folders{GetExeDir()};
    std::error_code ec;
    // This is read through the Linux /proc link; on failure that folder is simply left out.
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        folders.push_back(exe.parent_path());
    }
    // An installed program finds its fonts beside its bin folder wherever it was
    // unpacked, and in the data folder it was built for.
    if (const auto data = InstalledDataFolder()) {
        folders.push_back(*data / "fonts");
    }
#ifdef VANTOREL_FONT_INSTALL_DIR
    folders.emplace_back(VANTOREL_FONT_INSTALL_DIR);
#endif
    return folders;
}

CStrokeFont::CStrokeFont() {
    const std::filesystem::path english = FindFontFile("english.fnt");
    const std::filesystem::path hz = FindFontFile("hz.fnt");
    // An empty path means the font was not found, and empty data is parsed instead, which leaves
    // its index empty.
    ParseEnglish(english.empty() ? std::string() : ReadWholeFile(english));
    ParseChinese(hz.empty() ? std::string() : ReadWholeFile(hz));
}

CStrokeFont::CStrokeFont(const std::filesystem::path& englishFile, const std::filesystem::path& hzFile) {
    ParseEnglish(ReadWholeFile(englishFile));
    ParseChinese(ReadWholeFile(hzFile));
}

CStrokeFont CStrokeFont::FromData(std::string englishData, std::string hzData) {
    // The tag constructor builds an empty font without searching for or reading any file.
    CStrokeFont font{NoFiles{}};
    font.ParseEnglish(std::move(englishData));
    font.ParseChinese(std::move(hzData));
    return font;
}

// An index count larger than the file can hold is cut to the entries that are
// there, so a truncated file still serves the characters it has.
void CStrokeFont::ParseEnglish(std::string data) {
    // The data is kept inside the object because every glyph program is later sliced out of it by
    // offset.
    m_englishData = std::move(data);
    const std::string& d = m_englishData;
    if (d.size() < kEnglishHeader) {
        return;
    }
    m_e0 = Get16(d, 0);
    m_e1 = Get16(d, 2);
    m_e2 = Get16(d, 4);
    // For example, a 55-byte file whose header claims 100 entries gets (55 - 10) / 10 = 4 entries.
    const size_t n = std::min<size_t>(Get32(d, 6), (d.size() - kEnglishHeader) / kEnglishEntry);
    m_english.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const size_t at = kEnglishHeader + i * kEnglishEntry;
        m_english[i] = {Get16(d, at), Get16(d, at + 2), Get16(d, at + 4), Get32(d, at + 6)};
    }
}

void CStrokeFont::ParseChinese(std::string data) {
    m_chineseData = std::move(data);
    const std::string& d = m_chineseData;
    if (d.size() < kChineseHeader) {
        return;
    }
    m_h0 = Get16(d, 0);
    m_h1 = Get16(d, 2);
    const size_t n = std::min<size_t>(Get32(d, 4), (d.size() - kChineseHeader) / kChineseEntry);
    m_chinese.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const size_t at = kChineseHeader + i * kChineseEntry;
        // Chinese entries carry no advance; DrawLabel advances them by the font-wide width
        // instead.
        m_chinese[i] = {Get16(d, at), Get16(d, at + 2), 0, Get32(d, at + 4)};
    }
}

// Assumes `index` is sorted by code. Codes {10, 20, 30, 40} searched for 30: neither end matches,
// mid 1 (20) moves lo to 1, and mid 2 is found. Both ends are tested first because the loop stops
// once lo and hi are adjacent, without testing them.
int CStrokeFont::FindGlyph(const std::vector<StrokeGlyphEntry>& index, uint16_t code) {
    if (index.empty()) {
        return -1;
    }
    size_t lo = 0;
    size_t hi = index.size() - 1;
    size_t mid;
    if (index[lo].code == code) {
        mid = lo;
    } else if (index[hi].code == code) {
        mid = hi;
    } else {
        mid = (lo + hi) / 2;
        while (hi - lo > 1) {
            if (index[mid].code == code) {
                break;
            }
            if (code < index[mid].code) {
                hi = mid;
            } else {
                lo = mid;
            }
            if (hi < lo) {
                break;
            }
            mid = (lo + hi) / 2;
        }
    }
    // An entry with a matching code but a zero length counts as absent, the same as no match.
    return index[mid].code == code && index[mid].length != 0 ? static_cast<int>(mid) : -1;
}

void CStrokeFont::DrawLabel(IStrokeSink& sink, CPoint origin, std::string_view text, double charHeight,
                            double directionDeg) const {
    // The cell height in glyph units is (E0 + E1) * H1. For example, E0 = 6, E1 = 2 and H1 = 4
    // give cell 32; with charHeight 16, k = 2 glyph units per plot unit.
    const double cell = (static_cast<double>(m_e0) + m_e1) * m_h1;
    const double k = cell / charHeight;
    // Written with negations so that a NaN cell or k is also rejected. This covers empty fonts
    // (cell 0) and a zero or infinite charHeight.
    if (!(cell > 0.0) || !std::isfinite(k) || k == 0.0 || !std::isfinite(directionDeg)) {
        return;  // no usable cell: nothing can be placed
    }
    const GlyphTransform t(origin, cell, k, directionDeg);
    const double chineseScale = static_cast<double>(m_e0) + m_e1;
    double x = 0.0;
    for (size_t i = 0; i < text.size(); ++i) {
        const uint8_t b = static_cast<uint8_t>(text[i]);
        // A high-bit byte with a following byte forms a GBK pair. A high-bit byte at the very end
        // of the text is looked up in the English font instead.
        if ((b & 0x80) != 0 && i + 1 < text.size()) {
            const uint16_t code = static_cast<uint16_t>(b * 256 + static_cast<uint8_t>(text[++i]));
            const int at = FindGlyph(m_chinese, code);
            if (at >= 0) {
                if (const auto program = ProgramOf(m_chineseData, m_chinese[at]); !program.empty()) {
                    DrawGlyph(sink, t, program, x, 0.0, chineseScale);
                }
            }
            // A Chinese character advances by (E0 + E1) * H0 even when its glyph is missing or
            // damaged.
            x += chineseScale * m_h0;
            continue;
        }
        const int at = FindGlyph(m_english, b);
        const auto program = at >= 0 ? ProgramOf(m_englishData, m_english[at]) : std::span<const uint8_t>{};
        if (!program.empty()) {
            DrawGlyph(sink, t, program, x, 0.0, m_h1);
            x += static_cast<double>(m_english[at].advance) * m_h1;
        } else if (!m_english.empty()) {
            // A missing English character advances by the first index entry's width; with an empty
            // index the pen does not advance at all.
            x += static_cast<double>(m_english.front().advance) * m_h1;
        }
    }
}

}  // namespace vantorel
