// Guards the knife radius offset: the radius field rule, manual marking and the automatic sides.
#include "edit/radius_offset.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "edit_test_support.h"
#include "geometry/offset.h"
#include "geometry/point_helpers.h"

namespace vantorel {
namespace {

using test::PathOf;
using test::StateWith;

// stored is nullopt when the field value is refused.
struct RadiusCase {
    std::string name;
    double field;
    std::optional<int> stored;
};

void PrintTo(const RadiusCase& c, std::ostream* os) {
    *os << c.name;
}

class RadiusFieldTest : public testing::TestWithParam<RadiusCase> {};

TEST_P(RadiusFieldTest, StoresTheTruncatedValueOrRefuses) {
    // Accepted values lie in 0 to 3 inclusive and are truncated toward zero: 2.7 → 2 and 0.5 → 0.
    // A value outside that range, or NaN, gives nullopt.
    EXPECT_EQ(RadiusFromField(GetParam().field), GetParam().stored);
}

INSTANTIATE_TEST_SUITE_P(
    Values, RadiusFieldTest,
    testing::Values(RadiusCase{"HalfBecomesZero", 0.5, 0}, RadiusCase{"TwoPointSevenBecomesTwo", 2.7, 2},
                    RadiusCase{"UpperBound", 3.0, 3}, RadiusCase{"Zero", 0.0, 0},
                    RadiusCase{"ThreePointFiveRefused", 3.5, std::nullopt},
                    RadiusCase{"NegativeRefused", -0.1, std::nullopt},
                    RadiusCase{"NotANumberRefused", std::numeric_limits<double>::quiet_NaN(), std::nullopt}),
    [](const testing::TestParamInfo<RadiusCase>& info) { return info.param.name; });

TEST(MarkSelectedCompensation, MarksSelectedKnifeElementsOnly) {
    PlotState state =
        StateWith({PathOf(4, {{0, 0}, {9, 9}}), PathOf(1, {{0, 0}, {9, 9}}), PathOf(0, {{0, 0}, {9, 9}}),
                   PathOf(3, {{0, 0}, {9, 9}}), PathOf(5, {{0, 0}, {9, 9}})},
                  {0, 1, 2, 4});
    // Only selected elements with pens 4 and 5 are marked, so the count is 2. Selected pens 1 and
    // 0 are skipped, and pen 3 is unselected. Clockwise false maps to side 2.
    EXPECT_EQ(MarkSelectedCompensation(state, SideForClockWise(false)), 2);
    std::vector<int> sides;
    for (const CMNPolyline& e : state.g_CurPlot.m_List) {
        sides.push_back(e.m_nCompSide);
    }
    EXPECT_EQ(sides, (std::vector<int>{2, 0, 0, 0, 2})) << "pens 1 and 0 and the unselected pen 3 keep 0";
    EXPECT_EQ(state.g_nSelCount, 4) << "the selection stays";
    // Marking takes one undo snapshot and keeps the selection.
    EXPECT_EQ(state.g_nUndoCount, 1);
    EXPECT_EQ(SideForClockWise(true), 1);
}

constexpr int32_t kMM = kUnitsPerMM;

// The flag chooses the vertex order a-b-c-d or a-d-c-b. Both orders close the path by repeating a.
PointList Square(int x, int y, int side, bool counterClockwise) {
    const CPoint a{x * kMM, y * kMM}, b{(x + side) * kMM, y * kMM}, c{(x + side) * kMM, (y + side) * kMM},
        d{x * kMM, (y + side) * kMM};
    return counterClockwise ? PointList{a, b, c, d, a} : PointList{a, d, c, b, a};
}

/// Whether the offset on the element's side makes its rectangle larger both ways.
bool OffsetEnlarges(const CMNPolyline& e, int distance) {
    PointList source = e.m_ptList;
    PointList offset;
    // Side 1 is passed to OffsetPolyline as true and side 2 as false, so the element's stored side
    // decides which way the offset goes.
    OffsetPolyline(source, distance, distance, e.m_nCompSide == 1, offset, 0.0, true);
    const CRect before = PolylineBoundingRect(e.m_ptList);
    const CRect after = PolylineBoundingRect(offset);
    // Enlarged means strictly wider and strictly taller. An inward offset and an open line both
    // fail this.
    return after.width() > before.width() && after.height() > before.height();
}

struct AutoCase {
    std::string name;
    bool outerCounterClockwise;
    bool innerCounterClockwise;
};

void PrintTo(const AutoCase& c, std::ostream* os) {
    *os << c.name;
}

class AutoCompensateTest : public testing::TestWithParam<AutoCase> {};

TEST_P(AutoCompensateTest, OuterOutwardInnerAndOpenInward) {
    constexpr int kDistance = 2 * kMM;
    CPlotData plot;
    // Index 0 is the frame, 1 a big pen 4 square, 2 a small pen 4 square inside it, 3 an open pen
    // 3 line and 4 a pen 1 square outside the others.
    plot.m_List = {MakePaperFrame(400, 400), PathOf(4, Square(50, 50, 100, GetParam().outerCounterClockwise)),
                   PathOf(4, Square(95, 95, 10, GetParam().innerCounterClockwise)),
                   PathOf(3, {{0, 0}, {4000, 0}}), PathOf(1, Square(10, 10, 30, true))};
    const std::vector<int> outer = AutoCompensate(plot, kDistance);
    // The returned list names the contours not inside another, 1 and 4, leaving out the frame. The
    // pen 1 square is listed but gets no side.
    EXPECT_EQ(outer, (std::vector<int>{1, 4}))
        << "the drawing line square is a contour too, but gets no side";
    const CMNPolyline& big = plot.m_List[1];
    const CMNPolyline& small = plot.m_List[2];
    // The outer contour gets side 1 when counterclockwise and 2 when clockwise. The hole gets the
    // opposite side, so its offset goes inward whatever its direction.
    EXPECT_EQ(big.m_nCompSide, GetParam().outerCounterClockwise ? 1 : 2);
    EXPECT_TRUE(OffsetEnlarges(big, kDistance)) << "the outer contour is offset outward";
    EXPECT_EQ(small.m_nCompSide, GetParam().innerCounterClockwise ? 2 : 1);
    EXPECT_FALSE(OffsetEnlarges(small, kDistance)) << "the hole is offset inward";
    // The open line gets side 2.
    EXPECT_EQ(plot.m_List[3].m_nCompSide, 2) << "no offset shrinks an open line both ways";
    EXPECT_EQ(plot.m_List[0].m_nCompSide, 0) << "the paper frame";
    EXPECT_EQ(plot.m_List[4].m_nCompSide, 0) << "a drawing line";
}

INSTANTIATE_TEST_SUITE_P(Directions, AutoCompensateTest,
                         testing::Values(AutoCase{"BothCounterClockwise", true, true},
                                         AutoCase{"BothClockwise", false, false},
                                         AutoCase{"OuterClockwiseInnerCounterClockwise", false, true}),
                         [](const testing::TestParamInfo<AutoCase>& info) { return info.param.name; });

TEST(AutoCompensate, JoinsTwoHalvesOfAContourFirst) {
    CPlotData plot;
    // Two open pen 4 halves share both end points, (0,0) and (4000,4000).
    plot.m_List = {PathOf(4, {{0, 0}, {0, 4000}, {4000, 4000}}),
                   PathOf(4, {{0, 0}, {4000, 0}, {4000, 4000}})};
    // The halves are joined into one element before sides are chosen. The single contour left is
    // at index 0, and its offset enlarges it.
    EXPECT_EQ(AutoCompensate(plot, 80), std::vector<int>{0});
    ASSERT_EQ(plot.m_List.size(), 1u);
    EXPECT_TRUE(OffsetEnlarges(plot.m_List[0], 80));
}

}  // namespace
}  // namespace vantorel
