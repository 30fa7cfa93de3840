#pragma once
// Lines, segments and circles: line equations and their intersection, quadratic
// roots, line-circle intersection, the circle through three points, distances from
// lines and segments, the nearest point on a segment and clipping to a rectangle.
// All functions are re-entrant; any thread may call them.

#include "geometry/point.h"
#include "geometry/point_ops.h"

namespace vantorel {

/// A line A·x + B·y + C = 0 (plot units).
struct LineCoeffs {
    double A = 0.0;
    double B = 0.0;
    double C = 0.0;
};

/// How two lines meet; the values are the system's result codes.
enum class LineRelation : int {
    Parallel = 0,    ///< parallel, distinct lines
    Crossing = 1,    ///< one common point
    Coincident = 2,  ///< the same line
};

/// A = p1.y − p0.y, B = p0.x − p1.x, C = −A·p0.x − B·p0.y.
LineCoeffs LineCoefficients(const CPoint& p0, const CPoint& p1);

/// Solves the pair of lines. With det = A1·B2 − A2·B1 zero (v + 1 == 1): Coincident
/// when B1·C2 − B2·C1 is zero (A1·C2 − A2·C1 when both B are zero), else Parallel.
/// Otherwise x = (B1·C2 − B2·C1)/det, y = (A2·C1 − A1·C2)/det are written and the
/// result is Crossing. x and y are written only for Crossing.
LineRelation SolveLinePair(const LineCoeffs& l1, const LineCoeffs& l2, double& x, double& y);
/// As above; writes the rounded point, only for Crossing.
LineRelation SolveLinePair(const LineCoeffs& l1, const LineCoeffs& l2, CPoint& out);

/// Lines through p1, p2 and through p3, p4. `out` gets the rounded intersection for
/// Crossing and is left unchanged otherwise.
LineRelation IntersectLines(const CPoint& p1, const CPoint& p2, const CPoint& p3, const CPoint& p4,
                            CPoint& out);

/// The rounded intersection of the lines through p1, p2 and through p3, p4, with no
/// parallel test: call it only after `IsCollinear` has failed (parallel lines give
/// p1). Each coordinate of p1 + t·(p2 − p1) is one exact fraction of integer cross
/// products, rounded once (halves away from zero, saturating like `RoundToInt`), so
/// an exact half such as 14.5 gives 15 and a point p1 on the other line gives p1.
CPoint LineIntersection(const CPoint& p1, const CPoint& p2, const CPoint& p3, const CPoint& p4);

/// Real roots of a·x² + b·x + c = 0 (zero test v + 1 == 1). Returns 3 when all
/// three are zero or there is no real root; 0 when only c is non-zero; 1 with
/// x1 = x2 for a single root (linear, or a zero square root of the discriminant);
/// 2 with x1 = (−b + √disc)/(2a) and x2 = (−b − √disc)/(2a). x1, x2 are written only
/// for 1 and 2.
int SolveQuadratic(double a, double b, double c, double& x1, double& x2);

/// Intersection of the line through p0, p1 with the circle about c of radius r
/// (plot units). 0 when p0 equals p1, r ≤ 0 or the line misses the circle. The
/// coordinate along the steeper axis is solved (y when |B| < |A|, else x); q1 is the
/// root with +√ (the larger solved coordinate), q2 the other, both rounded. Returns
/// 1 when q1 equals q2 (tangent), else 2; q1 and q2 are written only for 1 and 2.
int IntersectLineCircle(const CPoint& p0, const CPoint& p1, const CPoint& c, int32_t r, CPoint& q1,
                        CPoint& q2);

/// The circle through three points. False when two points coincide, when the
/// perpendicular bisectors have no single crossing, or unless 1 ≤ radius <
/// 2147483646 and both |centre coordinates| < 2147483646. The radius is negated when
/// `IsOnArcSweep`(p1, p2, p3, centre) is false. Outputs are written only on success.
bool CircleThroughPoints(const PointF& p1, const PointF& p2, const PointF& p3, double& cx, double& cy,
                         double& radius);

/// |A·p.x + B·p.y + C| / √(A² + B²); 0 when A² + B² is not above the smallest
/// positive normal double.
double DistancePointToLine(const CPoint& p, const LineCoeffs& line);
/// The same for the line through a and b.
double DistancePointToLine(const CPoint& p, const CPoint& a, const CPoint& b);

/// Distance from p to the segment a→b: the line distance when the rounded foot of the
/// perpendicular lies in the box of a and b, else the distance to the nearer end (a on
/// a tie).
double DistancePointToSegment(const CPoint& p, const CPoint& a, const CPoint& b);

/// The point of a→b nearest to p: that end when p is an end (distance 0); a for a
/// degenerate segment; else the rounded perpendicular foot when it lies within the
/// segment's x and y ranges (with the line distance), otherwise the nearer end (a on a
/// tie). Returns true and writes q and distance only when distance ≤ tolerance.
bool NearestPointOnSegment(const CPoint& a, const CPoint& b, double tolerance, const CPoint& p, CPoint& q,
                           double& distance);

/// Whether the segment p0→p1 meets the rectangle R (a point lies in R when left ≤ x <
/// right and top ≤ y < bottom; the clipping of axis-parallel segments includes right
/// and bottom). On success p0 and p1 are moved onto R keeping their direction;
/// callers should rely on the result only.
bool ClipSegmentToRect(const CRect& R, CPoint& p0, CPoint& p1);

}  // namespace vantorel
