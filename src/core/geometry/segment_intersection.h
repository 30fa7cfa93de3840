#pragma once
// Classification of how two segments meet (the segment intersection codes).
// Re-entrant; any thread may call it.

#include "geometry/point.h"

namespace vantorel {

/// How two segments a (a0→a1) and b (b0→b1) meet; the values are the system's codes.
enum class SegmentIntersection : int {
    /// No common point: parallel on different lines, on one line but apart, or a
    /// degenerate segment 1.5 or more from the other's line. Point not written.
    None = 0,
    /// The segments cross or touch: the rounded intersection lies within both
    /// segments' x and y ranges widened by 1. Point: the intersection.
    Cross = 1,
    /// The lines cross outside at least one segment (or a degenerate segment lies on
    /// the other's line but outside it). Point: the line intersection.
    LinesCross = 2,
    /// On one line and overlapping along a stretch. Point not written.
    Overlap = 3,
    /// On one line, touching end to end at one point. Point: that point.
    EndToEnd = 4,
    /// Identical segments (either direction): point a0. Or on one line with one common
    /// end and overlapping: point = the end of the shared stretch that is not the
    /// common end.
    SharedEnd = 5,
};

/// Classifies segments a0→a1 and b0→b1 (plot units); writes `point` as each code
/// says. Line tests use exact integer arithmetic, so any coordinates are safe.
SegmentIntersection ClassifySegmentIntersection(const CPoint& a0, const CPoint& a1, const CPoint& b0,
                                                const CPoint& b1, CPoint& point);

}  // namespace vantorel
