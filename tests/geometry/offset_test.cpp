// Guards the polyline offset: sides, joints, closing joint, growing distances, loop removal, and that the
// parallel per-segment loop gives the same points for every thread count.
#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <random>

#include "geometry/offset.h"
#include "geometry/polyline_ops.h"
#include "geometry_test_support.h"

namespace vantorel {
namespace {

using test::rowName;

// One segment offset with distance d0 at its start and d1 at its end to the chosen side.
struct SegmentCase {
    const char* name;
    CLineSegment segment;
    double d0, d1;
    bool side;
    CLineSegment expected;
};

class OffsetSegmentTest : public ::testing::TestWithParam<SegmentCase> {};

// Side true moves to the right of the travel direction with y upwards: a rightward segment moves
// to −y, an upward one to +x.
TEST_P(OffsetSegmentTest, MovesEachEndSideways) {
    const SegmentCase& c = GetParam();
    EXPECT_EQ(OffsetSegment(c.segment, c.d0, c.d1, c.side), c.expected);
}

// The diagonal (30, 40) has length 50, so the unit normal to the left is (−0.8, 0.6) and 10 units
// give (−8, 6); negative distances move by their size to the same side.
INSTANTIATE_TEST_SUITE_P(
    Cases, OffsetSegmentTest,
    ::testing::Values(
        SegmentCase{"Side false moves left", {{0, 0}, {100, 0}}, 10, 10, false, {{0, 10}, {100, 10}}},
        SegmentCase{"Side true moves right", {{0, 0}, {100, 0}}, 10, 10, true, {{0, -10}, {100, -10}}},
        SegmentCase{"Upwards segment, side true", {{5, 0}, {5, 50}}, 10, 10, true, {{15, 0}, {15, 50}}},
        SegmentCase{"Different end distances", {{0, 0}, {100, 0}}, 0, 20, true, {{0, 0}, {100, -20}}},
        SegmentCase{
            "Negative distances count by size", {{0, 0}, {100, 0}}, -10, -10, true, {{0, -10}, {100, -10}}},
        SegmentCase{"Diagonal rounds", {{0, 0}, {30, 40}}, 10, 10, false, {{-8, 6}, {22, 46}}},
        SegmentCase{"Degenerate is unchanged", {{7, 7}, {7, 7}}, 10, 10, false, {{7, 7}, {7, 7}}}),
    rowName);

// a and b are the distances at the start and end of the polyline, closeTolerance lets a nearly
// closed list count as closed, and removeLoops asks for loops to be taken out.
struct OffsetCase {
    const char* name;
    PointList source;
    double a, b;
    bool side;
    double closeTolerance;
    bool removeLoops;
    PointList expected;
};

// Fixed sources: kRightAngle is open, kSquareCcw is closed, kNearlyClosed ends 3 units short of
// its start, and the rectangle has a middle point on every edge.
const PointList kRightAngle{{0, 0}, {100, 0}, {100, 100}};
const PointList kSquareCcw{{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}};
const PointList kNearlyClosed{{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 3}};
const PointList kRectangleWithMiddlePoints{{0, 0},      {500, 0},  {1000, 0}, {1000, 500}, {1000, 1000},
                                           {500, 1000}, {0, 1000}, {0, 500},  {0, 0}};

class OffsetPolylineTest : public ::testing::TestWithParam<OffsetCase> {};

// out starts with a dummy point, so the test also checks that the result replaces the list rather
// than appending to it.
TEST_P(OffsetPolylineTest, GivesTheJoinedOffset) {
    const OffsetCase& c = GetParam();
    PointList source = c.source;
    PointList out{{-1, -1}};
    OffsetPolyline(source, c.a, c.b, c.side, out, c.closeTolerance, c.removeLoops);
    EXPECT_EQ(out, c.expected);
    // Writing into the source list itself gives the same points.
    PointList inPlace = c.source;
    // The same list is passed as both source and output, and the result must match the
    // separate-list call.
    OffsetPolyline(inPlace, c.a, c.b, c.side, inPlace, c.closeTolerance, c.removeLoops);
    EXPECT_EQ(inPlace, c.expected);
}

// In the hairpin row the offset ends (1000, −10) and (1000, 10) meet at their midpoint (1000, 0);
// with the distance growing from 0 to 20, the middle point at half the length moves 10.
INSTANTIATE_TEST_SUITE_P(
    Cases, OffsetPolylineTest,
    ::testing::Values(
        OffsetCase{"Open right angle, outer side",
                   kRightAngle,
                   10,
                   10,
                   true,
                   0,
                   true,
                   {{0, -10}, {110, -10}, {110, 100}}},
        OffsetCase{"Open right angle, inner side",
                   kRightAngle,
                   10,
                   10,
                   false,
                   0,
                   true,
                   {{0, 10}, {90, 10}, {90, 100}}},
        OffsetCase{
            "Negative distances", kRightAngle, -10, -10, true, 0, true, {{0, -10}, {110, -10}, {110, 100}}},
        OffsetCase{"Closed square, outside",
                   kSquareCcw,
                   10,
                   10,
                   true,
                   0,
                   true,
                   {{-10, -10}, {110, -10}, {110, 110}, {-10, 110}, {-10, -10}}},
        OffsetCase{"Closed square, inside with loop removal",
                   kSquareCcw,
                   10,
                   10,
                   false,
                   0,
                   true,
                   {{10, 10}, {90, 10}, {90, 90}, {10, 90}, {10, 10}}},
        OffsetCase{"Closed square, inside without loop removal",
                   kSquareCcw,
                   10,
                   10,
                   false,
                   0,
                   false,
                   {{0, 10}, {90, 10}, {90, 90}, {10, 90}, {10, 0}}},
        OffsetCase{"Distance growing along the length",
                   {{0, 0}, {100, 0}, {200, 0}},
                   0,
                   20,
                   true,
                   0,
                   true,
                   {{0, 0}, {100, -10}, {200, -20}}},
        OffsetCase{"Hairpin sharper than 5 degrees meets at the midpoint",
                   {{0, 0}, {1000, 0}, {0, 40}},
                   10,
                   10,
                   true,
                   0,
                   false,
                   {{0, -10}, {1000, 0}, {0, 50}}},
        OffsetCase{"Nearly closed list within the closing tolerance",
                   kNearlyClosed,
                   10,
                   10,
                   true,
                   5,
                   false,
                   {{-10, -10}, {110, -10}, {110, 110}, {-10, 110}, {-10, -10}}},
        OffsetCase{"Nearly closed list without a closing tolerance",
                   kNearlyClosed,
                   10,
                   10,
                   true,
                   0,
                   false,
                   {{0, -10}, {110, -10}, {110, 110}, {-10, 110}, {-10, 3}}},
        // Middle points on a straight edge must not disturb the pairing of the offset ends.
        OffsetCase{"Closed rectangle with middle points, outside",
                   kRectangleWithMiddlePoints,
                   40,
                   40,
                   true,
                   0,
                   false,
                   {{-40, -40},
                    {500, -40},
                    {1040, -40},
                    {1040, 500},
                    {1040, 1040},
                    {500, 1040},
                    {-40, 1040},
                    {-40, 500},
                    {-40, -40}}},
        OffsetCase{"Closed rectangle with middle points, inside",
                   kRectangleWithMiddlePoints,
                   40,
                   40,
                   false,
                   0,
                   true,
                   {{40, 40},
                    {500, 40},
                    {960, 40},
                    {960, 500},
                    {960, 960},
                    {500, 960},
                    {40, 960},
                    {40, 500},
                    {40, 40}}},
        OffsetCase{"One point is copied", {{5, 5}}, 10, 10, true, 0, true, {{5, 5}}},
        OffsetCase{"Repeated points collapse to one", {{5, 5}, {5, 5}}, 10, 10, true, 0, true, {{5, 5}}},
        OffsetCase{"Empty list", {}, 10, 10, true, 0, true, {}}),
    rowName);

// A choice of this library: the ends of the offset segments stay in pairs until the
// joints are repaired. At distance 0 every offset end meets the next offset start;
// removing those repeated points first would shift every later pair off its segment
// and chamfer the next corner (here (100,100)–(7,110) would be cut off at (15,100)).
TEST(OffsetPolyline, KeepsTheSegmentEndsInPairsUntilTheJointsAreRepaired) {
    // At distance 0 each offset segment equals its source segment, so the output must equal the
    // zigzag exactly on both sides.
    const PointList zigzag{{0, 100}, {100, 100}, {7, 110}, {28, 82}, {90, 95}};
    for (const bool side : {false, true}) {
        PointList source = zigzag;
        PointList out;
        OffsetPolyline(source, 0, 0, side, out, 0, false);
        EXPECT_EQ(out, zigzag) << "side " << side << ": every corner kept";
    }
}

// The offset takes repeated points out of the caller's source list as well as out of its result.
TEST(OffsetPolyline, RemovesRepeatedPointsFromTheCallersList) {
    PointList source{{0, 0}, {0, 0}, {100, 0}, {100, 0}};
    PointList out;
    OffsetPolyline(source, 10, 10, true, out, 0, true);
    EXPECT_EQ(source, (PointList{{0, 0}, {100, 0}}));
    EXPECT_EQ(out, (PointList{{0, -10}, {100, -10}}));
}

// Largest distance from a point of one polyline to the other polyline, both ways.
double farthestApart(const PointList& p, const PointList& q) {
    // Starts at 0, so two empty lists measure 0 apart.
    double worst = 0.0;
    for (const CPoint& a : p) {
        worst = std::max(worst, DistancePointToPolyline(a, q));
    }
    for (const CPoint& b : q) {
        worst = std::max(worst, DistancePointToPolyline(b, p));
    }
    return worst;
}

TEST(OffsetPolyline, ExtraPointsOnStraightEdgesDoNotChangeTheShape) {
    // A fixed seed keeps the 50 contours the same on every run.
    std::mt19937 rng(7);
    for (int n = 0; n < 50; ++n) {
        PointList plain = test::wobblyContour(rng, 24, {5000, 5000}, 3000);
        // Collinear points are removed first, so that every middle point added below is the only
        // extra point on its edge.
        RemoveCollinearPoints(plain);
        // The same contour with an exact middle point on every other edge.
        PointList dense;
        for (std::size_t i = 0; i + 1 < plain.size(); ++i) {
            dense.push_back(plain[i]);
            const CPoint& a = plain[i];
            const CPoint& b = plain[i + 1];
            // A middle point is added only when both differences are even, so it lies exactly on
            // the edge, and only on every other edge.
            if (i % 2 == 0 && (b.x - a.x) % 2 == 0 && (b.y - a.y) % 2 == 0) {
                dense.push_back({a.x + (b.x - a.x) / 2, a.y + (b.y - a.y) / 2});
            }
        }
        // The last point is not reached by the loop, which stops at size − 1, so the closing point
        // is added here.
        dense.push_back(plain.back());
        for (bool side : {false, true}) {
            PointList fromPlain;
            PointList fromDense;
            OffsetPolyline(plain, 40, 40, side, fromPlain, 0, true);
            OffsetPolyline(dense, 40, 40, side, fromDense, 0, true);
            // Rounding may move a middle point by a unit; a cut-off corner moves far more.
            EXPECT_LE(farthestApart(fromPlain, fromDense), 2.0) << "contour " << n << " side " << side;
        }
    }
}

// Restores the thread settings of OpenMP when a test ends.
class OpenMpThreads : public ::testing::Test {
protected:
    // The current thread settings are saved, and dynamic adjustment is switched off so that the
    // thread counts set by the test are the ones used.
    void SetUp() override {
        m_threads = omp_get_max_threads();
        m_dynamic = omp_get_dynamic();
        omp_set_dynamic(0);
    }
    // The saved settings are put back so that later tests run with what the process had before.
    void TearDown() override {
        omp_set_num_threads(m_threads);
        omp_set_dynamic(m_dynamic);
    }

private:
    int m_threads = 1;
    int m_dynamic = 0;
};

TEST_F(OpenMpThreads, ParallelOffsetEqualsTheSequentialOne) {
    // Sizes between 600 and 3000 points and distances between 5 and 200 units, all from a fixed
    // seed.
    std::mt19937 rng(424242);
    std::uniform_int_distribution<int> size(600, 3000);
    std::uniform_real_distribution<double> distance(5.0, 200.0);
    for (int n = 0; n < 24; ++n) {
        // Every third case is a random walk and the rest are closed contours.
        PointList source = n % 3 == 0 ? test::randomWalk(rng, size(rng), 20000, 400)
                                      : test::wobblyContour(rng, size(rng), {40000, 30000}, 20000);
        // Dropping the repeated closing point leaves the list open.
        if (n % 4 == 1) {
            source.pop_back();  // open
        }
        const double a = distance(rng);
        // Even cases use one distance for both ends; odd cases let it change along the length.
        const double b = n % 2 == 0 ? a : distance(rng);
        // Side and loop removal vary with the case number, so every combination occurs among the
        // 24 cases.
        const bool side = n % 5 < 2;
        const bool loops = n % 3 != 2;

        omp_set_num_threads(1);  // the sequential reference: the loop runs on the calling thread
        PointList sequential;
        PointList copy = source;
        OffsetPolyline(copy, a, b, side, sequential, 0, loops);
        // Each thread count, 7 among them, must give exactly the sequential points.
        for (int threads : {2, 3, 4, 7}) {
            omp_set_num_threads(threads);
            PointList parallel;
            copy = source;
            OffsetPolyline(copy, a, b, side, parallel, 0, loops);
            ASSERT_EQ(parallel, sequential) << "case " << n << " with " << threads << " threads";
        }
    }
}

}  // namespace
}  // namespace vantorel

// LLVM's OpenMP runtime (the clang sanitizer build) keeps the descriptors of its worker
// threads until the process has ended, and the leak checker reports them at exit.
extern "C" const char* __lsan_default_suppressions() {
    // Each line of the returned text is one suppression; this one drops leak reports whose stack
    // passes through libomp.so.
    return "leak:libomp.so\n";
}
