// Guards point-in-polygon with its 3-unit border band, exact signed area and the overlap test of two
// polygons.
#include <gtest/gtest.h>

#include "geometry/polygon_ops.h"
#include "geometry_test_support.h"

namespace vantorel {
namespace {

using test::rowName;

// kSquare is open: its first point is not repeated at the end, whereas kU is closed.
const PointList kSquare{{0, 0}, {100, 0}, {100, 100}, {0, 100}};
// A U open at the top: the notch spans x 40..60 down to y 50.
const PointList kU{{0, 0}, {100, 0}, {100, 100}, {60, 100}, {60, 50}, {40, 50}, {40, 100}, {0, 100}, {0, 0}};
// The left and right vertices of kDiamond lie at y = 50, so a scan line at that height passes
// exactly through vertices.
const PointList kDiamond{{50, 0}, {100, 50}, {50, 100}, {0, 50}};

struct InsideCase {
    const char* name;
    PointList polygon;
    CPoint p;
    PolygonSide expected;
};

class PointInPolygonTest : public ::testing::TestWithParam<InsideCase> {};

// For every row, PointInOrOnPolygon must be true exactly when PointInPolygon does not report
// Outside.
TEST_P(PointInPolygonTest, LocatesThePoint) {
    const InsideCase& c = GetParam();
    EXPECT_EQ(PointInPolygon(c.p, c.polygon), c.expected);
    EXPECT_EQ(PointInOrOnPolygon(c.p, c.polygon), c.expected != PolygonSide::Outside);
}

// Within 2 units of an edge, inside or outside, is Border, and 3 units is clear of the band.
// (100,-2) is only 2 units from the vertex (100,0) yet is Outside, so the band does not round the
// corners. Fewer than three points, or points all on one line, give Outside even on the line.
// Repeated and collinear vertices leave the band unchanged.
INSTANTIATE_TEST_SUITE_P(
    Cases, PointInPolygonTest,
    ::testing::Values(
        InsideCase{"Centre", kSquare, {50, 50}, PolygonSide::Inside},
        InsideCase{"Two units inside an edge is border", kSquare, {50, 2}, PolygonSide::Border},
        InsideCase{"Three units inside an edge is inside", kSquare, {50, 3}, PolygonSide::Inside},
        InsideCase{"Two units outside an edge is border", kSquare, {-2, 50}, PolygonSide::Border},
        InsideCase{"Three units outside is outside", kSquare, {50, 103}, PolygonSide::Outside},
        InsideCase{"Vertex", kSquare, {100, 100}, PolygonSide::Border},
        InsideCase{"Beyond a corner is outside", kSquare, {100, -2}, PolygonSide::Outside},
        InsideCase{"Far away", kSquare, {150, 50}, PolygonSide::Outside},
        InsideCase{"Closed input, inside", kU, {20, 80}, PolygonSide::Inside},
        InsideCase{"In the notch of a U", kU, {50, 80}, PolygonSide::Outside},
        InsideCase{"On the notch floor", kU, {50, 51}, PolygonSide::Border},
        InsideCase{"Scan line through a vertex height", kDiamond, {20, 50}, PolygonSide::Inside},
        InsideCase{"Left of a diamond vertex", kDiamond, {-10, 50}, PolygonSide::Outside},
        InsideCase{"Two points", {{0, 0}, {100, 100}}, {50, 50}, PolygonSide::Outside},
        InsideCase{"All on one line", {{0, 0}, {50, 0}, {100, 0}, {0, 0}}, {50, 0}, PolygonSide::Outside},
        InsideCase{"Collinear and repeated points ignored",
                   {{0, 0}, {50, 0}, {50, 0}, {100, 0}, {100, 100}, {0, 100}},
                   {50, 1},
                   PolygonSide::Border}),
    rowName);

// The sign is positive for counterclockwise order with y up, and a repeated closing point changes
// nothing. The triangle with base 10 and height 1 has area 5, and two points enclose nothing.
TEST(PolygonSignedArea, IsPositiveCounterClockwiseAndExact) {
    EXPECT_DOUBLE_EQ(PolygonSignedArea({{0, 0}, {10, 0}, {10, 10}, {0, 10}}), 100.0);
    EXPECT_DOUBLE_EQ(PolygonSignedArea({{0, 10}, {10, 10}, {10, 0}, {0, 0}}), -100.0);
    EXPECT_DOUBLE_EQ(PolygonSignedArea({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}), 100.0);
    EXPECT_DOUBLE_EQ(PolygonSignedArea({{0, 0}, {10, 0}, {5, 1}}), 5.0);
    EXPECT_DOUBLE_EQ(PolygonSignedArea({{0, 0}, {10, 10}}), 0.0);
    // Terms near 9.2e18 cancel down to 2147483647.5; summed in doubles they give 2147483648.
    EXPECT_DOUBLE_EQ(
        PolygonSignedArea(
            {{-2147483647 - 1, -2147483647 - 1}, {2147483647, 2147483647}, {2147483646, 2147483647}}),
        2147483647.5);
}

struct OverlapCase {
    const char* name;
    PointList p;
    PointList q;
    bool expected;
};

class PolygonsOverlapTest : public ::testing::TestWithParam<OverlapCase> {};

// Each row is checked in both argument orders, so the result must not depend on which polygon
// comes first.
TEST_P(PolygonsOverlapTest, IsSymmetricAndFindsEdgesOrContainment) {
    const OverlapCase& c = GetParam();
    EXPECT_EQ(PolygonsOverlap(c.p, c.q), c.expected);
    EXPECT_EQ(PolygonsOverlap(c.q, c.p), c.expected);
}

// Touching at a corner or sharing part of an edge counts as overlap, and so does full containment
// without crossing edges. Overlapping bounding boxes alone do not: the two triangles' hypotenuses
// lie on x+y = 100 and x+y = 110 and never meet. An open list is closed implicitly, so the small
// triangle is found inside the region y ≤ x.
INSTANTIATE_TEST_SUITE_P(
    Cases, PolygonsOverlapTest,
    ::testing::Values(
        OverlapCase{"Boxes apart", kSquare, {{200, 0}, {300, 0}, {300, 100}}, false},
        OverlapCase{"Edges cross", kSquare, {{50, 50}, {150, 50}, {150, 150}, {50, 150}}, true},
        OverlapCase{"One inside the other", kSquare, {{40, 40}, {60, 40}, {60, 60}, {40, 60}}, true},
        OverlapCase{"Touching at a corner", kSquare, {{100, 100}, {200, 100}, {200, 200}}, true},
        OverlapCase{"Sharing part of an edge", kSquare, {{100, 20}, {200, 20}, {200, 80}, {100, 80}}, true},
        OverlapCase{"Boxes overlap, shapes apart",
                    {{0, 0}, {100, 0}, {0, 100}},
                    {{100, 10}, {100, 100}, {10, 100}},
                    false},
        OverlapCase{"Inside a U's notch", kU, {{45, 60}, {55, 60}, {55, 90}, {45, 90}}, false},
        OverlapCase{"Open list taken as closed",
                    {{0, 0}, {100, 0}, {100, 100}},
                    {{80, 10}, {90, 10}, {90, 20}},
                    true}),
    rowName);

}  // namespace
}  // namespace vantorel
