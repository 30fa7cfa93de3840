// Guards the view's geometry: plot/pixel mapping, scroll sizes, the zoom floor, the wheel anchor and the fit.
#include "edit/view_mapping.h"

#include <gtest/gtest.h>

namespace vantorel {
namespace {

// The zoom is set to the same value on both axes. `bottom` is the plot's bottom edge, which the y
// flip measures from.
ViewGeometry At(double zoom, int32_t bottom, int64_t sx = 0, int64_t sy = 0) {
    ViewGeometry v;
    v.g_dZoomX = v.g_dZoomY = zoom;
    v.bottom = bottom;
    v.scrollX = sx;
    v.scrollY = sy;
    return v;
}

TEST(ViewMapping, PlotToScrollAddsTheMarginAndFlipsY) {
    const ViewGeometry v = At(2.0, 4001);
    // 1000 units = 25 mm -> 50 px; y: (4001 - 0) / 40 * 2 = 200.05 -> 300.55 -> 300.
    EXPECT_EQ(v.PlotToScroll({1000, 0}), (PixelPoint{150, 300}));
    // x is 0 + 100 px margin. For y, (4001 - 4000) / 40 × 2 = 0.05, plus the margin gives 100.05,
    // which becomes 100.
    EXPECT_EQ(v.PlotToScroll({0, 4000}), (PixelPoint{100, 100}));
}

TEST(ViewMapping, ClientToPlotInvertsTheMappingWithTheScroll) {
    const ViewGeometry v = At(4.0, 8000, 300, 50);
    // cx 0 -> scroll-area 300 -> (300 - 100) / 4 mm = 50 mm = 2000 units.
    EXPECT_EQ(v.ClientToPlot(0, 0), (CPoint{2000, 8000 + 500}));
    const PixelPoint p = v.PlotToClient({2000, 8500});
    // Mapping the result back gives the client pixel the test started from.
    EXPECT_EQ(p, (PixelPoint{0, 0}));
}

TEST(ViewMapping, MouseMovementBecomesPlotMovementWithYUp) {
    const ViewGeometry v = At(2.0, 0);
    // At zoom 2, one pixel is 0.5 mm, or 20 units. Moving the mouse down (positive dy) is downward
    // on screen, which is negative plot y because plot y points up.
    EXPECT_EQ(v.MouseDeltaToPlot(3, 5), (CPoint{60, -100}));
    EXPECT_EQ(v.MouseDeltaToPlot(-1, -1), (CPoint{-20, 20}));
}

TEST(ViewMapping, RulerOriginsAreThePlotPositionOfTheFirstPixel) {
    const ViewGeometry v = At(2.0, 4000, 300, 140);
    // (300 scroll - 100 margin) px / 2 = 100 mm = 4000 units.
    EXPECT_DOUBLE_EQ(v.HorizontalRulerOrigin(), 200 * 40 / 2.0);
    // top row: plot y = 4000 - (140 - 100) / 2 * 40 = 3200; the vertical ruler counts down.
    EXPECT_DOUBLE_EQ(v.VerticalRulerOrigin(), -3200.0);
}

TEST(ScrollArea, IsThePlotAtZoomPlusMarginsOr100WithoutPlot) {
    const ViewGeometry v = At(0.5, 0);
    // At zoom 0.5, 40000 units = 1000 mm gives 500 px and 8000 units gives 100 px, each plus 200
    // px of margins. With no plot the size is a fixed 100 by 100.
    EXPECT_EQ(ScrollAreaSize({0, 0, 40000, 8000}, v, true), (PixelSize{700, 300}));
    EXPECT_EQ(ScrollAreaSize({0, 0, 40000, 8000}, v, false), (PixelSize{100, 100}));
}

TEST(ScrollArea, IsHeldWithinTheScrollBarRange) {
    // At this zoom the plot would need far more pixels than a scroll bar can address, so both
    // sides are clamped to kMaxScrollExtent.
    const ViewGeometry v = At(1e6, 0);
    const PixelSize s = ScrollAreaSize({0, 0, 800000, 72000}, v, true);
    EXPECT_EQ(s.width, kMaxScrollExtent);
    EXPECT_EQ(s.height, kMaxScrollExtent);
}

struct ZoomRow {
    const char* name;
    double from;
    double delta;
    double to;
};

class Zoom : public ::testing::TestWithParam<ZoomRow> {};

TEST_P(Zoom, StepsWithTheFloor) {
    ViewGeometry v = At(GetParam().from, 0);
    ZoomBy(v, GetParam().delta);
    EXPECT_NEAR(v.g_dZoomX, GetParam().to, 1e-12);
    EXPECT_EQ(v.g_dZoomX, v.g_dZoomY);
}

// ZoomBy adds the delta but does not go below 0.1. A zoom already under the floor is not raised by
// zooming out, and zooming in jumps to the floor: 0.05 + 0.01 is still under 0.1.
INSTANTIATE_TEST_SUITE_P(Rows, Zoom,
                         ::testing::Values(ZoomRow{"InFromOne", 1.0, 0.1, 1.1},
                                           ZoomRow{"OutFromOne", 1.0, -0.1, 0.9},
                                           ZoomRow{"OutFrom015GivesTheFloor", 0.15, -0.1, 0.1},
                                           ZoomRow{"OutAtTheFloorStays", 0.1, -0.1, 0.1},
                                           ZoomRow{"NoUpperLimit", 500.0, 0.1, 500.1},
                                           ZoomRow{"FittedBelowFloorNotEnlargedByZoomOut", 0.05, -0.1, 0.05},
                                           ZoomRow{"FittedBelowFloorZoomInReachesFloor", 0.05, 0.01, 0.1}),
                         [](const auto& info) { return std::string(info.param.name); });

struct WheelRow {
    const char* name;
    double zoom;
    // 120 per wheel notch, and each notch changes the zoom by 0.1. The rows show 360 adding 0.3
    // and 60 adding 0.05.
    int delta;
    int64_t mouseX, mouseY;
    int64_t scrollX, scrollY;
    double zoomAfter;
};

class Wheel : public ::testing::TestWithParam<WheelRow> {};

TEST_P(Wheel, KeepsThePlotPointUnderThePointer) {
    const WheelRow& row = GetParam();
    const CRect plot{0, 0, 800000, 72000};  // 20 m by 1.8 m
    ViewGeometry v = At(row.zoom, plot.bottom, row.scrollX, row.scrollY);
    const CPoint before = v.ClientToPlot(row.mouseX, row.mouseY);
    // The last argument is the client size in pixels. The scroll is adjusted so that the plot
    // point found under the pointer before the zoom maps back to within 1 px of the pointer.
    WheelZoom(v, plot, row.delta, {row.mouseX, row.mouseY}, {1200, 800});
    EXPECT_NEAR(v.g_dZoomX, row.zoomAfter, 1e-12);
    const PixelPoint after = v.PlotToClient(before);
    EXPECT_LE(std::abs(after.x - row.mouseX), 1) << "x drifted";
    EXPECT_LE(std::abs(after.y - row.mouseY), 1) << "y drifted";
}

INSTANTIATE_TEST_SUITE_P(Rows, Wheel,
                         ::testing::Values(WheelRow{"NotchForward", 1.0, 120, 600, 400, 3000, 500, 1.1},
                                           WheelRow{"NotchBackward", 2.0, -120, 333, 217, 9000, 1200, 1.9},
                                           WheelRow{"ThreeNotchesAtHighZoom", 10.0, 360, 17, 790, 100000,
                                                    9000, 10.3},
                                           WheelRow{"HalfNotch", 5.0, 60, 800, 100, 40000, 3000, 5.05}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Wheel, BackwardAtTheFloorStaysAtTheFloor) {
    ViewGeometry v = At(0.1, 72000);
    WheelZoom(v, {0, 0, 800000, 72000}, -120, {10, 10}, {1200, 800});
    EXPECT_DOUBLE_EQ(v.g_dZoomX, 0.1);
    EXPECT_DOUBLE_EQ(v.g_dZoomY, 0.1);
}

// Zooming out near the origin would need a negative scroll to keep the anchor, but the scroll
// stays at 0.
TEST(Wheel, NearTheOriginTheScrollStaysAtZero) {
    ViewGeometry v = At(1.0, 4000);
    WheelZoom(v, {0, 0, 40000, 4000}, -120, {5, 5}, {1200, 800});
    EXPECT_EQ(v.scrollX, 0);
    EXPECT_EQ(v.scrollY, 0);
}

struct FitRow {
    const char* name;
    CRect plot;
    PixelSize client;
    double zoom;
};

class Fit : public ::testing::TestWithParam<FitRow> {};

TEST_P(Fit, NeverEnlargesAndLeavesNoScrolling) {
    const FitRow& row = GetParam();
    // The expected zoom is the pixels left after the margins divided by the plot's millimetres,
    // taken on the tighter axis and capped at 1.0.
    const double zoom = FitZoom(row.plot, row.client);
    EXPECT_NEAR(zoom, row.zoom, 1e-9);
    EXPECT_LE(zoom, 1.0);
    // The no-scrolling check runs only when the client is larger than the margins on both axes.
    // Otherwise the margins alone would not fit.
    if (row.client.width > 2 * g_nMarginX && row.client.height > 2 * g_nMarginY) {
        ViewGeometry v;
        v.g_dZoomX = v.g_dZoomY = zoom;
        const PixelSize area = ScrollAreaSize(row.plot, v, true);
        EXPECT_LE(area.width, row.client.width);
        EXPECT_LE(area.height, row.client.height);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, Fit,
    ::testing::Values(FitRow{"SmallPlotKeepsOne", {0, 0, 4001, 4000}, {1000, 800}, 1.0},
                      FitRow{"ExactlyTheWindowKeepsOne", {0, 0, 32001, 24000}, {1000, 800}, 1.0},
                      // 1000.5 mm of plot into 400 - 200 px.
                      FitRow{"WiderThanTheWindow", {0, 0, 40001, 400}, {400, 800}, 200.0 / 1000.5},
                      // 20 m into 1920 - 200 px; the height would allow more.
                      FitRow{"LongMarker", {0, 0, 800001, 72000}, {1920, 1080}, 1720.0 / 20000.5},
                      FitRow{"TallPlot", {0, 0, 401, 40000}, {1000, 600}, 400.0 / 1000.5},
                      // No room beside the margins: plot and margins scale together.
                      FitRow{"WindowNarrowerThanTheMargins", {0, 0, 4001, 400}, {150, 800}, 150.0 / 300.0},
                      FitRow{"HiddenWindow", {0, 0, 400001, 40000}, {0, 0}, 1.0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantorel
