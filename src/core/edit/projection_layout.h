#pragma once
// Where the projection window goes and how it maps the plot onto the cutting table
// of 2766 × 2080 mm at true scale. Plain functions, any thread.

#include <vector>

#include "geometry/point.h"
#include "geometry/point_ops.h"

namespace vantorel {

/// The table the projection shows, millimetres.
inline constexpr int kTableLengthMM = 2766;
inline constexpr int kTableWidthMM = 2080;

/// The rectangle the projection window covers: the second monitor when there are
/// exactly two, otherwise the primary one. `monitors` lists the primary first, then
/// the others in the platform's order; an empty list gives an empty rectangle.
CRect ProjectionPlacement(const std::vector<CRect>& monitors);

/// The drawing area within a window of `width` × `height` pixels: the largest
/// rectangle of the table's proportions, keeping the full width (centred vertically)
/// when the window is relatively wider, else the full height (centred horizontally).
/// As (left, top, right, bottom) with right and bottom exclusive.
CRect ProjectionArea(int width, int height);

/// A plot point on a drawing of `width` × `height` pixels (the area less its 1-pixel
/// border on each side): plot x = 0 at the left, y = 0 at the bottom row, one
/// millimetre of plot one millimetre of the table. `unitsPerMM` is the plot's scale.
PointF ProjectionPoint(const CPoint& p, int width, int height, double unitsPerMM);

}  // namespace vantorel
