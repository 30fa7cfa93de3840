// Guards the point transforms and point measures: rounding of each result, saturation, angles and tie rules.
#include <gtest/gtest.h>

#include <numbers>
#include <string>

#include "geometry/point_metrics.h"
#include "geometry/point_ops.h"
#include "geometry_test_support.h"

namespace vantorel {
namespace {

using test::rowName;

constexpr double kPi = std::numbers::pi;

// Sine and cosine are passed separately instead of as an angle, so a row can use pairs such as
// 0.5/0.5 that belong to no real angle and isolate the rounding.
struct RotateCase {
    const char* name;
    CPoint p;
    CPoint centre;
    double sine;
    double cosine;
    CPoint expected;
};

class RotatePointTest : public ::testing::TestWithParam<RotateCase> {};

// The returning form and the in-place form must agree on every row.
TEST_P(RotatePointTest, RoundsEachCoordinateAfterTheTurn) {
    const RotateCase& c = GetParam();
    EXPECT_EQ(RotatePoint(c.p, c.centre, c.sine, c.cosine), c.expected);
    CPoint inPlace = c.p;
    RotatePointInPlace(inPlace, c.centre, c.sine, c.cosine);
    EXPECT_EQ(inPlace, c.expected);
}

// With sine = cosine = 0.5, (3,0) turns to (1.5,1.5), which rounds to (2,2). A half turn of (0,0)
// about (2000000000,0) reaches x = 4000000000 and clamps to 2147483646.
INSTANTIATE_TEST_SUITE_P(
    Cases, RotatePointTest,
    ::testing::Values(
        RotateCase{"Quarter turn of (10,0) about the origin", {10, 0}, {0, 0}, 1.0, 0.0, {0, 10}},
        RotateCase{"Half turn about (5,5)", {10, 5}, {5, 5}, 0.0, -1.0, {0, 5}},
        RotateCase{"Positive halves round up", {3, 0}, {0, 0}, 0.5, 0.5, {2, 2}},
        RotateCase{"Negative halves round away from zero", {-3, 0}, {0, 0}, 0.5, 0.5, {-2, -2}},
        RotateCase{"Offset beyond the range saturates", {0, 0}, {2000000000, 0}, 0.0, -1.0, {2147483646, 0}}),
    rowName);

// The output starts with a stale {99,99} to show it is replaced, not appended to. The second call
// passes one list as both source and destination and must give the same result as the separate
// output.
TEST(RotatePointList, KeepsOrderAndMayWriteIntoItsSource) {
    PointList points{{10, 0}, {0, 10}, {-10, 0}};
    PointList out{{99, 99}};
    RotatePointList(points, {0, 0}, 1.0, 0.0, out);
    EXPECT_EQ(out, (PointList{{0, 10}, {-10, 0}, {0, -10}}));
    RotatePointList(points, {0, 0}, 1.0, 0.0, points);
    EXPECT_EQ(points, out);
}

// ScalePoint turns (3,-3)*0.5 = (1.5,-1.5) into (2,-2). MapToScaled rounds the scaled offset
// before adding the origin: 10*0.25 = 2.5 gives 3, so 103, and -2.5 gives -3, so 97 rather than a
// rounded 97.5. MapFromScaled divides the offset by the scale: (103-100)/0.25 = 12. With scale 4,
// offsets of 1 give 0.25, which rounds to 0, and offsets of 2 give ±0.5, which round to ±1.
TEST(PointTransforms, RoundHalvesAwayFromZero) {
    EXPECT_EQ(ScalePoint({3, -3}, 0.5), (CPoint{2, -2}));
    EXPECT_EQ(MapToScaled({10, -10}, 0.25, {100, 100}), (CPoint{103, 97}));
    EXPECT_EQ(MapFromScaled({103, 97}, 0.25, {100, 100}), (CPoint{12, -12}));
    EXPECT_EQ(MapFromScaled({101, 99}, 4.0, {100, 100}), (CPoint{0, 0}));
    EXPECT_EQ(MapFromScaled({102, 98}, 4.0, {100, 100}), (CPoint{1, -1}));
    EXPECT_EQ(Midpoint({0, 0}, {3, -3}), (CPoint{2, -2}));
    // The sum of two large coordinates must not overflow.
    EXPECT_EQ(Midpoint({2147483000, -2147483000}, {2147483600, -2147483600}),
              (CPoint{2147483300, -2147483300}));
}

// The meaning of value depends on byDistance, which also selects the function under test.
struct AlongCase {
    const char* name;
    CPoint a;
    CPoint b;
    double value;  // t for PointAtParameter, d for PointAtDistance
    bool byDistance;
    CPoint expected;
};

class PointAlongSegmentTest : public ::testing::TestWithParam<AlongCase> {};

TEST_P(PointAlongSegmentTest, GivesTheRoundedPoint) {
    const AlongCase& c = GetParam();
    const CPoint got =
        c.byDistance ? PointAtDistance(c.a, c.b, c.value) : PointAtParameter(c.a, c.b, c.value);
    EXPECT_EQ(got, c.expected);
}

// A quarter of a 10-unit segment is 2.5, which rounds to 3. A distance of 10 along the 5-long
// 3-4-5 segment is two lengths, giving (6,8). Parameters and distances outside the segment
// extrapolate, and a degenerate segment always gives its start.
INSTANTIATE_TEST_SUITE_P(
    Cases, PointAlongSegmentTest,
    ::testing::Values(
        AlongCase{"Parameter a quarter rounds 2.5 up", {0, 0}, {10, 0}, 0.25, false, {3, 0}},
        AlongCase{"Negative parameter rounds away from zero", {0, 0}, {10, 0}, -0.25, false, {-3, 0}},
        AlongCase{"Parameter beyond the end extrapolates", {0, 0}, {10, 4}, 1.5, false, {15, 6}},
        AlongCase{"Parameter on a degenerate segment", {7, 7}, {7, 7}, 3.0, false, {7, 7}},
        AlongCase{"Distance 10 along a 3-4-5 segment", {0, 0}, {3, 4}, 10.0, true, {6, 8}},
        AlongCase{"Negative distance lies behind the start", {0, 0}, {3, 4}, -5.0, true, {-3, -4}},
        AlongCase{"Distance on a degenerate segment", {7, 7}, {7, 7}, 5.0, true, {7, 7}}),
    rowName);

// The result is 1 when either argument is zero, not the other argument, and it does not depend on
// argument order.
TEST(Gcd, OneForZeroArgumentsElseTheDivisor) {
    EXPECT_EQ(Gcd(0, 5), 1);
    EXPECT_EQ(Gcd(5, 0), 1);
    EXPECT_EQ(Gcd(12, 18), 6);
    EXPECT_EQ(Gcd(18, 12), 6);
    EXPECT_EQ(Gcd(7, 13), 1);
    EXPECT_EQ(Gcd(4, 16), 4);
    EXPECT_NE(Gcd(INT32_MIN, -1), 0);  // must not trap
}

// The optional pointer receives the unrounded length, so √2 is reported exactly but returned as 1.
// The last call omits the pointer; its true distance of 4294967294 clamps to 2147483646, as
// RoundToInt does.
TEST(PointDistance, RoundsAndReportsTheExactValue) {
    double exact = 0.0;
    EXPECT_EQ(PointDistance({0, 0}, {3, 4}, &exact), 5);
    EXPECT_DOUBLE_EQ(exact, 5.0);
    EXPECT_EQ(PointDistance({0, 0}, {1, 1}, &exact), 1);
    EXPECT_DOUBLE_EQ(exact, std::sqrt(2.0));
    EXPECT_EQ(PointDistance({-2147483647, 0}, {2147483647, 0}), 2147483646);  // saturated, no overflow
}

// The box is built from two opposite corners given in any order, and points on its border count as
// inside.
TEST(PointInBox, IncludesBordersForCornersInEitherOrder) {
    EXPECT_TRUE(PointInBox({10, 5}, {10, 0}, {0, 5}));
    EXPECT_TRUE(PointInBox({0, 0}, {10, 5}, {0, 0}));
    EXPECT_FALSE(PointInBox({11, 3}, {10, 0}, {0, 5}));
    EXPECT_FALSE(PointInBox({3, -1}, {10, 0}, {0, 5}));
}

struct AngleCase {
    const char* name;
    CPoint to;
    double expected;
};

class VectorAngleTest : public ::testing::TestWithParam<AngleCase> {};

// The start point is moved to (100,-50) so that only the difference between the points matters.
// The integer overload and the PointF overload must give the same angle.
TEST_P(VectorAngleTest, LiesInZeroToTwoPi) {
    const AngleCase& c = GetParam();
    const CPoint from{100, -50};
    const CPoint to{from.x + c.to.x, from.y + c.to.y};
    EXPECT_NEAR(VectorAngle(from, to), c.expected, 1e-9);
    EXPECT_NEAR(VectorAngle(PointF{100.0, -50.0}, PointF{to.x * 1.0, to.y * 1.0}), c.expected, 1e-9);
}

// Angles are measured counterclockwise from +x with y pointing up and lie in [0, 2π): a downward
// vector gives 1.5π, not -π/2. Equal points give 0.
INSTANTIATE_TEST_SUITE_P(Cases, VectorAngleTest,
                         ::testing::Values(AngleCase{"Same point", {0, 0}, 0.0},
                                           AngleCase{"Up", {0, 5}, kPi / 2},
                                           AngleCase{"Down", {0, -5}, 1.5 * kPi},
                                           AngleCase{"Right", {5, 0}, 0.0}, AngleCase{"Left", {-5, 0}, kPi},
                                           AngleCase{"First quadrant", {1, 1}, kPi / 4},
                                           AngleCase{"Second quadrant", {-1, 1}, 0.75 * kPi},
                                           AngleCase{"Third quadrant", {-1, -1}, 1.25 * kPi},
                                           AngleCase{"Fourth quadrant", {1, -1}, 1.75 * kPi}),
                         rowName);

// Sweeps run counterclockwise from the first point about the centre and wrap past 0°. The third
// point passes when its sweep is no larger than the second point's.
TEST(IsOnArcSweep, MeetsThirdPointNoLaterThanSecondCounterClockwise) {
    const PointF c{0.0, 0.0};
    EXPECT_FALSE(IsOnArcSweep({1, 0}, {0, 1}, {-1, 0}, c));   // p3 at 180°, p2 at 90°
    EXPECT_TRUE(IsOnArcSweep({1, 0}, {0, 1}, {1, 1}, c));     // p3 at 45°
    EXPECT_TRUE(IsOnArcSweep({0, -1}, {1, 0}, {1, -1}, c));   // across 0°: 90° sweep, p3 after 45°
    EXPECT_FALSE(IsOnArcSweep({0, -1}, {1, -1}, {1, 0}, c));  // across 0°: p3 after p2
    EXPECT_TRUE(IsOnArcSweep({1, 0}, {0, 1}, {0, 1}, c));     // equal sweeps count
}

// The turn is measured from the first vector, first→second point, to the second vector,
// third→fourth point. (5,0) to (0,7) is a quarter turn, giving cosine 0 and sine 1. (3,4) to
// (4,-3) is a clockwise quarter turn, so the sine is -1.
TEST(VectorAngleCosSin, GivesTheTurnFromFirstToSecondVector) {
    double cosine = 7.0;
    double sine = 7.0;
    ASSERT_TRUE(VectorAngleCosSin({0, 0}, {5, 0}, {3, 3}, {3, 10}, cosine, sine));
    EXPECT_NEAR(cosine, 0.0, 1e-15);
    EXPECT_NEAR(sine, 1.0, 1e-15);
    ASSERT_TRUE(VectorAngleCosSin({0, 0}, {5, 0}, {0, 0}, {-2, 0}, cosine, sine));
    EXPECT_NEAR(cosine, -1.0, 1e-15);
    EXPECT_NEAR(sine, 0.0, 1e-15);
    ASSERT_TRUE(VectorAngleCosSin({0, 0}, {3, 4}, {0, 0}, {4, -3}, cosine, sine));
    EXPECT_NEAR(sine, -1.0, 1e-15);

    // When either vector has zero length the function returns false and leaves both outputs at
    // their sentinel 7.0.
    cosine = sine = 7.0;
    EXPECT_FALSE(VectorAngleCosSin({1, 1}, {1, 1}, {0, 0}, {1, 0}, cosine, sine));
    EXPECT_FALSE(VectorAngleCosSin({0, 0}, {1, 0}, {2, 2}, {2, 2}, cosine, sine));
    EXPECT_EQ(cosine, 7.0);
    EXPECT_EQ(sine, 7.0);
}

// The parameter is the offset along whichever axis the segment spans more, divided by that span:
// for (0,0)-(10,2), x = 5 gives 5/10 = 0.5 whatever y is. A degenerate segment gives 0.
TEST(SegmentParameter, MeasuresOnTheDominantAxis) {
    EXPECT_DOUBLE_EQ(SegmentParameter({5, 100}, {0, 0}, {10, 2}), 0.5);  // x dominant, y ignored
    EXPECT_DOUBLE_EQ(SegmentParameter({100, 5}, {0, 0}, {2, 10}), 0.5);  // y dominant, x ignored
    EXPECT_DOUBLE_EQ(SegmentParameter({5, 0}, {0, 0}, {10, 10}), 0.5);   // a tie uses x
    EXPECT_DOUBLE_EQ(SegmentParameter({20, 0}, {0, 0}, {10, 0}), 2.0);   // beyond the end
    EXPECT_DOUBLE_EQ(SegmentParameter({-5, 0}, {0, 0}, {-10, 0}), 0.5);  // direction counts
    EXPECT_DOUBLE_EQ(SegmentParameter({9, 9}, {3, 3}, {3, 3}), 0.0);     // degenerate
}

// The foot is not clamped to the segment, so (20,0) stays put. For (1,3) on (0,0)-(4,2), t =
// (4+6)/20 = 0.5, giving (2,1). A degenerate segment returns the point itself.
TEST(PerpendicularFoot, RoundsTheFootOrKeepsPointsOnTheLine) {
    EXPECT_EQ(PerpendicularFoot({0, 0}, {10, 0}, {3, 7}), (CPoint{3, 0}));
    EXPECT_EQ(PerpendicularFoot({0, 0}, {10, 10}, {0, 10}), (CPoint{5, 5}));
    EXPECT_EQ(PerpendicularFoot({0, 0}, {4, 2}, {1, 3}), (CPoint{2, 1}));
    EXPECT_EQ(PerpendicularFoot({0, 0}, {3, 1}, {0, 1}), (CPoint{0, 0}));  // (0.3, 0.1) rounded
    EXPECT_EQ(PerpendicularFoot({0, 0}, {10, 0}, {20, 0}), (CPoint{20, 0}));
    EXPECT_EQ(PerpendicularFoot({4, 4}, {4, 4}, {9, 1}), (CPoint{9, 1}));
}

// Only the directions are compared, so parallel segments on different lines and opposite
// directions both pass. A zero-length segment is collinear with anything.
TEST(IsCollinear, TestsParallelDirectionsExactly) {
    EXPECT_TRUE(IsCollinear({0, 0}, {10, 0}, {0, 5}, {20, 5}));     // parallel, other line
    EXPECT_TRUE(IsCollinear({0, 0}, {10, 5}, {30, 30}, {10, 20}));  // opposite direction
    EXPECT_FALSE(IsCollinear({0, 0}, {10, 10}, {0, 10}, {10, 0}));
    EXPECT_TRUE(IsCollinear({3, 3}, {3, 3}, {0, 10}, {10, 0}));  // degenerate
    // Products near 4.6e18 differ by one: double arithmetic would call these parallel.
    EXPECT_FALSE(IsCollinear({0, 0}, {2147483647, 2147483646}, {0, 0}, {2147483646, 2147483645}));
    // Here the differences reach 4294967295 on each axis, beyond int32, and the cross product with
    // (-1,-1) must still come out as exactly zero.
    EXPECT_TRUE(IsCollinear({-2147483648, -2147483648}, {2147483647, 2147483647}, {0, 0}, {-1, -1}));
}

// Interpolation on (0,0)-(10,20) at y = 5 gives 2.5. A vertical segment gives its x, and a
// horizontal one gives its first point's x (4) instead of dividing by zero height.
TEST(ScanlineX, InterpolatesExceptOnAxisParallelSegments) {
    EXPECT_DOUBLE_EQ(ScanlineX({0, 0}, {10, 10}, 2.5), 2.5);
    EXPECT_DOUBLE_EQ(ScanlineX({0, 0}, {10, 20}, 5.0), 2.5);
    EXPECT_DOUBLE_EQ(ScanlineX({4, 0}, {4, 20}, 5.0), 4.0);
    EXPECT_DOUBLE_EQ(ScanlineX({4, 7}, {20, 7}, 5.0), 4.0);
}

}  // namespace
}  // namespace vantorel
