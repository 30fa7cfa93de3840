#include "edit/view_mapping.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vantorel {
namespace {

int32_t SaturatingTrunc(double v) {
    if (!(v == v)) {
        return 0;
    }
    if (v >= 2147483647.0) {
        return std::numeric_limits<int32_t>::max();
    }
    if (v <= -2147483648.0) {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(v);
}

int64_t Trunc64(double v) {
    constexpr double kLimit = 9.0e18;
    if (!(v == v)) {
        return 0;
    }
    return static_cast<int64_t>(std::clamp(v, -kLimit, kLimit));
}

}  // namespace

PixelPoint ViewGeometry::PlotToScroll(CPoint p) const {
    return {Trunc64(g_nMarginX + g_dZoomX * (p.x / scale) + 0.5),
            Trunc64(g_nMarginY + g_dZoomY * ((static_cast<double>(bottom) - p.y) / scale) + 0.5)};
}

PixelPoint ViewGeometry::PlotToClient(CPoint p) const {
    const PixelPoint s = PlotToScroll(p);
    return {s.x - scrollX, s.y - scrollY};
}

CPoint ViewGeometry::ClientToPlot(int64_t cx, int64_t cy) const {
    const double x = static_cast<double>(cx + scrollX - g_nMarginX) / g_dZoomX * scale;
    const double y = bottom - static_cast<double>(cy + scrollY - g_nMarginY) / g_dZoomY * scale;
    return {SaturatingTrunc(x), SaturatingTrunc(y)};
}

CPoint ViewGeometry::MouseDeltaToPlot(int64_t dx, int64_t dy) const {
    return {SaturatingTrunc(static_cast<double>(dx) * kUnitsPerMillimetre / g_dZoomX),
            SaturatingTrunc(-static_cast<double>(dy) * kUnitsPerMillimetre / g_dZoomY)};
}

double ViewGeometry::HorizontalRulerOrigin() const {
    return static_cast<double>(scrollX - g_nMarginX) * kUnitsPerMillimetre / g_dZoomX;
}

double ViewGeometry::VerticalRulerOrigin() const {
    return (static_cast<double>(scrollY - g_nMarginY) * kUnitsPerMillimetre -
            static_cast<double>(bottom) * g_dZoomY) /
           g_dZoomY;
}

PixelSize ScrollAreaSize(const CRect& plotRect, const ViewGeometry& view, bool haveFile) {
    if (!haveFile) {
        return {100, 100};
    }
    const double w = plotRect.right / view.scale * view.g_dZoomX + 2.0 * g_nMarginX;
    const double h = plotRect.bottom / view.scale * view.g_dZoomY + 2.0 * g_nMarginY;
    return {std::clamp<int64_t>(Trunc64(w), 0, kMaxScrollExtent),
            std::clamp<int64_t>(Trunc64(h), 0, kMaxScrollExtent)};
}

int64_t ClampScroll(int64_t position, int64_t area, int64_t client) {
    return std::clamp<int64_t>(position, 0, std::max<int64_t>(0, area - client));
}

void ZoomBy(ViewGeometry& view, double delta) {
    const double x = view.g_dZoomX + delta;
    const double y = view.g_dZoomY + delta;
    if (x >= kMinZoom && y >= kMinZoom) {
        view.g_dZoomX = x;
        view.g_dZoomY = y;
        return;
    }
    // Below the floor: both become 0.1, unless that would enlarge a plot that was
    // fitted below it.
    if (delta < 0 && (view.g_dZoomX < kMinZoom || view.g_dZoomY < kMinZoom)) {
        return;
    }
    view.g_dZoomX = kMinZoom;
    view.g_dZoomY = kMinZoom;
}

void WheelZoom(ViewGeometry& view, const CRect& plotRect, int wheelDelta, PixelPoint mouse,
               PixelSize client) {
    // The point under the pointer in millimetres of the scroll area, kept unrounded so
    // that it stays within a pixel of the pointer at every zoom.
    const double mx = static_cast<double>(mouse.x + view.scrollX - g_nMarginX) / view.g_dZoomX;
    const double my = static_cast<double>(mouse.y + view.scrollY - g_nMarginY) / view.g_dZoomY;
    ZoomBy(view, wheelDelta * kZoomStep / 120.0);
    view.bottom = plotRect.bottom;
    const PixelSize area = ScrollAreaSize(plotRect, view, true);
    const int64_t sx = Trunc64(mx * view.g_dZoomX + g_nMarginX - static_cast<double>(mouse.x));
    const int64_t sy = Trunc64(my * view.g_dZoomY + g_nMarginY - static_cast<double>(mouse.y));
    view.scrollX = ClampScroll(sx, area.width, client.width);
    view.scrollY = ClampScroll(sy, area.height, client.height);
}

double FitZoom(const CRect& plotRect, PixelSize client, double scale) {
    if (client.width <= 0 || client.height <= 0) {
        return 1.0;  // no client area yet (a hidden window): nothing to fit into
    }
    // The plot and its margins at zoom 1.
    const double plotW = (plotRect.right - 1) / scale + 0.5;
    const double plotH = plotRect.bottom / scale + 0.5;
    const double w = std::trunc(plotW + 2.0 * g_nMarginX);
    const double h = std::trunc(plotH + 2.0 * g_nMarginY);
    // The margins keep their pixels at every zoom, so only the plot is scaled into what
    // they leave of the client area; a client no wider than the margins falls back to
    // scaling plot and margins together.
    const auto fit = [](double whole, double plot, double margins, double available) {
        if (whole <= available) {
            return 1.0;
        }
        if (available > margins && plot > 0) {
            return (available - margins) / plot;
        }
        return available / whole;
    };
    const double zx = fit(w, plotW, 2.0 * g_nMarginX, static_cast<double>(client.width));
    const double zy = fit(h, plotH, 2.0 * g_nMarginY, static_cast<double>(client.height));
    return std::min(zx, zy);
}

}  // namespace vantorel
