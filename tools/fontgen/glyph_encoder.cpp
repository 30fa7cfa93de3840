/*
 * Encodes a stroke glyph as a byte program of relative pen moves. EncodeGlyph writes a pen-up code
 * and tracks the pen position. For each stroke of two or more points it moves to the start, puts
 * the pen down, moves through the remaining points and lifts the pen, then moves to (advance, 0).
 * Each move is cut by SplitDisplacement into byte-sized steps. EmitSteps then writes every step as
 * a one-byte vector when VectorByte finds an exact one. Other steps go out as a code 8 triple when
 * alone, or as a code 9 run ended by a zero pair.
 */
#include "glyph_encoder.h"

#include <algorithm>
#include <cstdlib>

namespace vantorel::fontgen {
namespace {

constexpr uint8_t kPenDown = 1;
constexpr uint8_t kPenUp = 2;
constexpr uint8_t kDisplacement = 8;
constexpr uint8_t kDisplacementRun = 9;
// Largest step component; each component is later cast to int8_t.
constexpr int kMaxByteStep = 127;

struct Step {
    int dx;
    int dy;
};

// The vector byte for a step, or 0 when no vector reproduces it exactly. A half
// direction moves (L, L/2) with the halving done after scaling, so only even
// lengths are exact for every scale factor.
uint8_t VectorByte(Step s) {
    const int ax = std::abs(s.dx);
    const int ay = std::abs(s.dy);
    const int len = std::max(ax, ay);
    // The length goes into the high nibble, so it must be 1..15.
    if (len == 0 || len > 15) {
        return 0;
    }
    static constexpr int kDirX[16] = {2, 2, 2, 1, 0, -1, -2, -2, -2, -2, -2, -1, 0, 1, 2, 2};
    static constexpr int kDirY[16] = {0, 1, 2, 2, 2, 2, 2, 1, 0, -1, -2, -2, -2, -2, -2, -1};
    for (int dir = 0; dir < 16; ++dir) {
        const bool half = (kDirX[dir] & 1) != 0 || (kDirY[dir] & 1) != 0;
        if (half && len % 2 != 0) {
            continue;
        }
        // Components in halves of L: 2 = L, 1 = L/2, 0 = 0.
        const int ex = kDirX[dir] * len / 2;
        const int ey = kDirY[dir] * len / 2;
        if (ex == s.dx && ey == s.dy) {
            // High nibble is the length and low nibble the direction. For example, (4, 2) matches
            // direction 1 with ex = 2*4/2 = 4 and ey = 1*4/2 = 2, giving 4*16+1 = 65; (3, 1)
            // matches no direction and yields 0.
            return static_cast<uint8_t>(len * 16 + dir);
        }
    }
    return 0;
}

// Splits a displacement into steps whose components fit a signed byte; never
// produces a (0, 0) step, which would end a code 9 run.
void SplitDisplacement(int dx, int dy, std::vector<Step>& out) {
    const int longest = std::max(std::abs(dx), std::abs(dy));
    if (longest == 0) {
        return;
    }
    // The move is cut into n = ceil(longest / 127) pieces. The differences of truncated fractions
    // telescope, so the steps sum exactly to (dx, dy). For example, dx 300 and dy -10 give n = 3
    // and the steps (100, -3), (100, -3), (100, -4).
    const int n = (longest + kMaxByteStep - 1) / kMaxByteStep;
    for (int i = 0; i < n; ++i) {
        out.push_back({dx * (i + 1) / n - dx * i / n, dy * (i + 1) / n - dy * i / n});
    }
}

void EmitSteps(const std::vector<Step>& steps, std::vector<uint8_t>& code) {
    size_t i = 0;
    while (i < steps.size()) {
        if (const uint8_t v = VectorByte(steps[i]); v != 0) {
            code.push_back(v);
            ++i;
            continue;
        }
        size_t end = i;
        // Finds the end of the run of consecutive steps that have no vector byte.
        while (end < steps.size() && VectorByte(steps[end]) == 0) {
            ++end;
        }
        // A lone step costs 3 bytes as code 8. A run of k steps costs 2k+3 bytes as code 9 against
        // 3k as separate code 8 triples, so runs are used from two steps on.
        if (end - i == 1) {
            code.push_back(kDisplacement);
            code.push_back(static_cast<uint8_t>(static_cast<int8_t>(steps[i].dx)));
            code.push_back(static_cast<uint8_t>(static_cast<int8_t>(steps[i].dy)));
        } else {
            code.push_back(kDisplacementRun);
            for (size_t j = i; j < end; ++j) {
                code.push_back(static_cast<uint8_t>(static_cast<int8_t>(steps[j].dx)));
                code.push_back(static_cast<uint8_t>(static_cast<int8_t>(steps[j].dy)));
            }
            code.push_back(0);
            code.push_back(0);
        }
        i = end;
    }
}

}  // namespace

std::optional<std::vector<uint8_t>> EncodeGlyph(const StrokeGlyph& glyph) {
    std::vector<uint8_t> code;
    // Moves are relative, so the pen starts at the cell origin.
    GlyphPoint pos{0, 0};
    std::vector<Step> steps;
    auto moveTo = [&](GlyphPoint p) {
        steps.clear();
        SplitDisplacement(p.x - pos.x, p.y - pos.y, steps);
        EmitSteps(steps, code);
        pos = p;
    };
    // Lifts the pen first so the move to the first stroke does not draw.
    code.push_back(kPenUp);
    for (const std::vector<GlyphPoint>& stroke : glyph.strokes) {
        // Strokes of zero or one point draw nothing and are skipped.
        if (stroke.size() < 2) {
            continue;
        }
        moveTo(stroke.front());
        code.push_back(kPenDown);
        for (size_t i = 1; i < stroke.size(); ++i) {
            moveTo(stroke[i]);
        }
        code.push_back(kPenUp);
    }
    // Leaves the pen at (advance, 0), where the next character begins.
    moveTo({glyph.advance, 0});
    // The font index stores program lengths in 16 bits.
    if (code.size() > 0xFFFF) {
        return std::nullopt;
    }
    return code;
}

}  // namespace vantorel::fontgen
