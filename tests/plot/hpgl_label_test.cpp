// Guards labels in the HPGL reader: reference points per label origin, pen moves, strokes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plot/hpgl_label.h"
#include "plot/hpgl_reader.h"
#include "plot/plot_data.h"

namespace vantorel {
namespace {

// Each case pairs a label origin number, a direction in degrees, the pen position and the label's
// byte count with the point LabelReferencePoint must return; the name also becomes the test's
// suffix.
struct OriginCase {
    const char* name;
    int origin;
    double angle;
    CPoint pen;
    size_t bytes;
    CPoint expected;
};

// gtest prints a failing parameter through this overload, so a failure shows the case name rather
// than the raw bytes of the struct.
void PrintTo(const OriginCase& c, std::ostream* os) {
    *os << c.name;
}

class LabelOriginTest : public testing::TestWithParam<OriginCase> {};

// Default size: H = 150, W = 114; a three-byte label is 342 units wide.
TEST_P(LabelOriginTest, GivesTheUpperLeftCornerOfTheFirstCell) {
    const OriginCase& c = GetParam();
    // Height 150 and width 114 are fixed, so every expected point below is derived from them:
    // three bytes span 342 units, half of that is 171, and a quarter cell is 28.5 across and 37.5
    // high.
    const LabelLayout layout{c.origin, 150.0, 114.0, c.angle};
    EXPECT_EQ(LabelReferencePoint(c.pen, layout, c.bytes), c.expected);
}

constexpr CPoint kPen{1000, 1000};

// Worked cases: LO4 moves left by half the width, 1000 - 171 = 829, and the bottom origins 1, 4
// and 7 add the height, 1000 + 150 = 1150. The offset origins 11 to 19 add a quarter cell and
// truncate, so LO13 gives 1000 + 28.5 -> 1028 and 1000 - 37.5 -> 962. At pen -1000 the same sums
// give -971.5 -> -971 and -1037.5 -> -1037, which is truncation toward zero, not flooring. At 180
// degrees the offsets change sign, so LO9 gives 1000 + 342 = 1342.
INSTANTIATE_TEST_SUITE_P(
    Origins, LabelOriginTest,
    testing::Values(OriginCase{"Lo1LeftBottom", 1, 0, kPen, 3, {1000, 1150}},
                    OriginCase{"Lo2LeftCentre", 2, 0, kPen, 3, {1000, 1075}},
                    OriginCase{"Lo3LeftTop", 3, 0, kPen, 3, {1000, 1000}},
                    OriginCase{"Lo4CentreBottom", 4, 0, kPen, 3, {829, 1150}},
                    OriginCase{"Lo5Centre", 5, 0, kPen, 3, {829, 1075}},
                    OriginCase{"Lo6CentreTop", 6, 0, kPen, 3, {829, 1000}},
                    OriginCase{"Lo7RightBottom", 7, 0, kPen, 3, {658, 1150}},
                    OriginCase{"Lo8RightCentre", 8, 0, kPen, 3, {658, 1075}},
                    OriginCase{"Lo9RightTop", 9, 0, kPen, 3, {658, 1000}},
                    OriginCase{"Lo10IsThePen", 10, 0, kPen, 3, {1000, 1000}},
                    OriginCase{"Lo11OffsetLeftBottom", 11, 0, kPen, 3, {1028, 1187}},
                    OriginCase{"Lo12OffsetLeftCentre", 12, 0, kPen, 3, {1028, 1075}},
                    OriginCase{"Lo13OffsetLeftTop", 13, 0, kPen, 3, {1028, 962}},
                    OriginCase{"Lo14OffsetCentreBottom", 14, 0, kPen, 3, {829, 1187}},
                    OriginCase{"Lo15OffsetCentre", 15, 0, kPen, 3, {829, 1075}},
                    OriginCase{"Lo16OffsetCentreTop", 16, 0, kPen, 3, {829, 962}},
                    OriginCase{"Lo17OffsetRightBottom", 17, 0, kPen, 3, {629, 1187}},
                    OriginCase{"Lo18OffsetRightCentre", 18, 0, kPen, 3, {629, 1075}},
                    OriginCase{"Lo19OffsetRightTop", 19, 0, kPen, 3, {629, 962}},
                    OriginCase{"UnknownOriginIsThePen", 42, 0, kPen, 3, {1000, 1000}},
                    OriginCase{"EmptyTextHasNoWidth", 9, 0, kPen, 0, {1000, 1000}},
                    OriginCase{"BackwardsLo1", 1, 180, kPen, 3, {1000, 850}},
                    OriginCase{"BackwardsLo9", 9, 180, kPen, 3, {1342, 1000}},
                    OriginCase{"TruncatesTowardZero", 13, 0, {-1000, -1000}, 3, {-971, -1037}}),
    [](const testing::TestParamInfo<OriginCase>& info) { return std::string(info.param.name); });

/// Records each label and draws one short stroke from its origin along x.
class FakeFont : public ILabelRenderer {
public:
    struct Call {
        CPoint origin;
        std::string text;
        double height;
        double angle;
    };
    // Each call is stored. The sink then gets one MoveDraw with true at the origin and one with
    // false 10 units further along x. The stroke test expects these as the points origin and
    // origin + (10, 0).
    void DrawLabel(IStrokeSink& sink, CPoint origin, std::string_view text, double charHeight,
                   double directionDeg) const override {
        calls.push_back({origin, std::string(text), charHeight, directionDeg});
        sink.MoveDraw(true, origin.x, origin.y);
        sink.MoveDraw(false, origin.x + 10, origin.y);
    }
    // This is mutable because DrawLabel is const but must still record every call.
    mutable std::vector<Call> calls;
};

TEST(HpglLabels, DrawnLabelMovesThePenToItsReferencePointEvenWithoutFonts) {
    // WithoutLabelFonts gives a reader with no stroke fonts and no renderer. The label then makes
    // no strokes, and only its pen move can be seen.
    CImportHPGL reader = CImportHPGL::WithoutLabelFonts();
    reader.setDrawLabels(true);
    CPlotData plot;
    reader.ReadHPGLData("PU1000,1000;LBABC\x03;PD2000,1000;", plot);
    ASSERT_EQ(plot.m_List.size(), 1u);
    // The path starts at (1000, 1150), not at the PU point. With the default origin LO1, the label
    // leaves the pen at its reference point, 1000 + 150.
    EXPECT_EQ(plot.m_List[0].m_ptList, (PointList{{1000, 1150}, {2000, 1000}}));

    plot.Reset();
    // Reset clears the elements, but the same reader is reused. LO4 shifts x back by half of 342,
    // which gives 829.
    reader.ReadHPGLData("LO4;PU1000,1000;LBABC\x03;PD2000,1000;", plot);
    ASSERT_EQ(plot.m_List.size(), 1u);
    EXPECT_EQ(plot.m_List[0].m_ptList.front(), (CPoint{829, 1150}));
}

TEST(HpglLabels, ReaderMadeWithoutAskingDrawsWithTheStrokeFonts) {
    // Nobody sets a renderer: the reader's own stroke fonts (found beside the test)
    // turn the label into strokes, and a renderer set and reset leaves them in place.
    CImportHPGL reader;
    reader.setDrawLabels(true);
    FakeFont font;
    // Setting a renderer and then clearing it must return the reader to its built-in stroke fonts,
    // not leave it unable to draw labels.
    reader.setLabelRenderer(&font);
    reader.setLabelRenderer(nullptr);
    CPlotData plot;
    reader.ReadHPGLData("SP1;PU1000,1000;LBAB\x03;", plot);
    EXPECT_TRUE(font.calls.empty());
    ASSERT_GE(plot.m_List.size(), 2u) << "the strokes of A and B";
    const CRect box = GetPlotRect(plot);
    EXPECT_GE(box.left, 1000);
    // Two cells of height 150 give a right bound of 1300 when each glyph is at most as wide as it
    // is high, plus one unit for rounding.
    EXPECT_LE(box.right, 1000 + 2 * 150 + 1) << "two characters at most as wide as high";
    EXPECT_GE(box.top, 1000);
    EXPECT_LE(box.bottom, 1150 + 1) << "LO1: the cell stands on the pen position";
    for (const CMNPolyline& e : plot.m_List) {
        EXPECT_EQ(e.m_nPenNo, 1);
    }

    CImportHPGL without = CImportHPGL::WithoutLabelFonts();
    without.setDrawLabels(true);
    CPlotData none;
    without.ReadHPGLData("SP1;PU1000,1000;LBAB\x03;", none);
    EXPECT_TRUE(none.m_List.empty()) << "only a reader made without fonts draws nothing";
}

TEST(HpglLabels, LabelsAreReadAndDroppedWhenNotDrawn) {
    // setDrawLabels is never called here, so labels stay off even though a renderer is set.
    CImportHPGL reader;
    FakeFont font;
    reader.setLabelRenderer(&font);
    CPlotData plot;
    reader.ReadHPGLData("PU1000,1000;LBABC\x03;PD2000,1000;", plot);
    EXPECT_TRUE(font.calls.empty());
    ASSERT_EQ(plot.m_List.size(), 1u);
    // With drawing off, the pen stays on the PU point; compare this with the 1150 start in the
    // drawn case.
    EXPECT_EQ(plot.m_List[0].m_ptList.front(), (CPoint{1000, 1000}));
}

TEST(HpglLabels, StrokesBecomePathsOfTheCurrentPenWithTheLabelSettings) {
    CImportHPGL reader;
    reader.setDrawLabels(true);
    FakeFont font;
    reader.setLabelRenderer(&font);
    CPlotData plot;
    // SI0.5,1 asks for a 1 cm height, stored as 400 units (the same 400 per centimetre that turns
    // SI0.2,0.3 into 80 and 120). DI0,1 points along y, which is 90 degrees. DT* makes '*' the
    // terminator, so the CR LF stays inside the text. LO3 keeps the reference point on the pen.
    reader.ReadHPGLData("SP3;LT2;SI0.5,1;DI0,1;DT*;LO3;PU100,100;LBA\r\nB*PD500,500;", plot);

    ASSERT_EQ(font.calls.size(), 1u);
    EXPECT_EQ(font.calls[0].origin, (CPoint{100, 100}));
    EXPECT_EQ(font.calls[0].text, "A\r\nB") << "labels keep their line breaks";
    EXPECT_DOUBLE_EQ(font.calls[0].height, 400.0);
    EXPECT_DOUBLE_EQ(font.calls[0].angle, 90.0);

    // The stroke and the following PD form one path of pen 3: PD continues from
    // where the last stroke left the pen.
    ASSERT_EQ(plot.m_List.size(), 1u);
    const CMNPolyline& e = plot.m_List[0];
    EXPECT_EQ(e.m_nPenNo, 3);
    // LT2 makes the path patterned, so the element gets solid flag 0 and line type 2.
    EXPECT_EQ(e.m_bSolidLine, 0);
    EXPECT_EQ(e.m_nLineType, 2);
    // The fake's two points come first, and then PD500,500 extends that same path.
    EXPECT_EQ(e.m_ptList, (PointList{{100, 100}, {110, 100}, {500, 500}}));
}

TEST(HpglLabels, EmptyLabelOfThePackedFormatStillMovesByTheOrigin) {
    CImportHPGL reader;
    CPlotData plot;
    reader.BeginPlot(plot);
    // BeginPlot binds the plot. The members are then set directly, so DrawLabelText runs without
    // parsing any HPGL.
    reader.m_ptCur = {1000, 1000};
    reader.m_nLabelOrigin = 2;
    reader.DrawLabelText({});
    // LO2 moves the pen by half the height, 1000 + 75, even though empty text has no width.
    EXPECT_EQ(reader.m_ptCur, (CPoint{1000, 1075}));
    EXPECT_TRUE(plot.m_List.empty());
}

}  // namespace
}  // namespace vantorel
