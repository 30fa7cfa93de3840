// Guards the rounding, duplicate removal and bounding rectangle every module relies on.
#include "geometry/point_helpers.h"

#include <gtest/gtest.h>

namespace vantorel {
namespace {

// Each row's name becomes the test name through the lambda at the end of the instantiation, so
// names must be unique and use only letters, digits and underscores.
struct RoundCase {
    const char* name;
    double in;
    int32_t out;
};

class RoundToIntTest : public ::testing::TestWithParam<RoundCase> {};

TEST_P(RoundToIntTest, RoundsHalvesAwayFromZeroAndSaturates) {
    EXPECT_EQ(RoundToInt(GetParam().in), GetParam().out);
}

// Halves round away from zero, so 2.5 gives 3 and -2.5 gives -3. Out-of-range input clamps to
// 2147483646 above and -2147483647 below, and even an exact 2147483647.0 comes back as 2147483646.
INSTANTIATE_TEST_SUITE_P(
    Cases, RoundToIntTest,
    ::testing::Values(RoundCase{"PositiveHalf", 0.5, 1}, RoundCase{"NegativeHalf", -0.5, -1},
                      RoundCase{"JustBelowHalf", 2.4999, 2}, RoundCase{"TwoAndAHalf", 2.5, 3},
                      RoundCase{"MinusTwoAndAHalf", -2.5, -3}, RoundCase{"HugePositive", 3e9, 2147483646},
                      RoundCase{"HugeNegative", -3e9, -2147483647}, RoundCase{"Zero", 0.0, 0},
                      RoundCase{"IntMaxExactly", 2147483647.0, 2147483646}),
    [](const auto& info) { return std::string(info.param.name); });

// Only adjacent equal points merge. The last {0,0} survives because {1,1} separates it from the
// first run, so six points become three.
TEST(RemoveDuplicatePoints, ShrinksRunsToOnePoint) {
    PointList pts{{0, 0}, {0, 0}, {1, 1}, {1, 1}, {1, 1}, {0, 0}};
    RemoveDuplicatePoints(pts);
    EXPECT_EQ(pts, (PointList{{0, 0}, {1, 1}, {0, 0}}));
}

// Right and bottom are the maximum plus one, so {110,220} becomes 111 and 221. An empty list gives
// the zero rectangle.
TEST(PolylineBoundingRect, RightAndBottomAreExclusive) {
    EXPECT_EQ(PolylineBoundingRect({{10, 20}, {110, 220}}), (CRect{10, 20, 111, 221}));
    EXPECT_EQ(PolylineBoundingRect({}), (CRect{0, 0, 0, 0}));
}

// A rectangle of zero width such as {20,20,20,30} counts as empty and is ignored, just like {}.
// Otherwise the union spans both, so 0..1 and 5..10 give 0..10.
TEST(unionRect, EmptyRectanglesContributeNothing) {
    EXPECT_EQ(unionRect({}, {5, 5, 10, 10}), (CRect{5, 5, 10, 10}));
    EXPECT_EQ(unionRect({0, 0, 1, 1}, {5, 5, 10, 10}), (CRect{0, 0, 10, 10}));
    EXPECT_EQ(unionRect({5, 5, 10, 10}, {20, 20, 20, 30}), (CRect{5, 5, 10, 10}));
}

}  // namespace
}  // namespace vantorel
