#pragma once
// Circles and arcs of the plot as polylines, for formats that only know straight strokes.

#include "geometry/point.h"
#include "plot/plot_data.h"

namespace vantorel {

/// The circle or arc of `arc` as a polyline whose chords stay within `tolerance`
/// plot units of the true curve (before rounding to whole units). A whole circle
/// starts and ends at (centre.x + r, centre.y); an arc runs from `m_ptStart` to
/// `m_ptEnd` counter-clockwise (y up), the way the raster draws it, and keeps both
/// ends exactly; an arc whose ends lie in the same direction is the whole circle.
/// A negative radius counts by its size. Repeated points are removed; a radius of 0
/// (or a curve that rounds to one point) gives fewer than two points.
PointList ArcToPolyline(const PlotArcInfo& arc, double tolerance);

}  // namespace vantorel
