/*
 * Plane geometry on integer points. Lines are held as A·x + B·y + C coefficients and solved in
 * pairs by Cramer's rule under the library's v + 1 == 1 zero test. An exact intersection is also
 * available, built from 128-bit cross products and rounded once by roundQuotient. SolveQuadratic
 * feeds IntersectLineCircle; the pair solver serves IntersectLines, CircleThroughPoints and
 * DistancePointToSegment; clipRange and clampToRect serve ClipSegmentToRect. Floating results
 * return to plot units through RoundToInt, and no state is shared between calls.
 */
#include "geometry/line_ops.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "geometry/detail.h"
#include "geometry/point_metrics.h"
#include "geometry/polyline_ops.h"

namespace vantorel {

using geometry_detail::exactCross;
using geometry_detail::isZero;
using geometry_detail::rectsIntersect;

LineCoeffs LineCoefficients(const CPoint& p0, const CPoint& p1) {
    LineCoeffs l;
    // Subtracting in double avoids int32 overflow. For p0 = (0,0) and p1 = (10,5): A = 5, B = −10,
    // C = 0, and 5·10 − 10·5 = 0 holds at p1.
    l.A = static_cast<double>(p1.y) - p0.y;
    l.B = static_cast<double>(p0.x) - p1.x;
    l.C = -l.A * p0.x - l.B * p0.y;
    return l;
}

LineRelation SolveLinePair(const LineCoeffs& l1, const LineCoeffs& l2, double& x, double& y) {
    const double det = l1.A * l2.B - l2.A * l1.B;
    if (isZero(det)) {
        // With both lines vertical the B combination is always 0, so the A·C combination decides.
        // For x = 1 (A 1, B 0, C −1) and x = 2 (C −2): 1·(−2) − 1·(−1) = −1, so the result is
        // Parallel.
        const double same =
            (isZero(l1.B) && isZero(l2.B)) ? l1.A * l2.C - l2.A * l1.C : l1.B * l2.C - l2.B * l1.C;
        return isZero(same) ? LineRelation::Coincident : LineRelation::Parallel;
    }
    x = (l1.B * l2.C - l2.B * l1.C) / det;
    y = (l2.A * l1.C - l1.A * l2.C) / det;
    return LineRelation::Crossing;
}

LineRelation SolveLinePair(const LineCoeffs& l1, const LineCoeffs& l2, CPoint& out) {
    double x = 0.0;
    double y = 0.0;
    const LineRelation r = SolveLinePair(l1, l2, x, y);
    if (r == LineRelation::Crossing) {
        out = {RoundToInt(x), RoundToInt(y)};
    }
    return r;
}

LineRelation IntersectLines(const CPoint& p1, const CPoint& p2, const CPoint& p3, const CPoint& p4,
                            CPoint& out) {
    return SolveLinePair(LineCoefficients(p1, p2), LineCoefficients(p3, p4), out);
}

namespace {

using geometry_detail::Int128;

/// n / d (d > 0) rounded once, halves away from zero, with the saturation of
/// `RoundToInt`.
int32_t roundQuotient(Int128 n, Int128 d) {
    // Integer division truncates, so (2n + d)/(2d) rounds half up for n ≥ 0; the negative side is
    // mirrored. For n = 29, d = 2 (14.5): 60/4 = 15; for n = −29 the result is −15.
    const Int128 q = n >= 0 ? (2 * n + d) / (2 * d) : -((-2 * n + d) / (2 * d));
    // The saturation values match those of addSaturated.
    if (q > INT32_MAX) {
        return 2147483646;
    }
    if (q < INT32_MIN) {
        return -2147483647;
    }
    return static_cast<int32_t>(q);
}

}  // namespace

CPoint LineIntersection(const CPoint& p1, const CPoint& p2, const CPoint& p3, const CPoint& p4) {
    // The point is p1 + (num/den)·(p2 − p1) with num and den exact cross products.
    // Each coordinate is formed as one exact fraction (p1·den + num·d)/den and
    // rounded once: going through the double t first loses exact halves (t = 0.145
    // is not a double). Sizes: den, num < 2^67, d < 2^33, so the numerators stay
    // below 2^102.
    Int128 den = exactCross(p1, p2, p3, p4);
    // num is the cross product of p3 − p1 with p4 − p3, so t = num/den along p1→p2. For p1 (0,0),
    // p2 (10,0), p3 (5,−5), p4 (5,5): den = 100, num = 50, t = 0.5.
    Int128 num = exactCross(p1, p3, p3, p4);
    if (den == 0) {
        return p1;  // parallel lines: callers test first; never divide by zero
    }
    // roundQuotient needs d > 0; negating both parts keeps the ratio.
    if (den < 0) {
        den = -den;
        num = -num;
    }
    // With the example above: 0·100 + 50·10 = 500, and 500/100 gives x = 5.
    const Int128 nx = Int128{p1.x} * den + num * (int64_t{p2.x} - p1.x);
    const Int128 ny = Int128{p1.y} * den + num * (int64_t{p2.y} - p1.y);
    return {roundQuotient(nx, den), roundQuotient(ny, den)};
}

int SolveQuadratic(double a, double b, double c, double& x1, double& x2) {
    // When every coefficient passes the zero test, every x solves the equation; this reuses the
    // code 3.
    if (isZero(a) && isZero(b) && isZero(c)) {
        return 3;
    }
    if (isZero(a)) {
        if (isZero(b)) {
            return 0;
        }
        x1 = x2 = -c / b;
        return 1;
    }
    const double disc = b * b - 4.0 * a * c;
    // This test fires only for a discriminant that is negative beyond the zero test. −0.5 gives
    // 0.5 < 1 and the result 3, while −1e-17 gives exactly 1 and goes on to the clamp below.
    if (disc + 1.0 < 1.0) {
        return 3;
    }
    // A discriminant that passes the zero test may still be a tiny negative number;
    // its root is 0, not NaN.
    const double s = std::sqrt(std::max(disc, 0.0));
    x1 = (-b + s) / (2.0 * a);
    x2 = (-b - s) / (2.0 * a);
    // A zero root means a tangent: x1 equals x2.
    return isZero(s) ? 1 : 2;
}

int IntersectLineCircle(const CPoint& p0, const CPoint& p1, const CPoint& c, int32_t r, CPoint& q1,
                        CPoint& q2) {
    // A single point defines no line, and a circle with no positive radius has nothing to meet.
    if (p0 == p1 || r <= 0) {
        return 0;
    }
    // The equations are solved with the centre moved to the origin: the same roots,
    // without the cancellation of squared absolute coordinates.
    const double A = static_cast<double>(p1.y) - p0.y;
    const double B = static_cast<double>(p0.x) - p1.x;
    const double x0 = static_cast<double>(p0.x) - c.x;
    const double y0 = static_cast<double>(p0.y) - c.y;
    // In coordinates centred on c, the line is A·u + B·v + C = 0 with C taken from the shifted p0.
    const double C = -A * x0 - B * y0;
    const double rr = static_cast<double>(r) * r;
    double s1 = 0.0;
    double s2 = 0.0;
    double u1 = 0.0;
    double v1 = 0.0;
    double u2 = 0.0;
    double v2 = 0.0;
    // Substituting u = −(C + B·v)/A into u² + v² = r² gives (A² + B²)v² + 2BC·v + C² − A²r² = 0.
    // Dividing by the larger of |A| and |B| keeps the back-substitution stable. For p0 (3,0), p1
    // (3,10), c (0,0), r 5: A = 10, C = −30, v = ±4 and u = 3.
    if (std::fabs(B) < std::fabs(A)) {
        const int n = SolveQuadratic(A * A + B * B, 2.0 * B * C, C * C - A * A * rr, s1, s2);
        // 0 (no root) and 3 (no real root or all zero) both mean no intersection.
        if (n != 1 && n != 2) {
            return 0;
        }
        v1 = s1;
        v2 = s2;
        u1 = -(C + B * s1) / A;
        u2 = -(C + B * s2) / A;
    } else {
        const int n = SolveQuadratic(A * A + B * B, 2.0 * A * C, C * C - B * B * rr, s1, s2);
        if (n != 1 && n != 2) {
            return 0;
        }
        u1 = s1;
        u2 = s2;
        v1 = -(C + A * s1) / B;
        v2 = -(C + A * s2) / B;
    }
    q1 = {RoundToInt(c.x + u1), RoundToInt(c.y + v1)};
    q2 = {RoundToInt(c.x + u2), RoundToInt(c.y + v2)};
    // Two roots that round to the same point count as one tangent point.
    return q1 == q2 ? 1 : 2;
}

bool CircleThroughPoints(const PointF& p1, const PointF& p2, const PointF& p3, double& cx, double& cy,
                         double& radius) {
    if (p1 == p2 || p3 == p1 || p3 == p2) {
        return false;
    }
    // Perpendicular bisector of p and q: (q − p)·X = (q − p)·midpoint.
    auto bisector = [](const PointF& p, const PointF& q) {
        LineCoeffs l;
        l.A = q.x - p.x;
        l.B = q.y - p.y;
        l.C = -(l.A * (p.x + q.x) / 2.0 + l.B * (p.y + q.y) / 2.0);
        return l;
    };
    double x = 0.0;
    double y = 0.0;
    // Collinear points give parallel bisectors, and so no circle.
    if (SolveLinePair(bisector(p1, p2), bisector(p2, p3), x, y) != LineRelation::Crossing) {
        return false;
    }
    const double r = std::sqrt((p1.x - x) * (p1.x - x) + (p1.y - y) * (p1.y - y));
    // The negated comparison also rejects NaN. The bounds keep the centre and radius within int32
    // range.
    if (!(r < 2147483646.0 && r >= 1.0 && std::fabs(x) < 2147483646.0 && std::fabs(y) < 2147483646.0)) {
        return false;
    }
    cx = x;
    cy = y;
    radius = IsOnArcSweep(p1, p2, p3, {x, y}) ? r : -r;
    return true;
}

double DistancePointToLine(const CPoint& p, const LineCoeffs& line) {
    const double norm2 = line.A * line.A + line.B * line.B;
    // A and B are both zero when a equals b; the negation also catches NaN.
    if (!(norm2 > DBL_MIN)) {
        return 0.0;
    }
    return std::fabs(line.A * p.x + line.B * p.y + line.C) / std::sqrt(norm2);
}

double DistancePointToLine(const CPoint& p, const CPoint& a, const CPoint& b) {
    return DistancePointToLine(p, LineCoefficients(a, b));
}

double DistancePointToSegment(const CPoint& p, const CPoint& a, const CPoint& b) {
    const LineCoeffs line = LineCoefficients(a, b);
    // The normal of the line through p: direction (A, B).
    LineCoeffs normal;
    normal.A = line.B;
    normal.B = -line.A;
    // C is chosen so that p lies on the normal: B·p.x − A·p.y + C = 0.
    normal.C = -line.B * p.x + line.A * p.y;
    // foot stays p when the pair has no single crossing, as when a equals b makes every
    // coefficient of both lines zero.
    CPoint foot = p;
    SolveLinePair(line, normal, foot);
    if (PointInBox(foot, a, b)) {
        return DistancePointToLine(p, line);
    }
    double da = 0.0;
    double db = 0.0;
    PointDistance(p, a, &da);
    PointDistance(p, b, &db);
    // The strict < keeps a on a tie.
    return db < da ? db : da;
}

bool NearestPointOnSegment(const CPoint& a, const CPoint& b, double tolerance, const CPoint& p, CPoint& q,
                           double& distance) {
    CPoint best;
    double squared = 0.0;
    const double dx = static_cast<double>(b.x) - a.x;
    const double dy = static_cast<double>(b.y) - a.y;
    const double px = static_cast<double>(p.x) - a.x;
    const double py = static_cast<double>(p.y) - a.y;
    // An exact end hit returns that end with squared distance 0, before any division.
    if (p == a || p == b) {
        best = p;
    } else if (isZero(dx) && isZero(dy)) {
        best = a;
        squared = px * px + py * py;
    } else {
        CPoint foot;
        double lineSquared = 0.0;
        // Axis-parallel segments take the foot directly, with no rounding of t.
        if (isZero(dx)) {
            foot = {a.x, p.y};
            lineSquared = px * px;
        } else if (isZero(dy)) {
            foot = {p.x, a.y};
            lineSquared = py * py;
        } else {
            const double len2 = dx * dx + dy * dy;
            // t projects p onto a→b, and cross²/len2 is the squared distance to the line. For a
            // (0,0), b (10,10), p (10,0): t = 0.5, foot (5,5), lineSquared = 10000/200 = 50.
            const double t = (px * dx + py * dy) / len2;
            foot = {RoundToInt(a.x + t * dx), RoundToInt(a.y + t * dy)};
            const double cross = dx * py - dy * px;
            lineSquared = cross * cross / len2;
        }
        if (PointInBox(foot, a, b)) {
            best = foot;
            squared = lineSquared;
        } else {
            const double qx = static_cast<double>(p.x) - b.x;
            const double qy = static_cast<double>(p.y) - b.y;
            const double toA = px * px + py * py;
            const double toB = qx * qx + qy * qy;
            best = toB < toA ? b : a;
            squared = std::min(toA, toB);
        }
    }
    const double dist = std::sqrt(squared);
    // The comparison is inclusive: a distance equal to tolerance succeeds.
    if (tolerance >= dist) {
        q = best;
        distance = dist;
        return true;
    }
    return false;
}

namespace {

// Clips [lo, hi] (in either order, given as from → to) to [min, max]; keeps direction.
bool clipRange(int32_t& from, int32_t& to, int32_t min, int32_t max) {
    // For from 50, to −10, min 0, max 20: lo = 0 and hi = 20, and since from > to the result is
    // from 20, to 0.
    const int32_t lo = std::max(std::min(from, to), min);
    const int32_t hi = std::min(std::max(from, to), max);
    if (lo > hi) {
        return false;
    }
    if (from <= to) {
        from = lo;
        to = hi;
    } else {
        from = hi;
        to = lo;
    }
    return true;
}

CPoint clampToRect(const CPoint& p, const CRect& R) {
    // std::clamp needs lo ≤ hi, which max keeps for an inverted rectangle.
    return {std::clamp(p.x, R.left, std::max(R.left, R.right)),
            std::clamp(p.y, R.top, std::max(R.top, R.bottom))};
}

}  // namespace

bool ClipSegmentToRect(const CRect& R, CPoint& p0, CPoint& p1) {
    if (p0 == p1) {
        // A single point uses the half-open test, unlike the axis-parallel branches below, which
        // include right and bottom.
        return p0.x >= R.left && p0.x < R.right && p0.y >= R.top && p0.y < R.bottom;
    }
    if (p0.x == p1.x) {
        if (p0.x < R.left || p0.x > R.right) {
            return false;
        }
        return clipRange(p0.y, p1.y, R.top, R.bottom);
    }
    if (p0.y == p1.y) {
        if (p0.y < R.top || p0.y > R.bottom) {
            return false;
        }
        return clipRange(p0.x, p1.x, R.left, R.right);
    }
    // The segment's box must overlap R before any edge crossing is computed.
    if (!rectsIntersect(NormalizedRect(p0, p1), R)) {
        return false;
    }
    const double dx = static_cast<double>(p1.x) - p0.x;
    const double dy = static_cast<double>(p1.y) - p0.y;
    CPoint e0;
    CPoint e1;
    // Steep lines are cut at the top and bottom edges and shallow ones at left and right, so the
    // division is by the larger of dy and dx. For p0 (0,0), p1 (10,20) and R (0,0,100,100): e0
    // (0,0), e1 (50,100).
    if (std::fabs(dy) >= std::fabs(dx)) {
        // e0 at the top edge, e1 at the bottom edge.
        e0 = {RoundToInt(p0.x + (static_cast<double>(R.top) - p0.y) * dx / dy), R.top};
        e1 = {RoundToInt(p0.x + (static_cast<double>(R.bottom) - p0.y) * dx / dy), R.bottom};
        // The swap orders e0 and e1 along the direction p0→p1.
        if (dy < 0) {
            std::swap(e0, e1);
        }
    } else {
        e0 = {R.left, RoundToInt(p0.y + (static_cast<double>(R.left) - p0.x) * dy / dx)};
        e1 = {R.right, RoundToInt(p0.y + (static_cast<double>(R.right) - p0.x) * dy / dx)};
        if (dx < 0) {
            std::swap(e0, e1);
        }
    }
    // The line's stretch between the two edges must still meet R.
    if (!rectsIntersect(NormalizedRect(e0, e1), R)) {
        return false;
    }
    // Clamping pulls an edge crossing that lies beyond the other pair of edges back onto R.
    p0 = clampToRect(e0, R);
    p1 = clampToRect(e1, R);
    return true;
}

}  // namespace vantorel
