// Guards the projection window's placement on the monitors, its table-shaped area and its true-scale mapping.
#include "edit/projection_layout.h"

#include <gtest/gtest.h>

#include <string>

namespace vantorel {
namespace {

struct PlacementCase {
    std::string name;
    std::vector<CRect> monitors;
    CRect expected;
};

// Lets gtest print the case name instead of the bytes of the struct.
void PrintTo(const PlacementCase& c, std::ostream* os) {
    *os << c.name;
}

class ProjectionPlacementTest : public testing::TestWithParam<PlacementCase> {};

// The second monitor is used only when exactly two are given. Otherwise the first is used, and an
// empty list gives an empty rectangle.
TEST_P(ProjectionPlacementTest, SecondOfExactlyTwoElseThePrimary) {
    EXPECT_EQ(ProjectionPlacement(GetParam().monitors), GetParam().expected);
}

const CRect kPrimary{0, 0, 1920, 1080};
const CRect kProjector{1920, 0, 3200, 800};
// A third monitor left of the primary, at negative x, makes the count three, so the primary is
// chosen.
const CRect kThird{-1280, 0, 0, 1024};

INSTANTIATE_TEST_SUITE_P(Monitors, ProjectionPlacementTest,
                         testing::Values(PlacementCase{"OneMonitor", {kPrimary}, kPrimary},
                                         PlacementCase{"TwoMonitors", {kPrimary, kProjector}, kProjector},
                                         PlacementCase{
                                             "ThreeMonitors", {kPrimary, kProjector, kThird}, kPrimary},
                                         PlacementCase{"NoMonitor", {}, CRect{}}),
                         [](const testing::TestParamInfo<PlacementCase>& info) { return info.param.name; });

// The centring offsets are halves truncated downward. In the wide case, (1000 − 797) / 2 = 101, so
// the area runs from 101 to 898. In the tall case, (1000 − 751) / 2 = 124, so it runs from 124 to
// 875.
TEST(ProjectionArea, KeepsTheTableProportionsCentred) {
    // A wide window keeps its height: width 600 × 2766/2080 = 797.
    EXPECT_EQ(ProjectionArea(1000, 600), (CRect{101, 0, 898, 600}));
    // A tall window keeps its width: height 1000 × 2080/2766 = 751.
    EXPECT_EQ(ProjectionArea(1000, 1000), (CRect{0, 124, 1000, 875}));
    // A window of zero width gives an empty area.
    EXPECT_TRUE(ProjectionArea(0, 100).isEmpty());
}

TEST(ProjectionPoint, OriginBottomLeftAtTrueScale) {
    // 2766 × 2080 pixels: one pixel per millimetre.
    const PointF origin = ProjectionPoint({0, 0}, 2766, 2080, 40.0);
    EXPECT_DOUBLE_EQ(origin.x, 0.0);
    // Y is flipped, so plot y 0 lands on the bottom pixel row, 2080 − 1 = 2079.
    EXPECT_DOUBLE_EQ(origin.y, 2079.0);
    const PointF p = ProjectionPoint({1000 * 40, 500 * 40}, 2766, 2080, 40.0);
    EXPECT_DOUBLE_EQ(p.x, 1000.0);
    // 500 mm up from the bottom row gives 2079 − 500 = 1579. X is 40000 units / 40 units per mm =
    // 1000 pixels.
    EXPECT_DOUBLE_EQ(p.y, 1579.0);
    const PointF half = ProjectionPoint({1000 * 40, 0}, 1383, 1040, 40.0);
    // A window half as wide scales x by half: 1000 mm maps to 500 pixels.
    EXPECT_DOUBLE_EQ(half.x, 500.0);
}

}  // namespace
}  // namespace vantorel
