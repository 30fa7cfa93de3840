#pragma once
// The geometry of one inkjet raster job: how many dots long and high the print is,
// how it is cut into swaths of 2400 dot columns, and the plot range of each swath.

#include <cstddef>
#include <cstdint>

#include "geometry/point.h"

namespace vantorel {

struct ParameterSet;

/// Dot columns per swath, and the plot units they cover at a correction factor of 1.
inline constexpr int kSwathColumns = 2400;
inline constexpr int kSwathPlotUnits = 8128;
/// Raster bytes per row of a swath (2400 dots, one bit each).
inline constexpr int kSwathRowBytes = kSwathColumns / 8;
/// Dots per plot unit along x (300 per inch) and along y (7.936508 per millimetre).
inline constexpr double kDotsPerUnitX = 0.29527559;
inline constexpr double kDotsPerUnitY = 0.198412732;

/// What a raster job takes from the settings when it starts (the job's own copy, so
/// that a dialog changing the settings does not touch a running print).
struct RasterSettings {
    int g_nLineWidth = 1;    ///< dots
    int g_nLineType = 0;     ///< 0 solid, 1 dashes, 2 dots, 3 dash-dot, 4 dash-dot-dot
    double g_dScaleX = 1.0;  ///< 1-metre correction along x, 1000 / PlotterXError
    double g_dScaleY = 1.0;  ///< 1-metre correction along y, 1000 / PlotterYError

    /// Line width, line type and both correction factors of `params`.
    static RasterSettings From(const ParameterSet& params);
};

/// 1000 / `plotterError`, the correction factor for a 1000 mm test line measured as
/// `plotterError` millimetres. A parameter file without paper-type errors loads them
/// as 0; a length of 0 (or less, or not a number) cannot have been measured, so it
/// counts as 1000 (no correction) instead of making the factor infinite.
double CorrectionFactor(double plotterError);

/// X, Y, B, R and S of one job and the plot range of each swath. Dots are counted
/// from the plot origin; swath s covers columns 2400·s .. 2400·s + 2399.
struct RasterGeometry {
    int X = 0;  ///< length in dots
    int Y = 0;  ///< height in dots
    int B = 0;  ///< band bytes: bytes per dot column, Y rounded up to 16 dots
    int R = 0;  ///< raster rows, 8 × B
    int S = 0;  ///< swaths; the last may have no columns
    int lineWidth = 1;
    int lineType = 0;
    double xScale = 1.0;
    double yScale = 1.0;

    /// Left border of swath s in plot units, trunc(s × 8128 / Xscale).
    int32_t stripLeft(int s) const;
    /// Right border of swath s, the left border of swath s + 1.
    int32_t stripRight(int s) const { return stripLeft(s + 1); }
    /// 16-dot column groups of swath s: 150, or fewer for the last one.
    int columnGroups(int s) const;
    /// Bytes of one raster (or of its transfer layout when full): 2400 × B.
    std::size_t rasterBytes() const { return std::size_t{kSwathRowBytes} * static_cast<std::size_t>(R); }
    /// Transfer bytes of swath s: 16 × B × G.
    std::size_t transferBytes(int s) const;
};

/// The geometry of a job whose bounding rectangle (plot units) is `bound`: its right
/// edge is the plot length L, its bottom edge the plot width W.
///   X = trunc((L − 1) × 0.29527559 × Xscale + lw), Y = trunc(W × 0.198412732 × Yscale + lw),
///   B = ((Y + 15) div 16) × 2, R = 8 × B, S = X div 2400 + 1.
/// Sizes that would not fit an int saturate (such a print could not be allocated).
RasterGeometry ComputeRasterGeometry(const CRect& bound, const RasterSettings& settings);

}  // namespace vantorel
