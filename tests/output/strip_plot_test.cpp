// Guards the straight cut of a plot along x: clipping with border crossings, one
// element per visit with every attribute kept, circles into arcs, pictures in every
// strip, and the shift to the strip's own origin.

#include "output/strip_plot.h"

#include <gtest/gtest.h>

#include "output_test_helpers.h"

namespace vantorel {
namespace {

using test::PathOf;
using test::PlotOf;

// Collects each output element's point list in output order, so a whole strip compares with one
// EXPECT_EQ; pens and other attributes are checked by the separate tests below.
std::vector<PointList> PointsOf(const CPlotData& plot) {
    std::vector<PointList> out;
    for (const CMNPolyline& e : plot.m_List) {
        out.push_back(e.m_ptList);
    }
    return out;
}

// One cut of a single pen-4 path: the strip runs from x0 to x1, and the pieces are expected after
// the move by index × width, not by x0. With width 0 the cases keep their coordinates even when x0
// is 400.
struct StripCase {
    const char* name;
    PointList path;
    int32_t x0, x1, index, width;
    std::vector<PointList> expected;
};

// Lets gtest print only the case name in failure messages instead of dumping the struct's bytes.
void PrintTo(const StripCase& c, std::ostream* os) {
    *os << c.name;
}

class StrippedPaths : public ::testing::TestWithParam<StripCase> {};

TEST_P(StrippedPaths, AreClippedAtTheBorders) {
    const StripCase& c = GetParam();
    // PathOf's first argument is the pen, as the attribute test below confirms with pen 7.
    const CPlotData source = PlotOf({PathOf(4, c.path)});
    CPlotData out;
    StripPlot(source, c.x0, c.x1, c.index, c.width, out);
    EXPECT_EQ(PointsOf(out), c.expected);
    // The source point list still equals the input afterwards, so the cut works on copies and
    // leaves the given plot alone.
    EXPECT_EQ(source.m_List[0].m_ptList, c.path);
}

// Worked cases: the line to 100000 on strip 80000..120000 with index 2 and width 40000 moves left
// by 80000, so it ends at 20000. For the slanted segment (0,0)–(30,10) cut at x = 10, y is 10 × 10
// / 30 = 3.33, written as 3. A path that goes out past 40000 and comes back gives two elements,
// one per visit, each starting or ending on the border.
INSTANTIATE_TEST_SUITE_P(
    Paths, StrippedPaths,
    ::testing::Values(StripCase{"FirstPageOfALongLine",
                                {{0, 100}, {100000, 100}},
                                0,
                                40000,
                                0,
                                40000,
                                {{{0, 100}, {40000, 100}}}},
                      StripCase{"MiddlePageMovedToItsOrigin",
                                {{0, 100}, {100000, 100}},
                                40000,
                                80000,
                                1,
                                40000,
                                {{{0, 100}, {40000, 100}}}},
                      StripCase{"LastPageEndsAtTheLine",
                                {{0, 100}, {100000, 100}},
                                80000,
                                120000,
                                2,
                                40000,
                                {{{0, 100}, {20000, 100}}}},
                      StripCase{"SegmentSpanningTheStrip",
                                {{-10, 100}, {50000, 100}},
                                0,
                                40000,
                                0,
                                40000,
                                {{{0, 100}, {40000, 100}}}},
                      StripCase{"SpanningRightToLeftKeepsItsDirection",
                                {{50000, 100}, {-10, 100}},
                                0,
                                40000,
                                0,
                                40000,
                                {{{40000, 100}, {0, 100}}}},
                      // Choices of the straight cut: a segment spans the strip only when
                      // both its ends lie strictly beyond it. An end on a border is an
                      // inside point, so the stroke is written once, not as a span and
                      // again as a visit.
                      StripCase{"EndOnTheRightBorderIsInsideNotASpan",
                                {{-10, 100}, {40000, 100}},
                                0,
                                40000,
                                0,
                                40000,
                                {{{0, 100}, {40000, 100}}}},
                      StripCase{"EndOnTheLeftBorderIsInsideNotASpan",
                                {{50000, 100}, {0, 100}},
                                0,
                                40000,
                                0,
                                40000,
                                {{{40000, 100}, {0, 100}}}},
                      StripCase{
                          "SlantedCrossingIsRounded", {{0, 0}, {30, 10}}, 0, 10, 0, 10, {{{0, 0}, {10, 3}}}},
                      StripCase{"LeavesAndComesBackAsTwoElements",
                                {{1000, 0}, {50000, 0}, {50000, 100}, {1000, 100}},
                                0,
                                40000,
                                0,
                                40000,
                                {{{1000, 0}, {40000, 0}}, {{40000, 100}, {1000, 100}}}},
                      StripCase{"PointsOnABorderAreInside",
                                {{100, 5}, {200, 5}, {300, 5}},
                                200,
                                300,
                                0,
                                0,
                                {{{200, 5}, {200, 5}, {300, 5}}}},
                      StripCase{"WhollyOutsideGivesNothing", {{0, 5}, {100, 5}}, 200, 300, 0, 0, {}},
                      StripCase{"StartOffsetCutKeepsCoordinates",
                                {{0, 0}, {1000, 0}, {1000, 500}},
                                400,
                                1001,
                                0,
                                0,
                                {{{400, 0}, {1000, 0}, {1000, 500}}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Pieces cut from one element must each carry every attribute of that element, not just its
// points.
TEST(StripPlot, EveryPieceIsAFullCopyOfItsElement) {
    CMNPolyline e = PathOf(7, {{1000, 0}, {50000, 0}, {50000, 100}, {1000, 100}});
    // Each attribute gets its own value, so a field left unset on a piece shows up as a mismatch.
    e.m_bSolidLine = 0;
    e.m_nLineType = 2;
    e.m_nPatternLength = 9;
    e.m_nLineMode = 1;
    e.m_bSelected = 1;
    e.m_nSerialNo = 33;
    e.m_nCompSide = 2;
    CPlotData out;
    StripPlot(PlotOf({e}), 0, 40000, 0, 40000, out);
    // The path crosses x = 40000 out and back, so the strip holds two pieces.
    ASSERT_EQ(out.m_List.size(), 2u);
    for (const CMNPolyline& piece : out.m_List) {
        EXPECT_EQ(piece.m_nPenNo, 7);
        EXPECT_EQ(piece.m_bSolidLine, 0);
        EXPECT_EQ(piece.m_nLineType, 2);
        EXPECT_EQ(piece.m_nPatternLength, 9);
        EXPECT_EQ(piece.m_nLineMode, 1);
        EXPECT_EQ(piece.m_bSelected, 1);
        EXPECT_EQ(piece.m_nSerialNo, 33);
        EXPECT_EQ(piece.m_nCompSide, 2);
    }
}

// Strip 40000..80000 at index 1 with width 40000 moves everything left by 40000.
TEST(StripPlot, CirclesOnABorderBecomeArcs) {
    // A path gives the plot its height: the borders run from y = 0 to its bottom.
    const CMNPolyline frame = PathOf(4, {{0, 0}, {0, 2000}});
    // In source order: the frame at x = 0, which lies outside the strip; a circle centred on x0;
    // one whose right edge, 79950 + 100, passes x1; one wholly inside; and one whose left edge at
    // 99900 is past x1.
    const CPlotData source =
        PlotOf({frame, test::CircleOf(4, {40000, 500}, 100), test::CircleOf(4, {79950, 500}, 100),
                test::CircleOf(4, {60000, 500}, 100), test::CircleOf(4, {100000, 500}, 100)});
    CPlotData out;
    StripPlot(source, 40000, 80000, 1, 40000, out);
    ASSERT_EQ(out.m_List.size(), 3u);  // the frame lies outside; the circle beyond x1 is dropped

    // The circle on x0 meets the border at y = 500 ± 100, and after the move that border is x = 0.
    const PlotArcInfo& onX0 = out.m_List[0].m_Arc;
    EXPECT_EQ(onX0.m_bWhole, 0);
    EXPECT_EQ(onX0.m_ptCenter, (CPoint{0, 500}));
    EXPECT_EQ(onX0.m_ptStart, (CPoint{0, 400}));  // the smaller y first
    EXPECT_EQ(onX0.m_ptEnd, (CPoint{0, 600}));

    // Centre 79950 − 40000 = 39950; the border x1 becomes x = 40000, which the circle crosses at
    // about y = 500 ± 87 (dx = 50, radius 100).
    const PlotArcInfo& onX1 = out.m_List[1].m_Arc;
    EXPECT_EQ(onX1.m_bWhole, 0);
    EXPECT_EQ(onX1.m_ptCenter, (CPoint{39950, 500}));
    EXPECT_GT(onX1.m_ptStart.y, onX1.m_ptEnd.y);  // the larger y first
    EXPECT_EQ(onX1.m_ptStart.x, 40000);

    // The inside circle keeps its whole form, moved from 60000 to 20000.
    const PlotArcInfo& inside = out.m_List[2].m_Arc;
    EXPECT_EQ(inside.m_bWhole, 1);
    EXPECT_EQ(inside.m_ptCenter, (CPoint{20000, 500}));
}

TEST(StripPlot, PicturesGoIntoEveryStripAtTheirSourceCornersMovedLeft) {
    CMNPolyline picture;
    picture.m_nType = kElementImage;
    picture.m_Image.m_pt = {CPoint{0, 800}, {0, 0}, {1600, 800}, {1600, 0},
                            CPoint{5, 805}, {5, 5}, {1605, 805}, {1605, 5}};
    const CPlotData source = PlotOf({picture});
    CPlotData out;
    // The picture spans x 0..1600, so it reaches into the strip 1000..2000; index 1 × width 1000
    // moves it left by 1000.
    StripPlot(source, 1000, 2000, 1, 1000, out);
    ASSERT_EQ(out.m_List.size(), 1u);
    const auto& pt = out.m_List[0].m_Image.m_pt;
    // The output corners 4..7 are the source's first four corners minus 1000, e.g. (1600,0)
    // becomes (600,0). The source's own corners 4..7, offset by 5, play no part in them.
    EXPECT_EQ(pt[4], (CPoint{-1000, 800}));
    EXPECT_EQ(pt[5], (CPoint{-1000, 0}));
    EXPECT_EQ(pt[6], (CPoint{600, 800}));
    EXPECT_EQ(pt[7], (CPoint{600, 0}));
    // The first four corners are left as in the source.
    EXPECT_EQ(pt[0], (CPoint{0, 800}));
}

}  // namespace
}  // namespace vantorel
