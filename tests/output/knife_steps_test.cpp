// Guards the knife splits (point count, notches, sharp corners) and their angle tests:
// where strokes are cut, that pieces keep every attribute, and that drawing lines and
// inert elements never change.

#include "output/knife_steps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

#include "output_test_helpers.h"

namespace vantorel {
namespace {

using test::PathOf;
using test::PlotOf;

// n points 10 units apart on the x axis, point i at (10i, 0), so a piece's start x divided by 10
// is its index in the source.
PointList StraightLine(int n) {
    PointList p;
    for (int i = 0; i < n; ++i) {
        p.push_back({i * 10, 0});
    }
    return p;
}

// Collects each element's points so a whole plot can be compared in one expectation.
std::vector<PointList> PointsOf(const CPlotData& plot) {
    std::vector<PointList> out;
    for (const CMNPolyline& e : plot.m_List) {
        out.push_back(e.m_ptList);
    }
    return out;
}

// Gives every attribute a set value, so a piece that does not carry one over from its source fails
// ExpectSameAttributes.
CMNPolyline Marked(CMNPolyline e) {
    e.m_bSolidLine = 0;
    e.m_nLineType = 3;
    e.m_nPatternLength = 7;
    e.m_bSelected = 1;
    e.m_nSerialNo = 12;
    e.m_nCompSide = 2;
    return e;
}

// Compares every attribute except the points.
void ExpectSameAttributes(const CMNPolyline& piece, const CMNPolyline& source) {
    EXPECT_EQ(piece.m_nType, source.m_nType);
    EXPECT_EQ(piece.m_nPenNo, source.m_nPenNo);
    EXPECT_EQ(piece.m_bSolidLine, source.m_bSolidLine);
    EXPECT_EQ(piece.m_nLineType, source.m_nLineType);
    EXPECT_EQ(piece.m_nPatternLength, source.m_nPatternLength);
    EXPECT_EQ(piece.m_bSelected, source.m_bSelected);
    EXPECT_EQ(piece.m_nSerialNo, source.m_nSerialNo);
    EXPECT_EQ(piece.m_nCompSide, source.m_nCompSide);
}

TEST(SplitByPointCount, CutsLongStrokesIntoPiecesSharingTheirEnds) {
    // The 600-point stroke sits between a 249-point stroke and a pen 5 element, so the order and
    // the neighbours can be checked.
    const CMNPolyline source = Marked(PathOf(4, StraightLine(600)));
    CPlotData plot = PlotOf({PathOf(4, StraightLine(249)), source, PathOf(5, {{0, 0}, {1, 1}})});
    // Pieces share their ends: points 0-248, 248-496 and 496-599 give 249, 249 and 104 points, and
    // the elements around them keep their places.
    SplitByPointCount(plot, kMaxStrokePoints);
    ASSERT_EQ(plot.m_List.size(), 5u);
    EXPECT_EQ(plot.m_List[0].m_ptList.size(), 249u);  // exactly 249 points stays whole
    EXPECT_EQ(plot.m_List[1].m_ptList.size(), 249u);
    EXPECT_EQ(plot.m_List[2].m_ptList.size(), 249u);
    EXPECT_EQ(plot.m_List[3].m_ptList.size(), 104u);
    EXPECT_EQ(plot.m_List[4].m_nPenNo, 5);
    EXPECT_EQ(plot.m_List[1].m_ptList.front(), source.m_ptList[0]);
    EXPECT_EQ(plot.m_List[2].m_ptList.front(), plot.m_List[1].m_ptList.back());
    EXPECT_EQ(plot.m_List[3].m_ptList.front(), plot.m_List[2].m_ptList.back());
    EXPECT_EQ(plot.m_List[3].m_ptList.back(), source.m_ptList.back());
    for (int i = 1; i <= 3; ++i) {
        ExpectSameAttributes(plot.m_List[i], source);
    }
}

// The sharp corner split also cuts at the 249-point limit: 300 points become points 0-248 and
// 248-299, that is 249 and 52 points, the second starting at (2480,0).
TEST(SplitAtSharpCorners, CutsLongStrokesAtTheir249thPoint) {
    CPlotData plot = PlotOf({PathOf(4, StraightLine(300))});
    SplitAtSharpCorners(plot, 30);
    ASSERT_EQ(plot.m_List.size(), 2u);
    EXPECT_EQ(plot.m_List[0].m_ptList.size(), 249u);
    EXPECT_EQ(plot.m_List[1].m_ptList.front(), (CPoint{2480, 0}));
    EXPECT_EQ(plot.m_List[1].m_ptList.size(), 52u);
}

// The interior angle at (1000,0) between (0,0) and (0,100) is about 5.7 degrees, at (0,100) about
// 95.7 and at (0,1000) 90. A corner is cut only when its angle lies below the lift angle, and both
// pieces keep the corner point.
TEST(SplitAtSharpCorners, CutsAtCornersSharperThanTheLiftAngleKeepingTheCorner) {
    const CMNPolyline source = Marked(PathOf(2, {{0, 0}, {1000, 0}, {0, 100}, {0, 1000}, {100, 1000}}));
    CPlotData plot = PlotOf({source});
    SplitAtSharpCorners(plot, 30);  // 5.7° at (1000,0) is cut; 95.7° and 90° are not
    EXPECT_EQ(PointsOf(plot),
              (std::vector<PointList>{{{0, 0}, {1000, 0}}, {{1000, 0}, {0, 100}, {0, 1000}, {100, 1000}}}));
    ExpectSameAttributes(plot.m_List[1], source);

    CPlotData wide = PlotOf({source});
    SplitAtSharpCorners(wide, 91);  // now 90° is cut too
    EXPECT_EQ(PointsOf(wide),
              (std::vector<PointList>{
                  {{0, 0}, {1000, 0}}, {{1000, 0}, {0, 100}, {0, 1000}}, {{0, 1000}, {100, 1000}}}));

    CPlotData none = PlotOf({source});
    SplitAtSharpCorners(none, 0);  // a lift angle of 0 only keeps strokes below 250 points
    EXPECT_EQ(none.m_List.size(), 1u);
}

TEST(SplitAtSharpCorners, APathThatPassesItsStartAgainIsCutWhereTheCounterSays) {
    // A closed outline of 248 segments that goes on for another lap: point 248 is
    // point 0 again. The cut at the 249th point must not be taken at point 0.
    PointList p;
    for (int i = 0; i < 300; ++i) {
        // 248 points per lap on a circle of radius 10000.
        const double a = 2 * std::numbers::pi * i / 248;
        p.push_back({static_cast<int32_t>(std::lround(10000 * std::cos(a))),
                     static_cast<int32_t>(std::lround(10000 * std::sin(a)))});
    }
    // Forces point 248 to equal point 0 exactly, whatever the rounding, so the path truly passes
    // its start.
    p[248] = p[0];
    CPlotData plot = PlotOf({PathOf(4, p)});
    SplitAtSharpCorners(plot, 30);
    ASSERT_EQ(plot.m_List.size(), 2u);
    EXPECT_EQ(plot.m_List[0].m_ptList, PointList(p.begin(), p.begin() + 249));
    EXPECT_EQ(plot.m_List[1].m_ptList, PointList(p.begin() + 248, p.end()));
}

// The bottom step (1000,400)-(1032,400) is 32 long, under 40, and both its ends turn a right angle
// the same way, so it is left out: the stroke ends at (1000,400) and starts again at (1032,400).
TEST(SplitAtNotches, DropsAShortStepBetweenTwoRightAnglesTurningTheSameWay) {
    // Down 400, across the 0.8 mm bottom, up again: the bottom step goes.
    const CMNPolyline notch =
        Marked(PathOf(4, {{0, 0}, {1000, 0}, {1000, 400}, {1032, 400}, {1032, 0}, {2000, 0}}));
    CPlotData plot = PlotOf({notch});
    SplitAtNotches(plot, 40.0);
    EXPECT_EQ(PointsOf(plot), (std::vector<PointList>{{{0, 0}, {1000, 0}, {1000, 400}},
                                                      {{1032, 400}, {1032, 0}, {2000, 0}}}));
    ExpectSameAttributes(plot.m_List[0], notch);
    ExpectSameAttributes(plot.m_List[1], notch);
}

// After the first notch is dropped, the rest is searched from its own start, so the second notch
// from x 1000 to 1030 is found too and three pieces result.
TEST(SplitAtNotches, SearchesTheRestAgainFromItsStart) {
    CPlotData plot = PlotOf(
        {PathOf(4, {{0, 0}, {0, 400}, {30, 400}, {30, 0}, {1000, 0}, {1000, 400}, {1030, 400}, {1030, 0}})});
    SplitAtNotches(plot, 40.0);
    EXPECT_EQ(PointsOf(plot), (std::vector<PointList>{{{0, 0}, {0, 400}},
                                                      {{30, 400}, {30, 0}, {1000, 0}, {1000, 400}},
                                                      {{1030, 400}, {1030, 0}}}));
}

struct NotchCase {
    const char* name;
    PointList points;
};

void PrintTo(const NotchCase& c, std::ostream* os) {
    *os << c.name;
}

class NotNotches : public ::testing::TestWithParam<NotchCase> {};

TEST_P(NotNotches, StayWhole) {
    CPlotData plot = PlotOf({PathOf(4, GetParam().points)});
    SplitAtNotches(plot, 40.0);
    EXPECT_EQ(PointsOf(plot), std::vector<PointList>{GetParam().points});
}

// Each row misses one condition: a bottom of 48 is not under 40, the zigzag turns left then right,
// the turns are of about 60 degrees, and the three-point path has no segment after its short step.
INSTANTIATE_TEST_SUITE_P(
    Shapes, NotNotches,
    ::testing::Values(NotchCase{"BottomOf1Point2Millimetres",
                                {{0, 0}, {1000, 0}, {1000, 400}, {1048, 400}, {1048, 0}, {2000, 0}}},
                      NotchCase{"ZigZagTurnsAlternate",
                                {{0, 0}, {1000, 0}, {1000, 20}, {1020, 20}, {1020, 40}, {2000, 40}}},
                      NotchCase{"TurnsOf60Degrees",
                                {{0, 0}, {1000, 0}, {1010, 17}, {1030, 17}, {1040, 0}, {2000, 0}}},
                      NotchCase{"ShortStepIsTooFewPoints", {{0, 0}, {0, 400}, {30, 400}}}),
    [](const auto& info) { return std::string(info.param.name); });

// A named split call, so one test body checks all three splits.
struct SplitStep {
    const char* name;
    std::function<void(CPlotData&)> run;
};

void PrintTo(const SplitStep& c, std::ostream* os) {
    *os << c.name;
}

class DrawingAndInertElements : public ::testing::TestWithParam<SplitStep> {};

TEST_P(DrawingAndInertElements, AreNeverChangedBySplits) {
    // Holds a notch, a sharp turn back at (1032,0) and 406 points in all, so every split has
    // something to cut in the pen 4 copy.
    const PointList notchWithCornersAndLength = [] {
        PointList p{{0, 0}, {1000, 0}, {1000, 400}, {1032, 400}, {1032, 0}, {0, 10}};
        for (int i = 0; i < 400; ++i) {
            p.push_back({i * 10, 20});
        }
        return p;
    }();
    CPlotData plot = PlotOf({PathOf(0, notchWithCornersAndLength), PathOf(1, notchWithCornersAndLength),
                             PathOf(4, notchWithCornersAndLength)});
    GetParam().run(plot);
    // More than three elements shows the pen 4 copy was cut, so the pen 0 and pen 1 checks cannot
    // pass merely because the split did nothing.
    ASSERT_GT(plot.m_List.size(), 3u);  // the knife line was cut
    EXPECT_EQ(plot.m_List[0].m_nPenNo, 0);
    EXPECT_EQ(plot.m_List[0].m_ptList, notchWithCornersAndLength);
    EXPECT_EQ(plot.m_List[1].m_nPenNo, 1);
    EXPECT_EQ(plot.m_List[1].m_ptList, notchWithCornersAndLength);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, DrawingAndInertElements,
    ::testing::Values(SplitStep{"ByPointCount", [](CPlotData& p) { SplitByPointCount(p, kMaxStrokePoints); }},
                      SplitStep{"AtNotches", [](CPlotData& p) { SplitAtNotches(p, 40.0); }},
                      SplitStep{"AtSharpCorners", [](CPlotData& p) { SplitAtSharpCorners(p, 30); }}),
    [](const auto& info) { return std::string(info.param.name); });

// The vertex, its two neighbours and the expected interior angle in degrees.
struct AngleCase {
    const char* name;
    CPoint vertex, prev, next;
    double degrees;  ///< NaN: not a number
};

void PrintTo(const AngleCase& c, std::ostream* os) {
    *os << c.name;
}

class CornerAngles : public ::testing::TestWithParam<AngleCase> {};

TEST_P(CornerAngles, AreTheInteriorAngleInDegrees) {
    const AngleCase& c = GetParam();
    const double a = CornerAngle(c.vertex.x, c.vertex.y, c.prev.x, c.prev.y, c.next.x, c.next.y);
    if (std::isnan(c.degrees)) {
        EXPECT_TRUE(std::isnan(a));
    } else {
        // A tolerance of 1e-9, since the angle is computed in floating point.
        EXPECT_NEAR(a, c.degrees, 1e-9);
    }
}

// The 45 degree case holds exactly, because from (0,0) the leg to (7,7) has equal coordinates and
// the other leg lies on the x axis. A neighbour on the vertex leaves a zero-length leg, and the
// angle is NaN.
INSTANTIATE_TEST_SUITE_P(
    Corners, CornerAngles,
    ::testing::Values(AngleCase{"StraightOn", {10, 0}, {0, 0}, {20, 0}, 180.0},
                      AngleCase{"FullReversal", {10, 0}, {0, 0}, {0, 0}, 0.0},
                      AngleCase{"RightAngle", {10, 0}, {0, 0}, {10, 10}, 90.0},
                      AngleCase{"Corner45Degrees", {0, 0}, {10, 0}, {7, 7}, 45.0},
                      AngleCase{"NeighbourOnTheVertex", {10, 0}, {10, 0}, {20, 0}, std::nan("")}),
    [](const auto& info) { return std::string(info.param.name); });

// Three points and the expected sign of the turn from a-b to b-c: 1 counter-clockwise, -1
// clockwise, 0 straight.
struct TurnCase {
    const char* name;
    CPoint a, b, c;
    int expected;
};

void PrintTo(const TurnCase& c, std::ostream* os) {
    *os << c.name;
}

class TurnDirections : public ::testing::TestWithParam<TurnCase> {};

TEST_P(TurnDirections, AreTheExactSign) {
    const TurnCase& t = GetParam();
    EXPECT_EQ(TurnDirection(t.a.x, t.a.y, t.b.x, t.b.y, t.c.x, t.c.y), t.expected);
}

// Coordinate differences of up to 2^32 - 1 make cross products near 2^64, past the int64 range.
INSTANTIATE_TEST_SUITE_P(
    Turns, TurnDirections,
    ::testing::Values(
        TurnCase{"CounterClockwise", {0, 0}, {10, 0}, {10, 10}, 1},
        TurnCase{"Clockwise", {0, 0}, {10, 0}, {10, -10}, -1},
        TurnCase{"Straight", {0, 0}, {10, 0}, {20, 0}, 0},
        // Products beyond 64 bits: the sign would flip with overflowing arithmetic.
        TurnCase{
            "ExtremeCoordinates", {INT32_MIN, INT32_MIN}, {INT32_MAX, INT32_MAX}, {INT32_MIN, INT32_MAX}, 1},
        TurnCase{"ExtremeButStraight", {INT32_MIN, INT32_MIN}, {INT32_MAX, INT32_MAX}, {0, 0}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantorel
