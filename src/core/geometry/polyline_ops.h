#pragma once
// Operations on point lists: reversal, rectangles, length, nearest vertex and nearest
// point, trimming at a point, rectangle touch test and removal of collinear points.
//
// A `PointList` is a vector: a "position" is an index, iteration runs forwards or
// backwards over the indices, and an operation that replaces an output list builds
// the result first, so the output may be the input list itself.
// All functions are re-entrant; any thread may call them.

#include <cstddef>
#include <optional>

#include "geometry/point.h"
#include "geometry/point_helpers.h"

namespace vantorel {

/// Replaces `output` by the points of `source` in reverse order. An empty source
/// leaves `output` untouched. `output` may be `source`.
void ReversePointList(const PointList& source, PointList& output);

/// (min x, min y, max x + 1, max y + 1) of two corners (right and bottom exclusive;
/// saturated at INT32_MAX).
CRect NormalizedRect(const CPoint& a, const CPoint& b);

/// Sum of the exact segment lengths, rounded with `RoundToInt`; the exact sum goes to
/// `exact` when given. 0 for fewer than two points.
int32_t PolylineLength(const PointList& points, double* exact = nullptr);

/// The list point with the smallest rounded distance to p (the first one on a tie).
/// An empty list gives (0, 0) and the distance 2147483647.
CPoint NearestVertex(const CPoint& p, const PointList& points, int32_t* distance = nullptr);

/// Index of the first point equal to p, or nothing.
std::optional<std::size_t> FindPoint(const PointList& points, const CPoint& p);

/// The smallest of the distance to the first point and the distances to every
/// segment (`DistancePointToSegment`); the largest double for an empty list.
double DistancePointToPolyline(const CPoint& p, const PointList& points);

/// Where a polyline is cut by `NearestPointOnPolyline`.
struct PolylineCut {
    CPoint point;                       ///< the cut point
    double distance = 0.0;              ///< its distance from the searched point
    std::size_t start = 0;              ///< first point of the hit segment (see below)
    std::size_t end = 0;                ///< second point of the hit segment (see below)
    std::optional<std::size_t> next;    ///< point after a vertex cut, if any
    std::optional<std::size_t> vertex;  ///< the list point equal to the cut point, if any
};

/// Nearest point of the polyline within tolerance d of p. False for fewer than two
/// points or when nothing lies within d.
/// When the cut point equals a list point k (the first such point): start = end = k
/// and next = k + 1, except for the last point, where start = k − 1, end = k and there
/// is no next; vertex = k. Otherwise start and end are the hit segment's points and
/// there is no vertex. Among segments at equal distance the later one wins.
bool NearestPointOnPolyline(const PointList& points, double d, const CPoint& p, PolylineCut& cut);

/// The part of the polyline from its first point to the cut point nearest to p
/// (tolerance n × 0.05 plot units): the points before the hit segment's end, then
/// the cut point, without repeated points. A closed list whose last point is the cut
/// point is copied whole. Returns false and empties `output` when nothing is found.
/// `output` may be `points`.
bool PolylineHeadAt(int n, const PointList& points, const CPoint& p, PointList& output);

/// As `PolylineHeadAt`, but from the cut point to the last point: the cut point,
/// then the points after the hit segment's start. A closed list whose first point is
/// the cut point is copied whole.
bool PolylineTailAt(int n, const PointList& points, const CPoint& p, PointList& output);

/// Whether the polyline has a point in R or a segment that meets R
/// (`ClipSegmentToRect`); false for an empty list or when the bounding rectangles
/// do not intersect.
bool PolylineTouchesRect(const CRect& R, const PointList& points);

/// Removes, in place, every middle point m of a triple (kept point k, m, next n) for
/// which `IsCollinear`(k→m, k→n) holds, including points that double back on a
/// straight line; other middle points become the kept point. The first and last
/// points stay. Lists of fewer than three points are unchanged.
void RemoveCollinearPoints(PointList& points);

}  // namespace vantorel
