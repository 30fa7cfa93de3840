/*
 * Turns a job's bounding rectangle and settings into dot counts, band and row sizes, and swath
 * borders. Every double-to-int conversion goes through TruncSaturated, so huge or NaN sizes give
 * INT_MAX, INT_MIN or 0 instead of undefined casts. RasterSettings::From copies the values a job
 * keeps, ComputeRasterGeometry derives X, Y, B, R and S from them, and the RasterGeometry methods
 * turn a swath number into plot borders and byte counts.
 */
#include "output/raster_job.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "settings/parameter_set.h"

namespace vantorel {
namespace {

/// Truncation toward zero that saturates instead of overflowing; 0 for NaN.
int TruncSaturated(double v) {
    // Only NaN compares unequal to itself.
    if (!(v == v)) {
        return 0;
    }
    constexpr double kMax = std::numeric_limits<int>::max();
    constexpr double kMin = std::numeric_limits<int>::min();
    if (v >= kMax) {
        return std::numeric_limits<int>::max();
    }
    if (v <= kMin) {
        return std::numeric_limits<int>::min();
    }
    // In range, the cast truncates toward zero: -2.7 becomes -2, and 2.7 becomes 2.
    return static_cast<int>(v);
}

}  // namespace

RasterSettings RasterSettings::From(const ParameterSet& params) {
    RasterSettings s;
    s.g_nLineWidth = params.g_nLineWidth;
    s.g_nLineType = params.g_nLineType;
    s.g_dScaleX = CorrectionFactor(params.PlotterXError);
    s.g_dScaleY = CorrectionFactor(params.PlotterYError);
    return s;
}

double CorrectionFactor(double plotterError) {
    // The negated comparison also catches NaN; isfinite catches +infinity. For example, 1002 gives
    // 1000/1002 ≈ 0.998.
    if (!(plotterError > 0.0) || !std::isfinite(plotterError)) {
        plotterError = 1000.0;
    }
    return 1000.0 / plotterError;
}

int32_t RasterGeometry::stripLeft(int s) const {
    // At xScale 0.998, swath 1 starts at trunc(8128 / 0.998) = 8144.
    return TruncSaturated(static_cast<double>(s) * kSwathPlotUnits / xScale);
}

int RasterGeometry::columnGroups(int s) const {
    // Every swath but the last is full: 2400 / 16 = 150 groups.
    if (s < S - 1) {
        return kSwathColumns / 16;
    }
    // For X = 5000 (S = 3), the last swath has 200 columns, which is (200 + 15) / 16 = 13 groups.
    // For X = 4800, rest is 0, so the group count is 0.
    const int64_t rest = int64_t{X} - int64_t{kSwathColumns} * s;
    return rest > 0 ? static_cast<int>((rest + 15) / 16) : 0;
}

std::size_t RasterGeometry::transferBytes(int s) const {
    return std::size_t{16} * static_cast<std::size_t>(B) * static_cast<std::size_t>(columnGroups(s));
}

RasterGeometry ComputeRasterGeometry(const CRect& bound, const RasterSettings& settings) {
    RasterGeometry g;
    g.lineWidth = settings.g_nLineWidth;
    g.lineType = settings.g_nLineType;
    g.xScale = settings.g_dScaleX;
    g.yScale = settings.g_dScaleY;
    const double lw = settings.g_nLineWidth;
    const double L = bound.right;
    const double W = bound.bottom;
    g.X = TruncSaturated((L - 1) * kDotsPerUnitX * g.xScale + lw);
    g.Y = TruncSaturated(W * kDotsPerUnitY * g.yScale + lw);
    // Rounded up to whole 16-dot words in 64 bits: Y near INT_MAX must not wrap.
    const int64_t words = (int64_t{g.Y} + 15) / 16;
    // The upper bound keeps R = 8 × B within int. For Y = 100, words = 7, B = 14 and R = 112.
    g.B = static_cast<int>(std::clamp<int64_t>(words * 2, 0, std::numeric_limits<int>::max() / 8));
    g.R = 8 * g.B;
    // The +1 always adds a swath, which can be empty: X = 4800 gives S = 3.
    g.S = g.X / kSwathColumns + 1;
    return g;
}

}  // namespace vantorel
