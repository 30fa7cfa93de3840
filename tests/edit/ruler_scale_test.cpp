// Guards the rulers' intervals for a zoom and screen, and their ticks and labels.
#include "edit/ruler_scale.h"

#include <gtest/gtest.h>

namespace vantorel {
namespace {

struct IntervalRow {
    const char* name;
    // A row gives pixels per millimetre, the screen's pixels per centimetre and the major interval
    // expected in millimetres.
    double zoom;         ///< pixels per millimetre
    double pixelsPerCm;  ///< the screen
    double majorMM;
};

class Intervals : public ::testing::TestWithParam<IntervalRow> {};

TEST_P(Intervals, FollowTheScale) {
    const IntervalRow& row = GetParam();
    // Plot units are 40 per millimetre, so 40 / zoom is units per pixel and the expected major
    // interval is the millimetres times 40.
    const RulerIntervals r = ComputeRulerIntervals(40.0 / row.zoom, row.pixelsPerCm);
    EXPECT_DOUBLE_EQ(r.major, row.majorMM * 40.0);
    EXPECT_DOUBLE_EQ(r.medium, r.major / 2);
    // Medium is always half the major interval and minor a tenth of it.
    EXPECT_DOUBLE_EQ(r.minor, r.major / 10);
}

INSTANTIATE_TEST_SUITE_P(Rows, Intervals,
                         ::testing::Values(
                             // g = 37.8: e = 3.78 -> 40 mm.
                             IntervalRow{"OnePixelPerMm", 1.0, 37.8, 40.0},
                             // g = 3.78 -> doubled 7.56 (8), 15.12 (15): e = 1.512 -> 20 mm.
                             IntervalRow{"TenPixelsPerMm", 10.0, 37.8, 20.0},
                             // g = 378: e = 37.8 -> 380 mm.
                             IntervalRow{"FitOfALongMarker", 0.1, 37.8, 380.0},
                             // g = 0.378 doubled to 12.1: e = 1.21 -> 10 mm.
                             IntervalRow{"HundredPixelsPerMm", 100.0, 37.8, 10.0},
                             // g exactly 9.5 rounds to 10: no doubling, e = 0.95 -> 10 mm.
                             IntervalRow{"HalfRoundsUp", 4.0, 38.0, 10.0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Ticks, LengthsAndLabelsAlongTheHorizontalRuler) {
    // With 40 units per millimetre, these intervals are 10 mm, 5 mm and 1 mm.
    RulerIntervals r;  // 10 mm, 5 mm, 1 mm
    r.major = 400;
    r.medium = 200;
    r.minor = 40;
    const auto ticks = RulerTicks(-50, 420, r, false);
    // Ticks sit at multiples of the minor step inside the range. The first multiple of 40 at or
    // above −50 is −40, and the last at or below 420 is 400, giving 12 ticks.
    ASSERT_EQ(ticks.size(), 12u);  // -40, 0, 40, ... 400
    EXPECT_DOUBLE_EQ(ticks[0].position, -40);
    EXPECT_EQ(ticks[0].length, kMinorTick);
    EXPECT_EQ(ticks[1].length, kMajorTick);
    EXPECT_EQ(ticks[1].labelMM, 0);
    EXPECT_EQ(ticks[6].length, kMediumTick);
    // Only major ticks carry a label. Position 200 is a medium tick and is unlabelled, while 400
    // is labelled 400 / 40 = 10 mm.
    EXPECT_FALSE(ticks[6].labelMM.has_value());
    EXPECT_EQ(ticks[11].length, kMajorTick);
    EXPECT_EQ(ticks[11].labelMM, 10);
}

TEST(Ticks, TheVerticalRulerLabelsTheNegatedPosition) {
    RulerIntervals r;
    r.major = 800;
    r.medium = 400;
    r.minor = 80;
    const auto ticks = RulerTicks(-1700, -1500, r, true);
    ASSERT_EQ(ticks.size(), 3u);  // -1680, -1600, -1520
    // −1600 is a multiple of the major 800 and is labelled 1600 / 40 = 40: the vertical ruler
    // negates the position before labelling.
    EXPECT_EQ(ticks[1].labelMM, 40);
}

TEST(Ticks, AnEmptyOrAbsurdRangeGivesFewTicks) {
    RulerIntervals r;
    // A start above the end gives no ticks.
    EXPECT_TRUE(RulerTicks(10, 5, r, false).empty());
    // The fifth argument caps the tick count, so a range of 10¹² units gives exactly 500 ticks,
    // not one per step.
    EXPECT_EQ(RulerTicks(0, 1e12, r, false, 500).size(), 500u);
}

}  // namespace
}  // namespace vantorel
