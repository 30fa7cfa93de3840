// Guards lines, quadratics, circles, point-to-line distances, nearest points and clipping to a rectangle.
#include <gtest/gtest.h>

#include <cmath>

#include "geometry/line_ops.h"
#include "geometry_test_support.h"

namespace vantorel {
namespace {

using test::rowName;

// Both points satisfy A·x + B·y + C = 0, as 4·1 − 3·2 + 2 = 0 and 4·4 − 3·6 + 2 = 0: A is the y
// difference, B the negated x difference and C = x2·y1 − x1·y2.
TEST(LineCoefficients, PutBothPointsOnTheLine) {
    const LineCoeffs l = LineCoefficients({1, 2}, {4, 6});
    EXPECT_DOUBLE_EQ(l.A, 4.0);
    EXPECT_DOUBLE_EQ(l.B, -3.0);
    EXPECT_DOUBLE_EQ(l.C, 2.0);
}

// Two lines, each through two points; point is compared only when expected is Crossing.
struct LinePairCase {
    const char* name;
    CPoint p1, p2, p3, p4;
    LineRelation expected;
    CPoint point;  // for Crossing
};

class IntersectLinesTest : public ::testing::TestWithParam<LinePairCase> {};

// The output point starts at a marker value and must keep it for Parallel and Coincident, so only
// a crossing may write to it.
TEST_P(IntersectLinesTest, ClassifiesAndWritesOnlyACrossing) {
    const LinePairCase& c = GetParam();
    const CPoint untouched{-777, -777};
    CPoint out = untouched;
    EXPECT_EQ(IntersectLines(c.p1, c.p2, c.p3, c.p4, out), c.expected);
    EXPECT_EQ(out, c.expected == LineRelation::Crossing ? c.point : untouched);
}

// In "Crossing rounded" the lines meet at (2/3, 1/3), which rounds to (1, 0); the Coincident rows
// give the second line by points that lie beyond or behind the first pair.
INSTANTIATE_TEST_SUITE_P(
    Cases, IntersectLinesTest,
    ::testing::Values(
        LinePairCase{
            "Vertical meets horizontal", {0, 0}, {0, 10}, {0, 5}, {10, 5}, LineRelation::Crossing, {0, 5}},
        LinePairCase{"Crossing rounded", {0, 0}, {2, 1}, {0, 1}, {1, 0}, LineRelation::Crossing, {1, 0}},
        LinePairCase{"Parallel horizontals", {0, 0}, {10, 0}, {0, 5}, {10, 5}, LineRelation::Parallel, {}},
        LinePairCase{"Same horizontal line", {0, 0}, {10, 0}, {20, 0}, {30, 0}, LineRelation::Coincident, {}},
        LinePairCase{"Same vertical line", {0, 0}, {0, 10}, {0, 20}, {0, 30}, LineRelation::Coincident, {}},
        LinePairCase{"Distinct verticals", {0, 0}, {0, 10}, {5, 0}, {5, 10}, LineRelation::Parallel, {}},
        LinePairCase{"Same slanted line", {0, 0}, {3, 1}, {6, 2}, {-3, -1}, LineRelation::Coincident, {}}),
    rowName);

// The same pair as "Crossing rounded", solved from coefficients: the double outputs keep the exact
// (2/3, 1/3) that the point form rounds.
TEST(SolveLinePair, DoubleFormGivesTheUnroundedCrossing) {
    double x = 0.0;
    double y = 0.0;
    ASSERT_EQ(SolveLinePair(LineCoefficients({0, 0}, {2, 1}), LineCoefficients({0, 1}, {1, 0}), x, y),
              LineRelation::Crossing);
    EXPECT_DOUBLE_EQ(x, 2.0 / 3.0);
    EXPECT_DOUBLE_EQ(y, 1.0 / 3.0);
}

// Each row expects the crossing of the two lines rounded once to whole units.
struct LineIntersectionCase {
    const char* name;
    CPoint p1, p2, p3, p4;
    CPoint expected;
};

class LineIntersectionTest : public ::testing::TestWithParam<LineIntersectionCase> {};

// The rows also swap which line is first and mirror the points through zero, and expect the same
// rounding either way.
TEST_P(LineIntersectionTest, RoundsTheExactCrossingOnce) {
    const LineIntersectionCase& c = GetParam();
    EXPECT_EQ(LineIntersection(c.p1, c.p2, c.p3, c.p4), c.expected);
}

// Coordinates near the edge of the int32 range; the row built from them expects the same exact
// midpoint as the square at the origin, so the result must not depend on how far the points lie
// from zero.
constexpr int32_t kFarX = 2000000000;
constexpr int32_t kFarY = -2000000000;

// In the saturating row the crossing lies at x = 2147483600 + 47·10 = 2147484070, past the int32
// maximum, and the expected result is held at 2147483646.
INSTANTIATE_TEST_SUITE_P(
    Cases, LineIntersectionTest,
    ::testing::Values(
        LineIntersectionCase{"Diagonals of a square", {0, 0}, {10, 10}, {0, 10}, {10, 0}, {5, 5}},
        LineIntersectionCase{"Diagonals far from the origin",
                             {kFarX, kFarY},
                             {kFarX + 10, kFarY + 10},
                             {kFarX, kFarY + 10},
                             {kFarX + 10, kFarY},
                             {kFarX + 5, kFarY + 5}},
        // A point of the first line that lies on the second comes back unchanged.
        LineIntersectionCase{"End of the first line on the second",
                             {123457, -98765},
                             {-7, 3},
                             {123457 - 300001, -98765 + 7},
                             {123457, -98765},
                             {123457, -98765}},
        // x = 14.5 exactly; t = 0.145 has no exact double, so rounding p1 + t·d
        // gave 14.
        LineIntersectionCase{"Exact half rounds up", {0, 100}, {100, 100}, {7, 110}, {28, 82}, {15, 100}},
        LineIntersectionCase{"Exact half rounds away from zero below zero",
                             {0, -100},
                             {-100, -100},
                             {-7, -110},
                             {-28, -82},
                             {-15, -100}},
        LineIntersectionCase{
            "Exact half from the second line's side", {7, 110}, {28, 82}, {0, 100}, {100, 100}, {15, 100}},
        LineIntersectionCase{"Crossing beyond the range saturates",
                             {2147483600, 0},
                             {2147483647, 1},
                             {0, 10},
                             {1, 10},
                             {2147483646, 10}}),
    rowName);

// expected is the returned count; x1 and x2 are compared only when it is 1 or 2.
struct QuadraticCase {
    const char* name;
    double a, b, c;
    int expected;
    double x1, x2;
};

class SolveQuadraticTest : public ::testing::TestWithParam<QuadraticCase> {};

// The rows show 3 both for all-zero coefficients and for a negative discriminant, 0 for a nonzero
// constant alone, and in those cases the outputs keep their marker 99.
TEST_P(SolveQuadraticTest, CountsRealRoots) {
    const QuadraticCase& q = GetParam();
    double x1 = 99.0;
    double x2 = 99.0;
    ASSERT_EQ(SolveQuadratic(q.a, q.b, q.c, x1, x2), q.expected);
    if (q.expected == 1 || q.expected == 2) {
        EXPECT_NEAR(x1, q.x1, 1e-12);
        EXPECT_NEAR(x2, q.x2, 1e-12);
    } else {
        EXPECT_EQ(x1, 99.0);
        EXPECT_EQ(x2, 99.0);
    }
}

// With a = 1, b = 0, c = −1 the root with +√ comes first (x1 = 1); with a = −1 it is (0 + 2)/(−2)
// = −1. In the last row b² − 4ac is about −4e-25 and is taken as the double root −b/2a = −1e-9.
INSTANTIATE_TEST_SUITE_P(Cases, SolveQuadraticTest,
                         ::testing::Values(QuadraticCase{"All zero", 0, 0, 0, 3, 0, 0},
                                           QuadraticCase{"Only c", 0, 0, 1, 0, 0, 0},
                                           QuadraticCase{"Linear", 0, 2, 4, 1, -2, -2},
                                           QuadraticCase{"Two roots, plus root first", 1, 0, -1, 2, 1, -1},
                                           QuadraticCase{"Two roots with negative a", -1, 0, 1, 2, -1, 1},
                                           QuadraticCase{"Double root", 1, -2, 1, 1, 1, 1},
                                           QuadraticCase{"No real root", 1, 0, 1, 3, 0, 0},
                                           QuadraticCase{"Tiny negative discriminant is a double root", 1,
                                                         2e-9, 1.0000001e-18, 1, -1e-9, -1e-9}),
                         rowName);

// A line through p0 and p1 against a circle; q1 and q2 are compared only when expected is nonzero.
struct LineCircleCase {
    const char* name;
    CPoint p0, p1, centre;
    int32_t radius;
    int expected;
    CPoint q1, q2;
};

class IntersectLineCircleTest : public ::testing::TestWithParam<LineCircleCase> {};

// Both output points must stay at their markers when there is no meeting; a tangent writes the one
// point into both.
TEST_P(IntersectLineCircleTest, GivesLargerSolvedCoordinateFirst) {
    const LineCircleCase& c = GetParam();
    const CPoint untouched{-777, -777};
    CPoint q1 = untouched;
    CPoint q2 = untouched;
    ASSERT_EQ(IntersectLineCircle(c.p0, c.p1, c.centre, c.radius, q1, q2), c.expected);
    EXPECT_EQ(q1, c.expected == 0 ? untouched : c.q1);
    EXPECT_EQ(q2, c.expected == 0 ? untouched : c.q2);
}

// Drawing the flat line backwards gives the same order, so the order follows the solved coordinate
// and not the line's direction; on the diagonal ±5/√2 ≈ ±3.54 rounds to ±4.
INSTANTIATE_TEST_SUITE_P(
    Cases, IntersectLineCircleTest,
    ::testing::Values(
        LineCircleCase{"Flat line through the centre", {-20, 0}, {20, 0}, {0, 0}, 10, 2, {10, 0}, {-10, 0}},
        LineCircleCase{"Flat line drawn backwards", {20, 0}, {-20, 0}, {0, 0}, 10, 2, {10, 0}, {-10, 0}},
        LineCircleCase{"Steep line solves for y", {0, -20}, {0, 20}, {0, 0}, 10, 2, {0, 10}, {0, -10}},
        LineCircleCase{"Diagonal solves for x", {-10, -10}, {10, 10}, {0, 0}, 5, 2, {4, 4}, {-4, -4}},
        LineCircleCase{"Tangent", {-20, 10}, {20, 10}, {0, 0}, 10, 1, {0, 10}, {0, 10}},
        LineCircleCase{"Tangent far from the origin",
                       {999980, 1000010},
                       {1000020, 1000010},
                       {1000000, 1000000},
                       10,
                       1,
                       {1000000, 1000010},
                       {1000000, 1000010}},
        LineCircleCase{"Line misses", {-20, 20}, {20, 20}, {0, 0}, 10, 0, {}, {}},
        LineCircleCase{"Zero radius", {-20, 0}, {20, 0}, {0, 0}, 0, 0, {}, {}},
        LineCircleCase{"Degenerate line", {3, 3}, {3, 3}, {0, 0}, 10, 0, {}, {}}),
    rowName);

// The same three points in the opposite order flip the radius from −10 to +10; the last call
// checks only the centre (100, 7) of a radius-5 arc.
TEST(CircleThroughPoints, SignOfRadiusFollowsTheSweep) {
    double cx = 0.0, cy = 0.0, r = 0.0;
    ASSERT_TRUE(CircleThroughPoints({10, 0}, {0, 10}, {-10, 0}, cx, cy, r));
    EXPECT_NEAR(cx, 0.0, 1e-12);
    EXPECT_NEAR(cy, 0.0, 1e-12);
    EXPECT_NEAR(r, -10.0, 1e-12);
    ASSERT_TRUE(CircleThroughPoints({-10, 0}, {0, 10}, {10, 0}, cx, cy, r));
    EXPECT_NEAR(r, 10.0, 1e-12);
    ASSERT_TRUE(CircleThroughPoints({105, 7}, {100, 12}, {95, 7}, cx, cy, r));
    EXPECT_NEAR(cx, 100.0, 1e-9);
    EXPECT_NEAR(cy, 7.0, 1e-9);
}

// Coincident points, three points on one line, a radius of 0.5 and a radius near 1e9 are all
// refused, and the outputs keep their starting values.
TEST(CircleThroughPoints, RefusesDegenerateAndOutOfRangeCircles) {
    double cx = 5.0, cy = 5.0, r = 5.0;
    EXPECT_FALSE(CircleThroughPoints({0, 0}, {0, 0}, {1, 5}, cx, cy, r));
    EXPECT_FALSE(CircleThroughPoints({0, 0}, {1, 5}, {1, 5}, cx, cy, r));
    EXPECT_FALSE(CircleThroughPoints({0, 0}, {5, 5}, {10, 10}, cx, cy, r));    // on one line
    EXPECT_FALSE(CircleThroughPoints({0, 0}, {1, 0}, {0.5, 0.5}, cx, cy, r));  // radius 0.5
    EXPECT_FALSE(CircleThroughPoints({0, 0}, {1e9, 1}, {2e9, 0}, cx, cy, r));  // huge radius
    EXPECT_EQ(cx, 5.0);
    EXPECT_EQ(r, 5.0);
}

// The distance is to the whole line, so a point beyond both ends still gets 5; a line given by one
// repeated point gives 0.
TEST(DistancePointToLine, IsPerpendicularDistanceOrZeroForNoLine) {
    EXPECT_DOUBLE_EQ(DistancePointToLine({0, 5}, {0, 0}, {10, 0}), 5.0);
    EXPECT_DOUBLE_EQ(DistancePointToLine({0, 5}, {-10, 0}, {-20, 0}), 5.0);  // beyond the points
    EXPECT_DOUBLE_EQ(DistancePointToLine({0, 10}, {0, 0}, {10, 10}), std::sqrt(50.0));
    EXPECT_DOUBLE_EQ(DistancePointToLine({7, 9}, {3, 3}, {3, 3}), 0.0);
}

// A point and a segment from a to b with the expected shortest distance.
struct SegmentDistanceCase {
    const char* name;
    CPoint p, a, b;
    double expected;
};

class DistancePointToSegmentTest : public ::testing::TestWithParam<SegmentDistanceCase> {};

// When the foot falls outside the segment the nearer end is used: (13, 4) is 3–4–5 from (10, 0),
// and a segment of one point measures to that point.
TEST_P(DistancePointToSegmentTest, UsesTheLineOnlyWhenTheFootIsInTheBox) {
    const SegmentDistanceCase& c = GetParam();
    EXPECT_NEAR(DistancePointToSegment(c.p, c.a, c.b), c.expected, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DistancePointToSegmentTest,
    ::testing::Values(SegmentDistanceCase{"Foot inside", {5, 3}, {0, 0}, {10, 0}, 3.0},
                      SegmentDistanceCase{"Beyond the end", {13, 4}, {0, 0}, {10, 0}, 5.0},
                      SegmentDistanceCase{"Before the start", {-3, -4}, {0, 0}, {10, 0}, 5.0},
                      SegmentDistanceCase{"Diagonal foot inside", {0, 10}, {0, 0}, {10, 10}, std::sqrt(50.0)},
                      SegmentDistanceCase{"Degenerate segment", {3, 4}, {0, 0}, {0, 0}, 5.0},
                      SegmentDistanceCase{"On the segment", {4, 0}, {0, 0}, {10, 0}, 0.0}),
    rowName);

// Segment a–b, a tolerance, a probe point p, and the expected hit, nearest point q and distance.
struct NearestCase {
    const char* name;
    CPoint a, b;
    double tolerance;
    CPoint p;
    bool hit;
    CPoint q;
    double distance;
};

class NearestPointOnSegmentTest : public ::testing::TestWithParam<NearestCase> {};

// On a miss the outputs keep their markers; on a hit q is the foot or the nearer end.
TEST_P(NearestPointOnSegmentTest, FindsFootOrEndWithinTolerance) {
    const NearestCase& c = GetParam();
    CPoint q{-777, -777};
    double distance = -1.0;
    ASSERT_EQ(NearestPointOnSegment(c.a, c.b, c.tolerance, c.p, q, distance), c.hit);
    if (c.hit) {
        EXPECT_EQ(q, c.q);
        EXPECT_NEAR(distance, c.distance, 1e-12);
    } else {
        EXPECT_EQ(q, (CPoint{-777, -777}));
        EXPECT_EQ(distance, -1.0);
    }
}

// The tolerance is inclusive: a distance of exactly 3 passes at 3.0 and fails at 2.9; (0, 10)
// against the diagonal has foot (5, 5) at √50 ≈ 7.07, inside 8.
INSTANTIATE_TEST_SUITE_P(
    Cases, NearestPointOnSegmentTest,
    ::testing::Values(
        NearestCase{"Start point", {0, 0}, {10, 0}, 0.0, {0, 0}, true, {0, 0}, 0.0},
        NearestCase{"End point", {0, 0}, {10, 0}, 0.0, {10, 0}, true, {10, 0}, 0.0},
        NearestCase{"Vertical keeps x", {0, 0}, {0, 10}, 5.0, {3, 4}, true, {0, 4}, 3.0},
        NearestCase{"Horizontal keeps y", {0, 0}, {10, 0}, 5.0, {4, -3}, true, {4, 0}, 3.0},
        NearestCase{"Diagonal foot", {0, 0}, {10, 10}, 8.0, {0, 10}, true, {5, 5}, std::sqrt(50.0)},
        NearestCase{"Beyond the end takes the end", {0, 0}, {10, 0}, 10.0, {15, 0}, true, {10, 0}, 5.0},
        NearestCase{"Foot inside but too far", {0, 0}, {10, 0}, 10.0, {5, 20}, false, {}, 0.0},
        NearestCase{"Tolerance exactly met", {0, 0}, {10, 0}, 3.0, {4, 3}, true, {4, 0}, 3.0},
        NearestCase{"Out of tolerance", {0, 0}, {10, 0}, 2.9, {4, 3}, false, {}, 0.0},
        NearestCase{"Degenerate segment", {2, 2}, {2, 2}, 5.0, {5, 6}, true, {2, 2}, 5.0}),
    rowName);

// One segment against a fixed rectangle, with whether it meets it and, for axis-parallel rows, the
// expected clipped ends.
struct ClipCase {
    const char* name;
    CPoint p0, p1;
    bool meets;
    CPoint c0, c1;  // clipped ends, checked for axis-parallel segments
};

class ClipSegmentToRectTest : public ::testing::TestWithParam<ClipCase> {};

// The ends are clipped in place; slanted rows check only the verdict, since their clipped ends are
// rounded.
TEST_P(ClipSegmentToRectTest, TellsWhetherTheSegmentMeetsTheRectangle) {
    const ClipCase& c = GetParam();
    const CRect r{0, 0, 100, 100};
    CPoint p0 = c.p0;
    CPoint p1 = c.p1;
    ASSERT_EQ(ClipSegmentToRect(r, p0, p1), c.meets);
    if (c.meets && (c.p0.x == c.p1.x || c.p0.y == c.p1.y)) {
        EXPECT_EQ(p0, c.c0);
        EXPECT_EQ(p1, c.c1);
    }
}

// A single point on the right edge x = 100 is outside, yet a vertical segment on that edge is
// kept; in the last row the segment's box overlaps the rectangle, but its line x + y = 200 touches
// only the corner (100, 100), which counts as no meeting.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClipSegmentToRectTest,
    ::testing::Values(
        ClipCase{"Point inside", {50, 50}, {50, 50}, true, {50, 50}, {50, 50}},
        ClipCase{"Point on the exclusive right edge", {100, 50}, {100, 50}, false, {}, {}},
        ClipCase{"Vertical through", {50, -50}, {50, 150}, true, {50, 0}, {50, 100}},
        ClipCase{"Vertical upwards keeps direction", {50, 150}, {50, -50}, true, {50, 100}, {50, 0}},
        ClipCase{"Vertical on the right edge", {100, 20}, {100, 30}, true, {100, 20}, {100, 30}},
        ClipCase{"Vertical outside", {150, -50}, {150, 150}, false, {}, {}},
        ClipCase{"Vertical above", {50, -50}, {50, -10}, false, {}, {}},
        ClipCase{"Horizontal through", {-50, 30}, {150, 30}, true, {0, 30}, {100, 30}},
        ClipCase{"Horizontal below", {-50, 101}, {150, 101}, false, {}, {}},
        ClipCase{"Diagonal through", {-50, -50}, {150, 150}, true, {}, {}},
        ClipCase{"Shallow line through", {-100, 40}, {200, 60}, true, {}, {}},
        ClipCase{"Diagonal far away", {150, 0}, {250, 100}, false, {}, {}},
        ClipCase{"Box meets a corner but the line misses", {50, 150}, {150, 50}, false, {}, {}}),
    rowName);

}  // namespace
}  // namespace vantorel
