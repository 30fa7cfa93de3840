#pragma once
// The plot view's geometry: plot units <-> scroll-area pixels <-> client pixels, the
// scroll area, the zoom steps, the wheel and the fit after loading.
//
// Plot y points up, screen y down. Scroll-area pixels are 64-bit: a long marker at a
// high zoom is wider than an int; the scroll bars get the clamped `ScrollRange`.

#include <cstdint>

#include "geometry/point.h"

namespace vantorel {

inline constexpr int g_nMarginX = 100;    ///< pixels left and right of the plot
inline constexpr int g_nMarginY = 100;    ///< pixels above and below the plot
inline constexpr double kMinZoom = 0.1;   ///< pixels per millimetre, the zoom floor
inline constexpr double kZoomStep = 0.1;  ///< one zoom command or one wheel notch
/// Scroll sizes never exceed this (the scroll bars take int).
inline constexpr int64_t kMaxScrollExtent = 1'000'000'000;

/// A pixel position in the scroll area or the client area.
struct PixelPoint {
    int64_t x = 0;
    int64_t y = 0;
    friend bool operator==(const PixelPoint&, const PixelPoint&) = default;
};

/// A size in pixels.
struct PixelSize {
    int64_t width = 0;
    int64_t height = 0;
    friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

/// Zoom (pixels per millimetre; both kept equal) and scroll position (pixels).
struct ViewGeometry {
    double g_dZoomX = 1.0;
    double g_dZoomY = 1.0;
    int64_t scrollX = 0;
    int64_t scrollY = 0;
    int32_t bottom = 0;   ///< B: bottom edge of the plot rectangle (largest y + 1)
    double scale = 40.0;  ///< plot units per millimetre

    /// Plot point to scroll-area pixel: margin + zoom * (x / scale) + 0.5, truncated;
    /// y measured down from B.
    PixelPoint PlotToScroll(CPoint p) const;
    /// The same shifted by the scroll position: the pixel in the client area.
    PixelPoint PlotToClient(CPoint p) const;
    /// Client pixel to plot point (truncated toward zero, saturating).
    CPoint ClientToPlot(int64_t cx, int64_t cy) const;
    /// A mouse movement of (dx, dy) client pixels as a plot movement (truncated).
    CPoint MouseDeltaToPlot(int64_t dx, int64_t dy) const;
    /// Plot units per pixel along x and y (the rulers' scale: 40 / zoom).
    double UnitsPerPixelX() const { return kUnitsPerMillimetre / g_dZoomX; }
    double UnitsPerPixelY() const { return kUnitsPerMillimetre / g_dZoomY; }
    /// The rulers' origins: the plot position of the first visible pixel; the vertical
    /// one counts downwards, so it is the negated plot y of the top pixel row.
    double HorizontalRulerOrigin() const;
    double VerticalRulerOrigin() const;

    static constexpr double kUnitsPerMillimetre = 40.0;
};

/// The scroll area for a plot rectangle: (right / scale * zoomX + 2 * margin) by
/// (bottom / scale * zoomY + 2 * margin), truncated and held within
/// `kMaxScrollExtent`; 100 by 100 while no plot is loaded.
PixelSize ScrollAreaSize(const CRect& plotRect, const ViewGeometry& view, bool haveFile);

/// Holds a scroll position inside [0, area - client].
int64_t ClampScroll(int64_t position, int64_t area, int64_t client);

/// Changes both zoom factors by `delta` pixels per millimetre with the 0.1 floor:
/// when either would fall below 0.1, both become 0.1. A plot fitted below the floor
/// keeps its zoom when asked to shrink (a zoom out never enlarges).
void ZoomBy(ViewGeometry& view, double delta);

/// A wheel turn of `delta` (120 per notch, forward positive) at client point `mouse`
/// over a client area of `client` pixels: zooms by delta * 0.1 / 120 and scrolls so
/// that the plot point under the pointer stays under it (within a pixel). The new
/// scroll position is clamped to the new scroll area.
void WheelZoom(ViewGeometry& view, const CRect& plotRect, int wheelDelta, PixelPoint mouse, PixelSize client);

/// The zoom after loading: the plot with its margins fits the client area, and a
/// plot smaller than the client keeps zoom 1.0 (fitting never enlarges). The margins
/// stay 100 pixels at every zoom, so the plot is scaled into the client area less the
/// margins (the scroll area then fits without scroll bars).
double FitZoom(const CRect& plotRect, PixelSize client, double scale = 40.0);

}  // namespace vantorel
