// Guards the stroke fonts: glyph byte codes, glyph placement, lookup, damaged font files, shipped fonts.
#include "plot/stroke_font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "plot/hpgl_reader.h"
#include "support/temp_dir.h"

namespace vantorel {
namespace {

// One recorded sink call: up is the pen state passed with the target point. The defaulted equality
// lets whole move lists be compared with EXPECT_EQ.
struct Move {
    bool up;
    int32_t x;
    int32_t y;
    friend bool operator==(const Move&, const Move&) = default;
};

// Lets gtest print a failing move as up(x,y) or down(x,y) instead of as raw bytes.
std::ostream& operator<<(std::ostream& os, const Move& m) {
    return os << (m.up ? "up(" : "down(") << m.x << "," << m.y << ")";
}

// Keeps every MoveDraw call in order, so a test sees pen-up jumps as well as drawn strokes and can
// compare the complete sequence.
class RecordingSink : public IStrokeSink {
public:
    void MoveDraw(bool penUp, int32_t x, int32_t y) override { moves.push_back({penUp, x, y}); }
    std::vector<Move> moves;
};

// Identity placement: plot position = scaled glyph position.
const GlyphTransform kIdentity({0, 0}, 0.0, 1.0, 0.0);

// Draws a bare glyph program at glyph position (0, 0) through the identity placement, so each
// recorded coordinate is the glyph coordinate times scale. Every case expects a leading pen-up
// move to (0, 0) before the program's own moves.
std::vector<Move> RunProgram(const std::vector<uint8_t>& program, double scale) {
    RecordingSink sink;
    DrawGlyph(sink, kIdentity, program, 0.0, 0.0, scale);
    return sink.moves;
}

// --- byte codes ---------------------------------------------------------------

struct CodeCase {
    // Becomes the test's name through the lambda given to INSTANTIATE_TEST_SUITE_P, so it must be
    // a valid gtest name.
    const char* name;
    std::vector<uint8_t> program;
    double scale;
    std::vector<Move> after;  // the moves after the initial pen-up move to (0, 0)
};

class GlyphByteCode : public ::testing::TestWithParam<CodeCase> {};

// Splits off the leading pen-up move to the origin, which every program is expected to produce,
// and compares the rest with the expected moves.
TEST_P(GlyphByteCode, ProducesTheMoves) {
    const CodeCase& c = GetParam();
    const std::vector<Move> moves = RunProgram(c.program, c.scale);
    ASSERT_FALSE(moves.empty());
    EXPECT_EQ(moves.front(), (Move{true, 0, 0}));
    EXPECT_EQ(std::vector<Move>(moves.begin() + 1, moves.end()), c.after);
}

// Turns a signed displacement into its two's-complement byte. For example, U(-3) gives 0xFD, so
// negative arguments fit a brace list of uint8_t without a narrowing error.
constexpr uint8_t U(int v) {
    return static_cast<uint8_t>(static_cast<int8_t>(v));
}

// Traces: Code8DrawsScaled reads the signed pair (5, -3) and scales it by 2 to (10, -6).
// Code9RunUntilZeroPair adds (1, 2) and (3, 4) to reach (1, 2) and then (4, 6), ends at the zero
// pair, and 0x10 then steps to (5, 6). After code 14 the next command is consumed without moving,
// so in Code14SkipsAVector only 0x20 moves, to (2, 0). Curved arcs are expected to give only a
// pen-up move to their end point. A cut-off argument ends the program with no move, while a run
// keeps the pairs it completed.
INSTANTIATE_TEST_SUITE_P(
    Codes, GlyphByteCode,
    ::testing::Values(
        CodeCase{"PenStartsDown", {0x10}, 1, {{false, 1, 0}}},
        CodeCase{"Code0IsIgnored", {0, 0x10}, 1, {{false, 1, 0}}},
        CodeCase{"Code2LiftsThePen", {2, 0x10}, 1, {{true, 1, 0}}},
        CodeCase{"Code1LowersThePen", {2, 0x10, 1, 0x10}, 1, {{true, 1, 0}, {false, 2, 0}}},
        CodeCase{"Code3SkipsItsArgumentWithoutScaling", {3, 2, 0x10}, 10, {{false, 10, 0}}},
        CodeCase{"Code4SkipsItsArgumentWithoutScaling", {4, 2, 0x10}, 10, {{false, 10, 0}}},
        CodeCase{"Code5LiftsThePen", {5, 0x10}, 1, {{true, 1, 0}}},
        CodeCase{"Code6LiftsThePen", {6, 0x10}, 1, {{true, 1, 0}}},
        CodeCase{"Code7SkipsItsArgumentAndLifts", {7, 0x10, 0x10}, 1, {{true, 1, 0}}},
        CodeCase{"Code8DrawsScaled", {8, 5, U(-3)}, 2, {{false, 10, -6}}},
        CodeCase{"Code8MovesWithPenUp", {2, 8, 5, 3}, 1, {{true, 5, 3}}},
        CodeCase{"Code9RunUntilZeroPair",
                 {9, 1, 2, 3, 4, 0, 0, 0x10},
                 1,
                 {{false, 1, 2}, {false, 4, 6}, {false, 5, 6}}},
        CodeCase{"Code14SkipsAVector", {14, 0x10, 0x20}, 1, {{false, 2, 0}}},
        CodeCase{"Code14SkipsADisplacement", {14, 8, 5, 5, 0x10}, 1, {{false, 1, 0}}},
        CodeCase{"Code14SkipsARun", {14, 9, 1, 1, 2, 2, 0, 0, 0x10}, 1, {{false, 1, 0}}},
        CodeCase{"Code14SkipsAnOctantArc", {14, 10, 5, 0x02, 0x10}, 1, {{false, 1, 0}}},
        CodeCase{"Code14SkipsAFractionalArc", {14, 11, 0, 0, 0, 5, 0x02, 0x10}, 1, {{false, 1, 0}}},
        CodeCase{"Code14SkipsABulgeArc", {14, 12, 5, 5, 10, 0x10}, 1, {{false, 1, 0}}},
        CodeCase{"Code14SkipsABulgeRun", {14, 13, 5, 5, 10, 3, 3, U(-10), 0, 0, 0x10}, 1, {{false, 1, 0}}},
        CodeCase{"Code3ClearsTheSkipFlag", {14, 3, 1, 0x10}, 1, {{false, 1, 0}}},
        CodeCase{"SkipFlagSurvivesPenCodes", {14, 2, 0x10, 0x20}, 1, {{true, 2, 0}}},
        CodeCase{"OctantArcJumpsToItsEnd", {10, 10, 0x02, 0x10}, 1, {{true, -10, 10}, {false, -9, 10}}},
        CodeCase{"ClockwiseOctantArc", {10, 10, 0x92}, 1, {{true, 0, -14}}},
        CodeCase{"OctantCountZeroIsAFullCircle", {10, 10, 0x00}, 1, {{true, 0, 0}}},
        CodeCase{"OctantArcRadiusIsScaled", {10, 5, 0x04}, 2, {{true, -20, 0}}},
        CodeCase{"FractionalArcWholeOctants", {11, 0, 0, 0, 10, 0x02}, 1, {{true, -10, 10}}},
        CodeCase{"FractionalArcWithOffsets", {11, 128, 128, 0, 10, 0x02}, 1, {{true, -5, 5}}},
        CodeCase{"FractionalArcSixteenBitRadius", {11, 0, 0, 1, 0, 0x04}, 1, {{true, -512, 0}}},
        CodeCase{"BulgeArcJumpsToTheChordEnd", {12, 10, 0, 50, 0x10}, 1, {{true, 10, 0}, {false, 11, 0}}},
        CodeCase{"BulgeZeroIsALine", {12, 10, 0, 0}, 3, {{false, 30, 0}}},
        CodeCase{"BulgeZeroWithPenUpMoves", {2, 12, 10, 0, 0}, 1, {{true, 10, 0}}},
        CodeCase{"BulgeRunUntilZeroPair",
                 {13, 10, 0, 50, 0, 10, 0, 0, 0, 0x10},
                 1,
                 {{true, 10, 0}, {false, 10, 10}, {false, 11, 10}}},
        CodeCase{"TruncatedDisplacementStops", {8, 5}, 1, {}},
        CodeCase{"UnterminatedRunStopsAtTheEnd", {9, 1, 1, 2}, 1, {{false, 1, 1}}},
        CodeCase{"TruncatedFractionalArcStops", {11, 0, 0, 0, 10}, 1, {}},
        CodeCase{"TruncatedBulgeTripleStops", {13, 10, 0}, 1, {}}),
    [](const ::testing::TestParamInfo<CodeCase>& info) { return std::string(info.param.name); });

// --- vector directions -------------------------------------------------------

struct DirectionCase {
    // Direction number 0 to 15; dx and dy are the expected displacement of a one-unit vector at
    // scale 5.
    const char* name;
    int direction;
    int dx;
    int dy;
};

class VectorDirection : public ::testing::TestWithParam<DirectionCase> {};

// Length 1 at scale 5 gives L = 5 and h = 2: the half is taken after scaling.
TEST_P(VectorDirection, MovesByTheDirectionTable) {
    const DirectionCase& c = GetParam();
    // The high nibble 1 is the length and the low nibble the direction, so 0x10 + direction is a
    // one-unit vector in that direction.
    const std::vector<Move> moves = RunProgram({static_cast<uint8_t>(0x10 + c.direction)}, 5);
    // Only the leading pen-up move and the vector's own move.
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves[1], (Move{false, c.dx, c.dy}));
}

// Directions step counterclockwise in sixteenths of a turn. Axis directions move L = 5 along the
// axis and diagonals move (±5, ±5). The ones between pair 5 with h = 5 / 2 = 2, so D1 goes to (5,
// 2) and D3 to (2, 5).
INSTANTIATE_TEST_SUITE_P(
    All16, VectorDirection,
    ::testing::Values(DirectionCase{"D0_East", 0, 5, 0}, DirectionCase{"D1", 1, 5, 2},
                      DirectionCase{"D2_NorthEast", 2, 5, 5}, DirectionCase{"D3", 3, 2, 5},
                      DirectionCase{"D4_North", 4, 0, 5}, DirectionCase{"D5", 5, -2, 5},
                      DirectionCase{"D6_NorthWest", 6, -5, 5}, DirectionCase{"D7", 7, -5, 2},
                      DirectionCase{"D8_West", 8, -5, 0}, DirectionCase{"D9", 9, -5, -2},
                      DirectionCase{"D10_SouthWest", 10, -5, -5}, DirectionCase{"D11", 11, -2, -5},
                      DirectionCase{"D12_South", 12, 0, -5}, DirectionCase{"D13", 13, 2, -5},
                      DirectionCase{"D14_SouthEast", 14, 5, -5}, DirectionCase{"D15", 15, 5, -2}),
    [](const ::testing::TestParamInfo<DirectionCase>& info) { return std::string(info.param.name); });

// 0xF0 is length 15 east, and scale 3 gives (45, 0). 0x3C goes 3 × 2 = 6 south to (0, -6), then
// 0x24 goes 2 × 2 = 4 north to (0, -2).
TEST(VectorLength, IsTheHighNibbleTimesTheScale) {
    EXPECT_EQ(RunProgram({0xF0}, 3).back(), (Move{false, 45, 0}));
    EXPECT_EQ(RunProgram({0x3C, 0x24}, 2).back(), (Move{false, 0, -2}));
}

// --- font files ----------------------------------------------------------------

void Put16(std::string& s, uint32_t v) {
    // Little-endian: low byte first, the order the font files use.
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>((v >> 8) & 0xFF));
}
void Put32(std::string& s, uint32_t v) {
    // Low 16 bits first, then the high 16 bits, giving four little-endian bytes.
    Put16(s, v & 0xFFFF);
    Put16(s, v >> 16);
}

// advance is written only by EnglishFile; ChineseFile has no advance field and ignores it.
struct TestGlyph {
    uint16_t code;
    uint16_t advance;
    std::vector<uint8_t> program;
};

// Lays out an English font in three parts. First a 10-byte header: E0, E1, a zero 16-bit field and
// a 32-bit glyph count. Then one 10-byte entry per glyph: code, program length, advance and a
// 32-bit offset from the file start. Last come the programs, in entry order.
std::string EnglishFile(uint16_t e0, uint16_t e1, const std::vector<TestGlyph>& glyphs) {
    std::string s;
    Put16(s, e0);
    Put16(s, e1);
    Put16(s, 0);
    Put32(s, static_cast<uint32_t>(glyphs.size()));
    // Programs start right after the index. With two glyphs the first offset is 10 + 10 × 2 = 30,
    // and the second is 30 plus the first program's length.
    uint32_t offset = static_cast<uint32_t>(10 + 10 * glyphs.size());
    for (const TestGlyph& g : glyphs) {
        Put16(s, g.code);
        Put16(s, static_cast<uint32_t>(g.program.size()));
        Put16(s, g.advance);
        Put32(s, offset);
        offset += static_cast<uint32_t>(g.program.size());
    }
    for (const TestGlyph& g : glyphs) {
        s.append(g.program.begin(), g.program.end());
    }
    return s;
}

// Same layout for the Chinese font, but with an 8-byte header (H0, H1, count) and 8-byte entries
// that carry no advance.
std::string ChineseFile(uint16_t h0, uint16_t h1, const std::vector<TestGlyph>& glyphs) {
    std::string s;
    Put16(s, h0);
    Put16(s, h1);
    Put32(s, static_cast<uint32_t>(glyphs.size()));
    // With two glyphs the first program sits at 8 + 8 × 2 = 24.
    uint32_t offset = static_cast<uint32_t>(8 + 8 * glyphs.size());
    for (const TestGlyph& g : glyphs) {
        Put16(s, g.code);
        Put16(s, static_cast<uint32_t>(g.program.size()));
        Put32(s, offset);
        offset += static_cast<uint32_t>(g.program.size());
    }
    for (const TestGlyph& g : glyphs) {
        s.append(g.program.begin(), g.program.end());
    }
    return s;
}

// E0 + E1 = 4 and H1 = 2 give a cell C = 8 glyph units: a character height of 8
// plot units maps one scaled glyph unit to one plot unit. English glyphs scale by
// H1 = 2, Chinese glyphs by E0 + E1 = 4 and advance by 4 * H0 = 20.
// "A": a vertical stroke from the base line to the top, then back down and on to
// its advance of 3 (6 scaled units).
const std::vector<uint8_t> kProgramA = {1, 0x44, 2, 0x4C, 8, 3, 0};
// Pen down and one unit east, which at the Chinese scale of 4 is a 4-unit stroke.
const std::vector<uint8_t> kProgramHanzi = {1, 0x10};

// Entries are listed in ascending code order. The space lifts the pen and moves 5 east with
// advance 5. Byte 0xB0 has its own single-byte glyph. Chinese 0xB0A3 has an empty program, so it
// only advances.
CStrokeFont TestFont() {
    return CStrokeFont::FromData(
        EnglishFile(3, 1, {{' ', 5, {2, 0x50}}, {'A', 3, kProgramA}, {0xB0, 2, {1, 0x10}}}),
        ChineseFile(5, 2, {{0xB0A1, 0, kProgramHanzi}, {0xB0A3, 0, {}}}));
}

// Draws text with its glyph top at origin. Height 8 makes one scaled glyph unit one plot unit for
// TestFont. dir is in degrees, with 90 running along +Y.
std::vector<Move> Label(const CStrokeFont& font, std::string_view text, double height = 8, double dir = 0,
                        CPoint origin = {100, 200}) {
    RecordingSink sink;
    font.DrawLabel(sink, origin, text, height, dir);
    return sink.moves;
}

// Trace for "A": the top is y = 200, so the base line is 192. The pen jumps up to (100, 192),
// draws 4 × 2 = 8 up to (100, 200), lifts, and returns to (100, 192). The displacement (3, 0) × 2
// then moves to (106, 192), which is also the advance 3 × 2.
TEST(DrawLabel, PutsTheGlyphTopAtTheOriginAndEndsAtTheAdvance) {
    const CStrokeFont font = TestFont();
    EXPECT_EQ(Label(font, "A"),
              (std::vector<Move>{{true, 100, 192}, {false, 100, 200}, {true, 100, 192}, {true, 106, 192}}));
    // Twice the height: everything twice as large around the same top line.
    EXPECT_EQ(Label(font, "A", 16),
              (std::vector<Move>{{true, 100, 184}, {false, 100, 200}, {true, 100, 184}, {true, 112, 184}}));
}

// At 90 degrees glyph +X maps to plot +Y and glyph +Y to plot -X. The base line is therefore at x
// = 108, the stroke's top at x = 100, and the advance ends at (108, 206).
TEST(DrawLabel, Direction90RunsAlongPlusY) {
    const CStrokeFont font = TestFont();
    EXPECT_EQ(Label(font, "A", 8, 90),
              (std::vector<Move>{{true, 108, 200}, {false, 100, 200}, {true, 108, 200}, {true, 108, 206}}));
}

// Four moves per "A". The fifth is the second glyph's pen-up start at the first glyph's advance,
// 100 + 6.
TEST(DrawLabel, EachCharacterStartsAtTheAdvanceOfThoseBefore) {
    const CStrokeFont font = TestFont();
    const std::vector<Move> moves = Label(font, "AA");
    ASSERT_EQ(moves.size(), 8u);
    EXPECT_EQ(moves[4], (Move{true, 106, 192}));
}

// Each GBK pair is one Chinese glyph scaled by E0 + E1 = 4. 0x10 draws 4 units and the advance is
// 4 × H0 = 20, so the second character starts at x = 120. In the second label two characters
// without a program advance 40, and only the third draws, at x = 140.
TEST(DrawLabel, TwoGbkCharactersAdvanceTwice) {
    const CStrokeFont font = TestFont();
    EXPECT_EQ(Label(font, "\xB0\xA1\xB0\xA1"),
              (std::vector<Move>{{true, 100, 192}, {false, 104, 192}, {true, 120, 192}, {false, 124, 192}}));
    // A missing Chinese character and one with a zero length only advance.
    EXPECT_EQ(Label(font, "\xB0\xA2\xB0\xA3\xB0\xA1"),
              (std::vector<Move>{{true, 140, 192}, {false, 144, 192}}));
}

// 'z' has no glyph, so it advances by the first English entry, the space, whose advance is 5 × 2 =
// 10. "A" then starts at x = 110.
TEST(DrawLabel, MissingSingleByteCharacterAdvancesByTheFirstEntry) {
    const CStrokeFont font = TestFont();
    const std::vector<Move> moves = Label(font, "zA");
    ASSERT_FALSE(moves.empty());
    EXPECT_EQ(moves.front(), (Move{true, 110, 192}));
    // Without any English glyph a missing character advances by nothing.
    const CStrokeFont chineseOnly =
        CStrokeFont::FromData("", ChineseFile(5, 2, {{0xB0A1, 0, kProgramHanzi}}));
    EXPECT_TRUE(Label(chineseOnly, "zz").empty());
}

// 0xB0 alone at the end is looked up as English code 0xB0. Its advance is 2, and its 0x10 at scale
// 2 draws to (102, 192).
TEST(DrawLabel, LoneLeadByteAtTheEndIsASingleByteCharacter) {
    const CStrokeFont font = TestFont();
    EXPECT_EQ(Label(font, "\xB0"), (std::vector<Move>{{true, 100, 192}, {false, 102, 192}}));
}

// E0 = E1 = 0 gives a zero cell. With it, or with a height of zero or NaN, nothing is drawn.
TEST(DrawLabel, UnusableCellOrHeightDrawsNothing) {
    const CStrokeFont noCell =
        CStrokeFont::FromData(EnglishFile(0, 0, {{'A', 3, kProgramA}}), ChineseFile(5, 0, {}));
    EXPECT_TRUE(Label(noCell, "A").empty());
    EXPECT_TRUE(Label(TestFont(), "A", 0).empty());
    EXPECT_TRUE(Label(TestFont(), "A", std::nan("")).empty());
}

// Sizes 1, 2, 3, 7, 100 and 1001 vary the search bounds. Codes 10, 13, 16 and so on leave gaps, so
// 3i + 11 always falls between entries or past the last. Codes 0 and 0xFFFF lie outside the range.
TEST(FindGlyph, FindsEveryCodeOfASortedIndex) {
    for (size_t n : {1u, 2u, 3u, 7u, 100u, 1001u}) {
        std::vector<StrokeGlyphEntry> index;
        for (size_t i = 0; i < n; ++i) {
            // The second field is the program length. It is 1 so the entry counts, since a zero
            // length is no glyph.
            index.push_back({static_cast<uint16_t>(3 * i + 10), 1, 0, 0});
        }
        for (size_t i = 0; i < n; ++i) {
            ASSERT_EQ(CStrokeFont::FindGlyph(index, static_cast<uint16_t>(3 * i + 10)), static_cast<int>(i))
                << "n=" << n;
            ASSERT_EQ(CStrokeFont::FindGlyph(index, static_cast<uint16_t>(3 * i + 11)), -1) << "n=" << n;
        }
        EXPECT_EQ(CStrokeFont::FindGlyph(index, 0), -1);
        EXPECT_EQ(CStrokeFont::FindGlyph(index, 0xFFFF), -1);
    }
    EXPECT_EQ(CStrokeFont::FindGlyph({}, 65), -1);
    EXPECT_EQ(CStrokeFont::FindGlyph({{65, 0, 0, 0}}, 65), -1) << "a zero length is no glyph";
}

// --- labels through the HPGL reader ------------------------------------------------

struct OriginCase {
    // origin is the LO label-origin number under test.
    const char* name;
    int origin;
    CPoint reference;  // where the top of "A" lands for the pen at (1000, 2000)
};

class LabelOrigin : public ::testing::TestWithParam<OriginCase> {};

// H = 8, W = 6 and one byte of text: the glyph of "A" is a stroke from the bottom
// of its cell to the top, so its second point is the label's reference point.
TEST_P(LabelOrigin, PlacesTheGlyphTopAtTheReferencePoint) {
    const CStrokeFont font = TestFont();
    CImportHPGL reader;
    CPlotData plot;
    reader.ResetReader();
    reader.BeginPlot(plot);
    reader.setLabelRenderer(&font);
    // The size is set directly instead of through SI, so one byte of text is 6 wide and 8 high.
    reader.m_dCharHeight = 8;
    reader.m_dCharWidth = 6;
    reader.m_nLabelOrigin = GetParam().origin;
    reader.m_ptCur = {1000, 2000};
    reader.DrawLabelText("A");
    reader.FinishPath();
    ASSERT_EQ(plot.m_List.size(), 1u);
    const CPoint top = GetParam().reference;
    // The only path is A's pen-down stroke from the base line up to the top; the pen-up moves add
    // no path.
    EXPECT_EQ(plot.m_List[0].m_ptList, (PointList{{top.x, top.y - 8}, top}));
    EXPECT_EQ(reader.m_ptCur, (CPoint{top.x + 6, top.y - 8})) << "the pen ends at the advance";
}

// Placement for the pen at (1000, 2000) and a label 6 wide and 8 high. Bottom origins put the top
// at y + 8 and centre ones at y + 4. Left origins keep x, centre ones move it 3 left, and right
// ones 6 left. Origins 11 to 19 shift the reference further, as listed. Origins 0 and 10 behave as
// 3.
INSTANTIATE_TEST_SUITE_P(
    LO1to19, LabelOrigin,
    ::testing::Values(
        OriginCase{"LO1_LeftBottom", 1, {1000, 2008}}, OriginCase{"LO2_LeftCentre", 2, {1000, 2004}},
        OriginCase{"LO3_LeftTop", 3, {1000, 2000}}, OriginCase{"LO4_CentreBottom", 4, {997, 2008}},
        OriginCase{"LO5_Centre", 5, {997, 2004}}, OriginCase{"LO6_CentreTop", 6, {997, 2000}},
        OriginCase{"LO7_RightBottom", 7, {994, 2008}}, OriginCase{"LO8_RightCentre", 8, {994, 2004}},
        OriginCase{"LO9_RightTop", 9, {994, 2000}}, OriginCase{"LO10_AsThree", 10, {1000, 2000}},
        OriginCase{"LO11_OffsetLeftBottom", 11, {1001, 2010}},
        OriginCase{"LO12_OffsetLeftCentre", 12, {1001, 2004}},
        OriginCase{"LO13_OffsetLeftTop", 13, {1001, 1998}},
        OriginCase{"LO14_OffsetCentreBottom", 14, {997, 2010}},
        OriginCase{"LO15_OffsetCentre", 15, {997, 2004}}, OriginCase{"LO16_OffsetCentreTop", 16, {997, 1998}},
        OriginCase{"LO17_OffsetRightBottom", 17, {992, 2010}},
        OriginCase{"LO18_OffsetRightCentre", 18, {992, 2004}},
        OriginCase{"LO19_OffsetRightTop", 19, {992, 1998}}, OriginCase{"LO0_AsThree", 0, {1000, 2000}}),
    [](const ::testing::TestParamInfo<OriginCase>& info) { return std::string(info.param.name); });

TEST(HpglLabels, BecomeStrokesOfTheCurrentPenWhenLabelsAreDrawn) {
    const CStrokeFont font = TestFont();
    CImportHPGL reader;
    reader.setLabelRenderer(&font);
    reader.setDrawLabels(true);
    CPlotData plot;
    // SI 0.01,0.02 cm: H = 8 plot units.
    reader.ReadHPGLData("IN;SP3;SI0.01,0.02;PU1000,2000;LBA\xB0\xA1\x03;", plot);
    // A's stroke and the hanzi's stroke each become one path of pen 3. The pen position is the
    // label's bottom-left here, so A runs from (1000, 2000) up to (1000, 2008). The hanzi, one
    // advance of 6 later, runs from (1006, 2000) 4 units east.
    ASSERT_EQ(plot.m_List.size(), 2u);
    EXPECT_EQ(plot.m_List[0].m_nPenNo, 3);
    EXPECT_EQ(plot.m_List[0].m_ptList, (PointList{{1000, 2000}, {1000, 2008}}));
    EXPECT_EQ(plot.m_List[1].m_nPenNo, 3);
    EXPECT_EQ(plot.m_List[1].m_ptList, (PointList{{1006, 2000}, {1010, 2000}}));
    // Labels off: read and dropped.
    reader.setDrawLabels(false);
    CPlotData off;
    reader.ReadHPGLData("IN;SP3;SI0.01,0.02;PU1000,2000;LBA\x03;", off);
    EXPECT_TRUE(off.m_List.empty());
}

// --- damaged files ---------------------------------------------------------------

TEST(FontFile, IndexCountBeyondTheFileKeepsTheEntriesThatAreThere) {
    // Bytes 6 to 9 are the glyph count. Setting its lowest and highest bytes claims 0x7F00007F
    // entries, far more than the file holds, and only the two complete entries are expected to be
    // kept.
    std::string english = EnglishFile(3, 1, {{' ', 5, {2}}, {'A', 3, kProgramA}});
    english[6] = '\x7F';  // n = 127
    english[9] = '\x7F';  // n = 0x7F00007F
    const CStrokeFont font = CStrokeFont::FromData(english, ChineseFile(5, 2, {}));
    ASSERT_EQ(font.englishIndex().size(), 2u);
    // "A" still draws its four moves.
    EXPECT_EQ(Label(font, "A").size(), 4u);
}

TEST(FontFile, EntryPointingOutsideTheFileIsMissing) {
    std::string english = EnglishFile(3, 1, {{' ', 5, {2}}, {'A', 3, kProgramA}});
    // Offset of 'A' (second entry, bytes 10 + 10 + 6) set to 0xFFFFFFF0.
    english.replace(26, 4, "\xF0\xFF\xFF\xFF");
    const CStrokeFont font = CStrokeFont::FromData(english, ChineseFile(5, 2, {}));
    // The bad entry counts as missing, and a missing character only advances, so no move is
    // recorded.
    EXPECT_TRUE(Label(font, "A").empty());
    // Length reaching one byte past the end.
    std::string shortFile = EnglishFile(3, 1, {{'A', 3, kProgramA}});
    // Dropping the last byte cuts the end of A's program, the last thing in the file.
    shortFile.pop_back();
    const CStrokeFont cut = CStrokeFont::FromData(shortFile, ChineseFile(5, 2, {}));
    EXPECT_TRUE(Label(cut, "A").empty());
}

TEST(FontFile, TooShortForItsHeaderGivesAnEmptyIndex) {
    // 3 and 1 bytes are shorter than the 10- and 8-byte headers.
    const CStrokeFont font = CStrokeFont::FromData(std::string("\x03\x00\x01", 3), std::string("\x05", 1));
    EXPECT_TRUE(font.englishIndex().empty());
    EXPECT_TRUE(font.chineseIndex().empty());
    EXPECT_TRUE(Label(font, "A\xB0\xA1").empty());
}

// --- where the fonts come from -----------------------------------------------------

void WriteBytes(const std::filesystem::path& p, const std::string& bytes) {
    // Binary mode writes the bytes as they stand.
    std::ofstream(p, std::ios::binary) << bytes;
}

TEST(FontLookup, ProgramFolderFirstThenTheExecutablesFolder) {
    // Only english.fnt goes into the temporary program folder, so the two fonts must come from
    // different places.
    test::TempProgramFolder home;
    WriteBytes(home.path() / "english.fnt", EnglishFile(3, 1, {{'A', 3, kProgramA}}));
    // The default constructor finds the font files itself.
    const CStrokeFont font;
    EXPECT_EQ(font.E0(), 3) << "english.fnt from the program folder";
    EXPECT_EQ(font.englishIndex().size(), 1u);
    // The build puts the shipped fonts beside the test program; hz.fnt comes from there.
    EXPECT_GT(font.chineseIndex().size(), 7000u);
}

// --- the shipped fonts ---------------------------------------------------------------

CStrokeFont ShippedFonts() {
    // Reads the fonts kept in the source tree, not the copies beside the test program.
    const std::filesystem::path dir = test::SourceDir() / "resources" / "fonts";
    return CStrokeFont(dir / "english.fnt", dir / "hz.fnt");
}

TEST(ShippedFonts, EnglishCoversPrintableAsciiAndAIsTheHersheyA) {
    const CStrokeFont font = ShippedFonts();
    // 95 entries are exactly the codes 32 to 126.
    ASSERT_EQ(font.englishIndex().size(), 95u);
    for (int c = 32; c < 127; ++c) {
        EXPECT_GE(CStrokeFont::FindGlyph(font.englishIndex(), static_cast<uint16_t>(c)), 0) << c;
    }
    // Drawn at a height equal to the cell, one plot unit is one scaled glyph unit;
    // H1 scaled units are one Hershey unit. Futura light "A": apex (9, 21), feet
    // (1, 0) and (17, 0), bar (4, 7)-(14, 7), advance 18.
    const int cell = (font.E0() + font.E1()) * font.H1();
    const int s = font.H1();
    // Height equal to the cell, with the top at y = cell, puts the base line at y = 0 and one
    // scaled glyph unit at one plot unit.
    const std::vector<Move> moves = Label(font, "A", cell, 0, {0, cell});
    std::vector<Move> strokes;
    // Keeps only drawn lines, each as the point before a pen-down move plus that move, so pen-up
    // travel between strokes doesn't matter.
    for (size_t i = 0; i + 1 < moves.size(); ++i) {
        if (!moves[i + 1].up) {
            strokes.push_back(moves[i]);
            strokes.push_back(moves[i + 1]);
        }
    }
    const std::vector<Move> expected = {{true, 9 * s, 21 * s}, {false, 1 * s, 0},    {true, 9 * s, 21 * s},
                                        {false, 17 * s, 0},    {true, 4 * s, 7 * s}, {false, 14 * s, 7 * s}};
    // Marks each line's start as up and its end as down, the shape of expected.
    std::vector<Move> lines;
    for (size_t i = 0; i < strokes.size(); i += 2) {
        lines.push_back({true, strokes[i].x, strokes[i].y});
        lines.push_back({false, strokes[i + 1].x, strokes[i + 1].y});
    }
    EXPECT_EQ(lines, expected);
    // The glyph ends with a pen-up move to its advance on the base line.
    EXPECT_EQ(moves.back(), (Move{true, 18 * s, 0}));
}

TEST(ShippedFonts, ChineseGlyphsAreClosedOutlinesInsideTheirAdvance) {
    const CStrokeFont font = ShippedFonts();
    EXPECT_GE(font.chineseIndex().size(), 7000u);
    const int cell = (font.E0() + font.E1()) * font.H1();
    // "中文" in GBK.
    const std::vector<Move> moves = Label(font, "\xD6\xD0\xCE\xC4", cell, 0, {0, cell});
    // More than 20 moves, so real outlines are checked and not an empty label.
    ASSERT_GT(moves.size(), 20u);
    // One Chinese character's advance in plot units at this height.
    const int advance = (font.E0() + font.E1()) * font.H0();
    Move start{};
    bool inStroke = false;
    for (size_t i = 0; i < moves.size(); ++i) {
        const Move& m = moves[i];
        EXPECT_GE(m.x, 0);
        EXPECT_LE(m.x, 2 * advance);
        // Ink may reach up to a fifth of the cell below the base line or above the top.
        EXPECT_GE(m.y, -cell / 5);
        EXPECT_LE(m.y, cell + cell / 5);
        // The move before the first pen-down of a stroke is where the outline begins.
        if (!m.up && !inStroke) {
            start = moves[i - 1];
            inStroke = true;
        }
        // A pen-up move, or the end of the list, ends the outline; its last drawn point must be
        // back at the start.
        if (inStroke && (m.up || i + 1 == moves.size())) {
            EXPECT_EQ(moves[i - (m.up ? 1 : 0)].x, start.x) << "outline closed";
            EXPECT_EQ(moves[i - (m.up ? 1 : 0)].y, start.y) << "outline closed";
            inStroke = false;
        }
    }
    // Two characters end at twice the advance, on the base line.
    EXPECT_EQ(moves.back(), (Move{true, 2 * advance, 0}));
}

TEST(ShippedFonts, HanziAreAsTallAsTheCapitalsAndStandOnTheBaseLine) {
    const CStrokeFont font = ShippedFonts();
    const int cell = (font.E0() + font.E1()) * font.H1();
    // The Latin capitals fill the cell: "H" from the base line (y = 0) to the top.
    const auto inkHeight = [&](std::string_view text, int& bottom) {
        int top = INT32_MIN;
        bottom = INT32_MAX;
        const std::vector<Move> moves = Label(font, text, cell, 0, {0, cell});
        for (size_t i = 1; i < moves.size(); ++i) {
            if (!moves[i].up) {  // a line from the move before to this one
                top = std::max({top, moves[i - 1].y, moves[i].y});
                bottom = std::min({bottom, moves[i - 1].y, moves[i].y});
            }
        }
        return top - bottom;
    };
    int bottom = 0;
    // "H" spans exactly the cell, from the base line up.
    EXPECT_EQ(inkHeight("H", bottom), cell);
    EXPECT_EQ(bottom, 0);
    // Common hanzi of workshop labels, each on its own: on average as tall as the
    // cell and standing on the base line, not shrunk by the outline font's em margin.
    const std::vector<std::string> hanzi = {"\xB7\xFE", "\xD7\xB0", "\xB2\xC3", "\xBC\xF4",
                                            "\xC6\xA4", "\xB8\xEF", "\xD0\xAC", "\xD1\xF9",
                                            "\xC7\xB0", "\xBA\xF3", "\xC6\xAC", "\xBA\xC5"};
    double heights = 0;
    double bottoms = 0;
    for (const std::string& h : hanzi) {
        heights += inkHeight(h, bottom);
        bottoms += bottom;
    }
    // Only the averages must lie within 6% of the cell, so single glyphs may differ more.
    EXPECT_NEAR(heights / static_cast<double>(hanzi.size()), cell, 0.06 * cell);
    EXPECT_NEAR(bottoms / static_cast<double>(hanzi.size()), 0, 0.06 * cell);
}

}  // namespace
}  // namespace vantorel
