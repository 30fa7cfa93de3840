// Guards the segment intersection codes 0-5, their points, and that swapping or reversing segments keeps
// them.
#include <gtest/gtest.h>

#include <random>

#include "geometry/segment_intersection.h"
#include "geometry_test_support.h"

namespace vantorel {
namespace {

using test::rowName;
using SI = SegmentIntersection;

// One table row: segment a0-a1, segment b0-b1, the code expected and, only for the codes that
// write a point, the point expected; other rows leave point default and it is not compared.
struct ClassifyCase {
    const char* name;
    CPoint a0, a1, b0, b1;
    SI expected;
    CPoint point;  // for the codes that write one
};

// Cross, LinesCross, EndToEnd and SharedEnd must store a point; for Overlap and None the test
// below demands that the output point is left exactly as it was passed in.
bool writesPoint(SI code) {
    return code == SI::Cross || code == SI::LinesCross || code == SI::EndToEnd || code == SI::SharedEnd;
}

class ClassifySegmentIntersectionTest : public ::testing::TestWithParam<ClassifyCase> {};

TEST_P(ClassifySegmentIntersectionTest, GivesCodeAndPoint) {
    const ClassifyCase& c = GetParam();
    // The sentinel lies off every point in the table, so a classifier that writes a point for
    // Overlap or None shows up as a mismatch on the second check.
    const CPoint untouched{-777, -777};
    CPoint point = untouched;
    EXPECT_EQ(ClassifySegmentIntersection(c.a0, c.a1, c.b0, c.b1, point), c.expected);
    EXPECT_EQ(point, writesPoint(c.expected) ? c.point : untouched);
}

// Rows to note: with a shared end and overlap the point is the far end of the common run
// ({0,0}-{10,0} against {0,0}-{5,0} gives {5,0}), identical segments give the first one's start, a
// point segment 1 off the line counts as on it but 2 off does not, a crossing one unit past an end
// is still Cross while collinear segments one unit apart are None, and in the last row coordinate
// differences reach 4e9, so a product of two reaches 1.6e19, past the signed 64-bit range.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClassifySegmentIntersectionTest,
    ::testing::Values(
        ClassifyCase{"Touching end to end", {0, 0}, {10, 0}, {10, 0}, {20, 0}, SI::EndToEnd, {10, 0}},
        ClassifyCase{
            "Touching end to end vertically", {0, 10}, {0, 20}, {0, 0}, {0, 10}, SI::EndToEnd, {0, 10}},
        ClassifyCase{"Overlapping on one line", {0, 0}, {10, 0}, {5, 0}, {15, 0}, SI::Overlap, {}},
        ClassifyCase{"One contains the other", {0, 0}, {10, 0}, {8, 0}, {2, 0}, SI::Overlap, {}},
        ClassifyCase{"Common start, overlapping", {0, 0}, {10, 0}, {0, 0}, {5, 0}, SI::SharedEnd, {5, 0}},
        ClassifyCase{"Common high end, overlapping", {0, 0}, {10, 0}, {10, 0}, {5, 0}, SI::SharedEnd, {5, 0}},
        ClassifyCase{
            "Common end on a slanted line", {0, 0}, {30, 10}, {30, 10}, {15, 5}, SI::SharedEnd, {15, 5}},
        ClassifyCase{"Identical", {0, 0}, {10, 5}, {0, 0}, {10, 5}, SI::SharedEnd, {0, 0}},
        ClassifyCase{"Identical reversed", {10, 5}, {0, 0}, {0, 0}, {10, 5}, SI::SharedEnd, {10, 5}},
        ClassifyCase{"Diagonals of a square cross", {0, 0}, {10, 10}, {0, 10}, {10, 0}, SI::Cross, {5, 5}},
        ClassifyCase{"T junction", {0, 0}, {10, 0}, {5, 0}, {5, 8}, SI::Cross, {5, 0}},
        ClassifyCase{
            "Crossing one unit beyond an end", {0, 0}, {10, 0}, {11, 5}, {11, -5}, SI::Cross, {11, 0}},
        ClassifyCase{"Lines cross outside", {0, 0}, {10, 0}, {20, 5}, {20, -5}, SI::LinesCross, {20, 0}},
        ClassifyCase{"Parallel on different lines", {0, 0}, {10, 0}, {0, 5}, {10, 5}, SI::None, {}},
        ClassifyCase{"Parallel verticals one apart", {0, 0}, {0, 10}, {1, 0}, {1, 10}, SI::None, {}},
        ClassifyCase{"One line but apart", {0, 0}, {10, 0}, {20, 0}, {30, 0}, SI::None, {}},
        ClassifyCase{"One line, one unit apart", {0, 0}, {10, 0}, {11, 0}, {20, 0}, SI::None, {}},
        ClassifyCase{"Degenerate on the segment", {5, 0}, {5, 0}, {0, 0}, {10, 0}, SI::Cross, {5, 0}},
        ClassifyCase{"Degenerate beside, within 1.5", {5, 1}, {5, 1}, {0, 0}, {10, 0}, SI::Cross, {5, 1}},
        ClassifyCase{
            "Degenerate on the line beyond", {15, 1}, {15, 1}, {0, 0}, {10, 0}, SI::LinesCross, {15, 1}},
        ClassifyCase{"Degenerate 2 from the line", {0, 0}, {10, 0}, {4, 2}, {4, 2}, SI::None, {}},
        ClassifyCase{"Both degenerate, same point", {3, 3}, {3, 3}, {3, 3}, {3, 3}, SI::Cross, {3, 3}},
        ClassifyCase{"Both degenerate, apart", {3, 3}, {3, 3}, {3, 4}, {3, 4}, SI::None, {}},
        ClassifyCase{"Long segments cross exactly",
                     {-2000000000, -2000000000},
                     {2000000000, 2000000000},
                     {-2000000000, 2000000000},
                     {2000000000, -2000000000},
                     SI::Cross,
                     {0, 0}}),
    rowName);

// Code and point compared as one value, so the symmetry checks catch a changed point even when the
// code agrees.
struct Outcome {
    SI code;
    CPoint point;
    bool operator==(const Outcome&) const = default;
};

// Starts from None and the same sentinel as the table test, so two calls that write no point still
// compare equal.
Outcome classify(const CPoint& a0, const CPoint& a1, const CPoint& b0, const CPoint& b1) {
    Outcome o{SI::None, {-777, -777}};
    o.code = ClassifySegmentIntersection(a0, a1, b0, b1, o.point);
    return o;
}

// Identical segments report the first one's start, which changes with the order.
bool identical(const CPoint& a0, const CPoint& a1, const CPoint& b0, const CPoint& b1) {
    // Either orientation counts, since the classifier reports SharedEnd for both.
    return (a0 == b0 && a1 == b1) || (a0 == b1 && a1 == b0);
}

// Draws `cases` random segment pairs with coordinates in [-span, span] and checks that swapping
// the segments, reversing a, reversing b, or swapping and reversing both all give the same code
// and point.
void expectSymmetric(std::mt19937& rng, int32_t span, int cases) {
    std::uniform_int_distribution<int32_t> coord(-span, span);
    for (int n = 0; n < cases; ++n) {
        const CPoint a0{coord(rng), coord(rng)}, a1{coord(rng), coord(rng)};
        CPoint b0{coord(rng), coord(rng)}, b1{coord(rng), coord(rng)};
        // Of every four cases one shares a's end as b's start, one puts b1 at a's midpoint
        // (truncated toward zero, so on or next to a), and two stay fully random.
        if (n % 4 == 1) {
            b0 = a1;  // shared ends and collinear runs are the interesting cases
        } else if (n % 4 == 2) {
            // The sum is taken in 64 bits because two large int32 coordinates overflow: 2147483647
            // + 2147483647 = 4294967294, halved back to 2147483647.
            b1 = {static_cast<int32_t>((int64_t{a0.x} + a1.x) / 2),
                  static_cast<int32_t>((int64_t{a0.y} + a1.y) / 2)};
        }
        const Outcome ab = classify(a0, a1, b0, b1);
        // Prints the four points with any failure below, so a random case can be rebuilt by hand.
        SCOPED_TRACE(::testing::Message()
                     << "a (" << a0.x << "," << a0.y << ")-(" << a1.x << "," << a1.y << ") b (" << b0.x << ","
                     << b0.y << ")-(" << b1.x << "," << b1.y << ")");
        // The reported point for identical segments depends on argument order, so only the code is
        // checked and the symmetry checks are skipped.
        if (identical(a0, a1, b0, b1)) {
            EXPECT_EQ(ab.code, SI::SharedEnd);
            continue;
        }
        EXPECT_EQ(classify(b0, b1, a0, a1), ab);
        EXPECT_EQ(classify(a1, a0, b0, b1), ab);
        EXPECT_EQ(classify(a0, a1, b1, b0), ab);
        EXPECT_EQ(classify(b1, b0, a1, a0), ab);
    }
}

TEST(ClassifySegmentIntersectionProperty, SwappingOrReversingSegmentsKeepsCodeAndPoint) {
    // Fixed seed, so a failing case repeats on every run.
    std::mt19937 rng(20240611);
    expectSymmetric(rng, 4, 3000);           // dense grid: parallel, shared and degenerate cases
    expectSymmetric(rng, 100000, 1000);      // ordinary plot sizes
    // 2147483647 is the int32 maximum, so coordinates span nearly the whole type and differences
    // need more than 32 bits.
    expectSymmetric(rng, 2147483647, 1000);  // full range: exact products needed
}

}  // namespace
}  // namespace vantorel
