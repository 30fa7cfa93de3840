// Guards the point-list operations: lengths, nearest vertex and cut point with their positions, trimming at a
// point, rectangle touch and collinear-point removal.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "geometry/polyline_ops.h"
#include "geometry_test_support.h"

namespace vantorel {
namespace {

using test::rowName;

// A separate output loses its stale {9,9}, and reversing a list into itself works. An empty source
// leaves the output as it was instead of clearing it.
TEST(ReversePointList, ReversesIntoAnyListButLeavesItAloneForAnEmptySource) {
    PointList source{{1, 1}, {2, 2}, {3, 3}};
    PointList out{{9, 9}};
    ReversePointList(source, out);
    EXPECT_EQ(out, (PointList{{3, 3}, {2, 2}, {1, 1}}));
    ReversePointList(source, source);
    EXPECT_EQ(source, out);
    ReversePointList({}, out);
    EXPECT_EQ(out, (PointList{{3, 3}, {2, 2}, {1, 1}}));
}

// The corners are sorted and right and bottom are the maximum plus one: (20,5),(10,15) gives
// {10,5,21,16}. A right edge of INT32_MAX stays INT32_MAX instead of overflowing.
TEST(NormalizedRect, OrdersCornersAndExcludesRightAndBottom) {
    EXPECT_EQ(NormalizedRect({20, 5}, {10, 15}), (CRect{10, 5, 21, 16}));
    EXPECT_EQ(NormalizedRect({INT32_MAX, 0}, {0, 0}), (CRect{0, 0, INT32_MAX, 1}));
}

// The exact segment lengths are summed before rounding: 5 + 1 = 6. A single point has length 0,
// and the exact output is then set to 0.
TEST(PolylineLength, SumsExactLengthsAndRoundsTheSum) {
    double exact = -1.0;
    EXPECT_EQ(PolylineLength({{0, 0}, {3, 4}, {3, 5}}, &exact), 6);
    EXPECT_DOUBLE_EQ(exact, 6.0);
    // Three diagonal steps: each rounds to 1, the sum 4.24 rounds to 4.
    EXPECT_EQ(PolylineLength({{0, 0}, {1, 1}, {2, 2}, {3, 3}}, &exact), 4);
    EXPECT_NEAR(exact, 3.0 * std::sqrt(2.0), 1e-12);
    EXPECT_EQ(PolylineLength({{5, 5}}, &exact), 0);
    EXPECT_EQ(exact, 0.0);
}

// Distances are compared after rounding, so ties are common and the earliest vertex wins. (3,4)
// and (-4,3) are both 5 away, and (3,4) is kept. An empty list returns (0,0) with distance
// 2147483647.
TEST(NearestVertex, FirstOneWinsATieAndEmptyGivesTheLargestDistance) {
    int32_t distance = 0;
    EXPECT_EQ(NearestVertex({0, 0}, {{10, 0}, {0, 10}, {3, 4}, {-4, 3}}, &distance), (CPoint{3, 4}));
    EXPECT_EQ(distance, 5);
    // (1,1) and (1,0) both round to distance 1: the first one is kept.
    EXPECT_EQ(NearestVertex({0, 0}, {{5, 5}, {1, 1}, {1, 0}}, &distance), (CPoint{1, 1}));
    EXPECT_EQ(NearestVertex({7, 7}, {}, &distance), (CPoint{0, 0}));
    EXPECT_EQ(distance, 2147483647);
}

// Only the first matching index is returned, and a point that is absent gives an empty optional.
TEST(FindPoint, GivesTheFirstEqualPosition) {
    const PointList points{{0, 0}, {5, 5}, {0, 0}};
    EXPECT_EQ(FindPoint(points, {0, 0}), std::optional<std::size_t>(0));
    EXPECT_EQ(FindPoint(points, {5, 5}), std::optional<std::size_t>(1));
    EXPECT_FALSE(FindPoint(points, {1, 1}).has_value());
}

// An empty list gives DBL_MAX, and a single point gives the plain distance to it. For (5,8) the
// second segment (5 away) beats the first (8 away).
TEST(DistancePointToPolyline, TakesTheNearestSegmentOrTheSinglePoint) {
    EXPECT_EQ(DistancePointToPolyline({1, 1}, {}), DBL_MAX);
    EXPECT_DOUBLE_EQ(DistancePointToPolyline({3, 4}, {{0, 0}}), 5.0);
    EXPECT_DOUBLE_EQ(DistancePointToPolyline({5, 8}, {{0, 0}, {10, 0}, {10, 10}}), 5.0);
}

struct CutCase {
    const char* name;
    PointList points;
    CPoint p;
    double tolerance;
    bool found;
    CPoint cut;
    double distance;
    std::size_t start, end;
    std::optional<std::size_t> next, vertex;
};

const PointList kOpen{{0, 0}, {10, 0}, {10, 10}, {0, 10}};

class NearestPointOnPolylineTest : public ::testing::TestWithParam<CutCase> {};

// When no cut is expected only the return value is checked, and the other fields of the row are
// ignored.
TEST_P(NearestPointOnPolylineTest, FindsCutPointAndPositions) {
    const CutCase& c = GetParam();
    PolylineCut cut;
    ASSERT_EQ(NearestPointOnPolyline(c.points, c.tolerance, c.p, cut), c.found);
    if (!c.found) {
        return;
    }
    EXPECT_EQ(cut.point, c.cut);
    EXPECT_NEAR(cut.distance, c.distance, 1e-12);
    EXPECT_EQ(cut.start, c.start);
    EXPECT_EQ(cut.end, c.end);
    EXPECT_EQ(cut.next, c.next);
    EXPECT_EQ(cut.vertex, c.vertex);
}

// At the first or an inner vertex, start and end both equal its index, next is the following index
// and vertex is set. At the last vertex, start and end are the final segment's ends and next is
// empty. On a segment interior, start and end are the segment's ends and next and vertex are
// empty. (9,1) is 1 away from both (9,0) and (10,1); the later segment wins. (11,-1) is nearest to
// the vertex (10,0) and is reported like the inner-vertex row. A single point has no segment and
// finds nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, NearestPointOnPolylineTest,
    ::testing::Values(
        CutCase{"Inner vertex", kOpen, {10, 0}, 2.0, true, {10, 0}, 0.0, 1, 1, 2, 1},
        CutCase{"First vertex", kOpen, {0, 0}, 2.0, true, {0, 0}, 0.0, 0, 0, 1, 0},
        CutCase{"Last vertex", kOpen, {0, 10}, 2.0, true, {0, 10}, 0.0, 2, 3, std::nullopt, 3},
        CutCase{"On a segment", kOpen, {5, 1}, 2.0, true, {5, 0}, 1.0, 0, 1, std::nullopt, std::nullopt},
        CutCase{"Later segment wins a tie",
                kOpen,
                {9, 1},
                2.0,
                true,
                {10, 1},
                1.0,
                1,
                2,
                std::nullopt,
                std::nullopt},
        CutCase{"Nearest end is a vertex", kOpen, {11, -1}, 2.0, true, {10, 0}, std::sqrt(2.0), 1, 1, 2, 1},
        CutCase{"Nothing within the tolerance", kOpen, {5, 5}, 2.0, false, {}, 0.0, 0, 0, {}, {}},
        CutCase{"Single point", {{0, 0}}, {0, 0}, 2.0, false, {}, 0.0, 0, 0, {}, {}}),
    rowName);

struct TrimCase {
    const char* name;
    PointList points;
    CPoint p;
    PointList head;
    PointList tail;
};

// kClosed repeats its first point at the end, so (0,0) sits at both index 0 and index 4.
const PointList kClosed{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};

class TrimAtPointTest : public ::testing::TestWithParam<TrimCase> {};

// The head runs from the first point to the cut and the tail from the cut to the last point, and
// both contain the cut point. The outputs start with a stale {99,99} that must be replaced.
TEST_P(TrimAtPointTest, SplitsIntoHeadAndTailSharingTheCutPoint) {
    const TrimCase& c = GetParam();
    PointList head{{99, 99}};
    PointList tail{{99, 99}};
    ASSERT_TRUE(PolylineHeadAt(40, c.points, c.p, head));  // 40 × 0.05 = 2 units
    ASSERT_TRUE(PolylineTailAt(40, c.points, c.p, tail));
    EXPECT_EQ(head, c.head);
    EXPECT_EQ(tail, c.tail);
    // The output may be the input list itself.
    PointList inPlace = c.points;
    ASSERT_TRUE(PolylineHeadAt(40, inPlace, c.p, inPlace));
    EXPECT_EQ(inPlace, c.head);
}

// For the open list, a cut at the first point gives a one-point head, but for the closed list both
// head and tail are the whole list. (1,5) projects onto the closing segment at (0,5).
INSTANTIATE_TEST_SUITE_P(
    Cases, TrimAtPointTest,
    ::testing::Values(
        TrimCase{"On a segment", kOpen, {5, 1}, {{0, 0}, {5, 0}}, {{5, 0}, {10, 0}, {10, 10}, {0, 10}}},
        TrimCase{"At an inner vertex", kOpen, {10, 0}, {{0, 0}, {10, 0}}, {{10, 0}, {10, 10}, {0, 10}}},
        TrimCase{"At the first point", kOpen, {0, 0}, {{0, 0}}, kOpen},
        TrimCase{"At the last point", kOpen, {0, 10}, kOpen, {{0, 10}}},
        TrimCase{"Closed list at its start", kClosed, {0, 0}, kClosed, kClosed},
        TrimCase{"Closed list on its last segment",
                 kClosed,
                 {1, 5},
                 {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 5}},
                 {{0, 5}, {0, 0}}}),
    rowName);

// With no cut within tolerance, both functions return false and clear the output instead of
// leaving it unchanged.
TEST(TrimAtPoint, EmptiesTheOutputWhenNothingIsNear) {
    PointList out{{1, 1}};
    EXPECT_FALSE(PolylineHeadAt(40, kOpen, {5, 5}, out));
    EXPECT_TRUE(out.empty());
    out = {{1, 1}};
    EXPECT_FALSE(PolylineTailAt(40, kOpen, {5, 5}, out));
    EXPECT_TRUE(out.empty());
}

// The rectangle's right and bottom edges are exclusive, so a point at x = 100 lies outside. The
// line x+y = 200 meets the square only at (100,100), which is excluded for the same reason.
TEST(PolylineTouchesRect, NeedsAPointInsideOrASegmentThrough) {
    const CRect r{0, 0, 100, 100};
    EXPECT_FALSE(PolylineTouchesRect(r, {}));
    EXPECT_TRUE(PolylineTouchesRect(r, {{-50, -50}, {50, 50}}));
    EXPECT_TRUE(PolylineTouchesRect(r, {{-50, 50}, {150, 50}}));   // through, no point inside
    EXPECT_FALSE(PolylineTouchesRect(r, {{200, 0}, {300, 100}}));  // boxes apart
    EXPECT_FALSE(PolylineTouchesRect(r, {{50, 150}, {150, 50}}));  // box meets a corner only
    EXPECT_FALSE(PolylineTouchesRect(r, {{100, 50}, {100, 50}}));  // on the exclusive edge
}

struct CollinearCase {
    const char* name;
    PointList in;
    PointList out;
};

class RemoveCollinearPointsTest : public ::testing::TestWithParam<CollinearCase> {};

TEST_P(RemoveCollinearPointsTest, KeepsEndsAndCorners) {
    PointList points = GetParam().in;
    RemoveCollinearPoints(points);
    EXPECT_EQ(points, GetParam().out);
}

// A middle point is dropped even when the run doubles back, so (10,0) goes in (0,0),(10,0),(5,0).
// Repeated points collapse, but the first and last points always stay, even when they are equal.
// In the closed square only (5,0) goes, and both copies of (0,0) remain as the ends.
INSTANTIATE_TEST_SUITE_P(
    Cases, RemoveCollinearPointsTest,
    ::testing::Values(
        CollinearCase{"Straight run", {{0, 0}, {5, 0}, {10, 0}, {10, 10}}, {{0, 0}, {10, 0}, {10, 10}}},
        CollinearCase{"Doubling back", {{0, 0}, {10, 0}, {5, 0}, {5, 5}}, {{0, 0}, {5, 0}, {5, 5}}},
        CollinearCase{"Repeated point", {{0, 0}, {0, 0}, {5, 5}}, {{0, 0}, {5, 5}}},
        CollinearCase{"Ends stay", {{0, 0}, {5, 0}, {10, 0}}, {{0, 0}, {10, 0}}},
        CollinearCase{"Two points", {{0, 0}, {0, 0}}, {{0, 0}, {0, 0}}},
        CollinearCase{"Closed square with a middle point",
                      {{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}},
                      {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}}),
    rowName);

}  // namespace
}  // namespace vantorel
