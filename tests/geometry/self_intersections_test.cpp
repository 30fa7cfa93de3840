// Guards loop removal: the kept part of open and closed polylines, and that the indexed search cuts exactly
// the loops a pair-by-pair search would, in the same order.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "geometry/line_ops.h"
#include "geometry/offset.h"
#include "geometry/point_metrics.h"
#include "geometry/polygon_ops.h"
#include "geometry/self_intersections.h"
#include "geometry_test_support.h"

namespace vantorel {
namespace {

using test::rowName;

// The pair-by-pair search: i ascending, j descending, first pair not skipped.
PointList referenceRemoveSelfIntersections(PointList v, bool closed) {
    // Repeats until a pass finds no crossing; each pass first drops repeated points, then cuts the
    // first crossing found and restarts on the shortened list.
    for (;;) {
        RemoveDuplicatePoints(v);
        const std::size_t n = v.size();
        // Two segments are only compared when one whole segment lies between them (j ≥ i + 3),
        // which needs at least four points.
        if (n <= 3) {
            return v;
        }
        bool found = false;
        std::size_t fi = 0, fj = 0;
        CPoint x;
        // The first hit is taken at the smallest i and, for it, the largest j, so the outermost
        // loop from the start is cut first.
        for (std::size_t i = 0; !found && i + 3 < n; ++i) {
            for (std::size_t j = n - 1; !found && j >= i + 3; --j) {
                const CPoint &a0 = v[i], &a1 = v[i + 1], &b0 = v[j - 1], &b1 = v[j];
                // Collinear pairs never count as crossing here, even when they overlap.
                if (IsCollinear(a0, a1, b0, b1)) {
                    continue;
                }
                // LineIntersection gives where the infinite lines meet; the two checks below keep
                // it only if it lies on both segments.
                const CPoint c = LineIntersection(a0, a1, b0, b1);
                // In a closed list the first and last points meet by design, so that meeting of
                // the first and last segment is not a loop.
                if (i == 0 && j == n - 1 && c == v[0] && c == v[n - 1]) {
                    continue;
                }
                // An exact endpoint hit is accepted without the parameter test; otherwise a
                // parameter outside [0, 1] means the lines meet past the segment.
                if (c != a0 && c != a1) {
                    const double t = SegmentParameter(c, a0, a1);
                    if (t < 0.0 || t > 1.0) {
                        continue;
                    }
                }
                if (c != b0 && c != b1) {
                    const double t = SegmentParameter(c, b0, b1);
                    if (t < 0.0 || t > 1.0) {
                        continue;
                    }
                }
                found = true;
                fi = i;
                fj = j;
                x = c;
            }
        }
        if (!found) {
            return v;
        }
        // Keeps points 0..fi, the crossing, then fj..end; points fi+1..fj-1 form the loop. Open
        // figure eight: i = 0, j = 3 cross at {50,50}, giving {0,0},{50,50},{0,100}.
        PointList rest(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(fi) + 1);
        rest.push_back(x);
        rest.insert(rest.end(), v.begin() + static_cast<std::ptrdiff_t>(fj), v.end());
        // A closed list keeps whichever side has the larger absolute area, rest winning ties. In
        // the ends-cross row rest is the triangle {0,10},{10,10},{10,0} of area 50 and the loop
        // around {10,10}..{90,90} has 6400, so the loop is kept and searched again.
        if (closed) {
            PointList loop{x};
            loop.insert(loop.end(), v.begin() + static_cast<std::ptrdiff_t>(fi) + 1,
                        v.begin() + static_cast<std::ptrdiff_t>(fj));
            loop.push_back(x);
            if (std::fabs(PolygonSignedArea(rest)) < std::fabs(PolygonSignedArea(loop))) {
                v = loop;
                continue;
            }
        }
        v = rest;
    }
}

struct LoopCase {
    const char* name;
    PointList in;
    bool closed;
    PointList expected;
};

class RemoveSelfIntersectionsTest : public ::testing::TestWithParam<LoopCase> {};

// The reference is also checked against the table, so the property tests below compare against a
// search whose results are pinned here.
TEST_P(RemoveSelfIntersectionsTest, KeepsThePartTheRulesChoose) {
    const LoopCase& c = GetParam();
    PointList points = c.in;
    RemoveSelfIntersections(points, c.closed);
    EXPECT_EQ(points, c.expected);
    EXPECT_EQ(referenceRemoveSelfIntersections(c.in, c.closed), c.expected);
}

// The right edge carries a small bow tie: {100,50}-{120,70} and {120,50}-{100,70} cross at
// {110,60}, and only the triangle beyond that point is cut off.
const PointList kSquareWithBowTie{{0, 0},    {100, 0},   {100, 50}, {120, 70}, {120, 50},
                                  {100, 70}, {100, 100}, {0, 100},  {0, 0}};

INSTANTIATE_TEST_SUITE_P(
    Cases, RemoveSelfIntersectionsTest,
    ::testing::Values(
        LoopCase{"Open figure eight keeps start and end",
                 {{0, 0}, {100, 100}, {100, 0}, {0, 100}},
                 false,
                 {{0, 0}, {50, 50}, {0, 100}}},
        LoopCase{"Open curl in the middle",
                 {{0, 0}, {200, 0}, {150, 50}, {150, -50}, {300, -50}},
                 false,
                 {{0, 0}, {150, 0}, {150, -50}, {300, -50}}},
        LoopCase{"Closed figure keeps its larger part",
                 kSquareWithBowTie,
                 true,
                 {{0, 0}, {100, 0}, {100, 50}, {110, 60}, {100, 70}, {100, 100}, {0, 100}, {0, 0}}},
        LoopCase{"Closed list whose ends cross keeps the loop",
                 {{0, 10}, {90, 10}, {90, 90}, {10, 90}, {10, 0}},
                 true,
                 {{10, 10}, {90, 10}, {90, 90}, {10, 90}, {10, 10}}},
        LoopCase{"Same list open drops the ring",
                 {{0, 10}, {90, 10}, {90, 90}, {10, 90}, {10, 0}},
                 false,
                 {{0, 10}, {10, 10}, {10, 0}}},
        LoopCase{"Closed polygon without crossings",
                 {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}},
                 true,
                 {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}},
        LoopCase{"Three points stay", {{0, 0}, {10, 0}, {0, 0}}, false, {{0, 0}, {10, 0}, {0, 0}}},
        LoopCase{"Repeated points are removed",
                 {{0, 0}, {0, 0}, {10, 0}, {10, 0}, {10, 10}},
                 false,
                 {{0, 0}, {10, 0}, {10, 10}}}),
    rowName);

// Compares the indexed search with the pair-by-pair one on many inputs.
void expectSameAsReference(const PointList& in, bool closed, const char* what, int n) {
    PointList fast = in;
    RemoveSelfIntersections(fast, closed);
    // Stops at the first mismatch and names the input kind, case index and mode, so the failing
    // random input can be regenerated.
    ASSERT_EQ(fast, referenceRemoveSelfIntersections(in, closed))
        << what << " case " << n << " closed " << closed;
}

TEST(RemoveSelfIntersectionsProperty, RandomWalksMatchThePairByPairSearch) {
    std::mt19937 rng(1234567);
    std::uniform_int_distribution<int> size(4, 40);
    for (int n = 0; n < 3000; ++n) {
        // Small spans: many repeated, collinear, touching and crossing segments.
        const int32_t span = n % 3 == 0 ? 6 : (n % 3 == 1 ? 40 : 100000);
        PointList walk = test::randomWalk(rng, size(rng), span, span / 2 + 1);
        const bool closed = n % 2 == 0;
        // Closed lists repeat their first point at the end, which is the case the reference skips
        // for the first and last segment.
        if (closed) {
            walk.push_back(walk.front());
        }
        expectSameAsReference(walk, closed, "walk", n);
    }
}

TEST(RemoveSelfIntersectionsProperty, OffsetContoursMatchThePairByPairSearch) {
    std::mt19937 rng(98765);
    std::uniform_real_distribution<double> distance(20.0, 600.0);
    for (int n = 0; n < 120; ++n) {
        // Contours cycle through 60, 100, 140, 180 and 220 points.
        PointList contour = test::wobblyContour(rng, 60 + n % 5 * 40, {10000, 10000}, 2500);
        PointList offset;
        // Without loop removal the offset keeps the loops of tight inner turns.
        OffsetPolyline(contour, distance(rng), distance(rng), n % 2 == 0, offset, 0, false);
        // The same offset is checked in both modes, since closed input may keep the loop side
        // while open input always keeps the rest.
        expectSameAsReference(offset, true, "offset", n);
        expectSameAsReference(offset, false, "offset", n);
    }
}

}  // namespace
}  // namespace vantorel
