#pragma once
// Distances, angles and tests on points: distance, box test, direction angles, arc
// sweep, angle between vectors, parameter along a segment, perpendicular foot,
// parallelism and the x of a segment on a scan line.
// All functions are re-entrant; any thread may call them.

#include "geometry/point.h"
#include "geometry/point_ops.h"

namespace vantorel {

/// Euclidean distance of a and b rounded with `RoundToInt`; the exact value goes to
/// `exact` when given.
int32_t PointDistance(const CPoint& a, const CPoint& b, double* exact = nullptr);

/// True when p.x lies between a.x and b.x and p.y between a.y and b.y, borders
/// included, whichever order the corners have.
bool PointInBox(const CPoint& p, const CPoint& a, const CPoint& b);

/// Direction of b − a in [0, 2·pi) with the library's pi; 0 when a equals b.
double VectorAngle(const CPoint& a, const CPoint& b);
/// The double form of `VectorAngle`.
double VectorAngle(const PointF& a, const PointF& b);

/// With a_i = VectorAngle(c, p_i), d2 = a2 − a1 and d3 = a3 − a1 (each increased by
/// 6.2832 when negative): true when d3 ≤ d2, that is when sweeping counter-clockwise
/// (y up) from p1 one meets p3 no later than p2.
bool IsOnArcSweep(const PointF& p1, const PointF& p2, const PointF& p3, const PointF& c);

/// Cosine and sine of the angle from u = b − a to v = d − c. Returns false and writes
/// nothing when either vector is zero. Results outside [−1, 1] are clamped, sine
/// first: a clamped sine sets the cosine to 0, a clamped cosine the sine to 0.
bool VectorAngleCosSin(const CPoint& a, const CPoint& b, const CPoint& c, const CPoint& d, double& cosine,
                       double& sine);

/// Parameter of p along a→b measured on the dominant axis of the segment (y when
/// |b.y − a.y| > |b.x − a.x|, else x); 0 when a equals b. p need not lie on the
/// segment: 0 and 1 are the ends, values outside [0, 1] lie beyond them.
double SegmentParameter(const CPoint& p, const CPoint& a, const CPoint& b);

/// The rounded foot of the perpendicular from p onto the line through a and b; p
/// itself when a equals b or p lies on that line.
CPoint PerpendicularFoot(const CPoint& a, const CPoint& b, const CPoint& p);

/// True when the directions of a→b and c→d are parallel (exact integer cross
/// product is zero), or when either segment is degenerate. The segments need not
/// share a line.
bool IsCollinear(const CPoint& a, const CPoint& b, const CPoint& c, const CPoint& d);

/// The x of the line through a and b at height y; a.x when the segment is vertical
/// or horizontal.
double ScanlineX(const CPoint& a, const CPoint& b, double y);

}  // namespace vantorel
