#pragma once
// The parallel offset of a polyline (knife radius offset, its preview and the HPGL
// writer): every segment is moved sideways on its own, then the joints are repaired
// and, on request, the loops the offset made are cut out.

#include "geometry/point.h"

namespace vantorel {

/// A segment record: a start and an end point, (0, 0) each by default.
struct CLineSegment {
    CPoint m_ptStart;
    CPoint m_ptEnd;

    CLineSegment() = default;
    CLineSegment(const CPoint& start, const CPoint& end) : m_ptStart(start), m_ptEnd(end) {}

    friend bool operator==(const CLineSegment&, const CLineSegment&) = default;
};

/// Moves the segment p→q sideways: the start by |d0|, the end by |d1| (plot units),
/// each along the quarter-turned direction of the segment — towards (−dy, dx) for
/// side false (left in a y-up frame), towards (dy, −dx) for side true — and rounded.
/// A degenerate segment is returned unchanged. Re-entrant.
CLineSegment OffsetSegment(const CLineSegment& segment, double d0, double d1, bool side);

/// Offsets a polyline by a distance that runs linearly with the length from `a` at
/// its start to `b` at its end (plot units; absolute values are used) on `side`
/// (see `OffsetSegment`) and replaces `output` by the result.
///
/// - Repeated points are first removed from `source` itself (the caller's list
///   changes). With fewer than two points `output` becomes a copy of `source`.
/// - The polyline counts as closed when its ends are equal or closer than
///   `closeTolerance`; a closed polyline also gets its closing joint repaired.
/// - Neighbouring offset segments are joined at the intersection of their lines
///   (gaps below 5 units and joints sharper than 5 degrees at their midpoint); where
///   the lines meet outside the segments the gap stays as a connecting edge.
/// - With `removeLoops`, `RemoveSelfIntersections`(output, closed) follows.
///
/// `output` may be `source`. The per-segment offsets run as an OpenMP parallel loop
/// with a static schedule; the result is the same for every thread count. Any thread
/// may call it; it waits for its workers before returning.
void OffsetPolyline(PointList& source, double a, double b, bool side, PointList& output,
                    double closeTolerance, bool removeLoops);

}  // namespace vantorel
