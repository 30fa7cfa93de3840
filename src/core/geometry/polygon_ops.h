#pragma once
// Polygons given as point lists: point-in-polygon with a border band, signed area
// and the overlap test of two polygons.
// All functions are re-entrant; any thread may call them.

#include "geometry/point.h"

namespace vantorel {

/// Where a point lies relative to a polygon; the values are the system's codes.
enum class PolygonSide : int {
    Outside = -1,
    Border = 0,
    Inside = 1,
};

/// Point-in-polygon test. The list is cleaned of repeated and collinear points and
/// closed if needed; fewer than three points → Outside. A point that is a vertex, or
/// lies less than 3 plot units from an edge with its parameter strictly between the
/// edge's ends, is on the Border. Otherwise crossings of the scan line y = p.y + 0.5
/// to the right of p decide: odd → Inside.
PolygonSide PointInPolygon(const CPoint& p, const PointList& polygon);

/// True when `PointInPolygon` gives Border or Inside.
bool PointInOrOnPolygon(const CPoint& p, const PointList& polygon);

/// Signed area (plot units²): ½·Σ x_i·(y_(i+1) − y_(i−1)) with wrap-around, positive
/// for counter-clockwise order in a y-up frame; 0 for fewer than three points. A
/// closing repeat of the first point does not change it. Summed exactly in integers.
double PolygonSignedArea(const PointList& polygon);

/// Whether two polygons (both taken as closed) overlap: their bounding rectangles
/// must meet; then any pair of edges meeting (`ClassifySegmentIntersection` code 1,
/// 3, 4 or 5) or any vertex of one inside or on the other gives true.
bool PolygonsOverlap(const PointList& P, const PointList& Q);

}  // namespace vantorel
