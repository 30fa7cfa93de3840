/*
 * Measures and tests on integer points: rounded distances, box containment, direction angles and
 * the arc-sweep test built on them, the cosine and sine between two vectors, position along a
 * segment, the perpendicular foot, parallelism and the x of a segment on a scan line. Coordinates
 * are widened to double before subtracting, so differences of 32-bit values cannot overflow.
 * PerpendicularFoot relies on IsCollinear, and integer results go back through RoundToInt.
 */
#include "geometry/point_metrics.h"

#include <algorithm>
#include <cmath>

#include "geometry/detail.h"

namespace vantorel {

using geometry_detail::exactCross;

int32_t PointDistance(const CPoint& a, const CPoint& b, double* exact) {
    const double dx = static_cast<double>(b.x) - a.x;
    const double dy = static_cast<double>(b.y) - a.y;
    const double d = std::sqrt(dx * dx + dy * dy);
    if (exact != nullptr) {
        *exact = d;
    }
    return RoundToInt(d);
}

bool PointInBox(const CPoint& p, const CPoint& a, const CPoint& b) {
    return p.x >= std::min(a.x, b.x) && p.x <= std::max(a.x, b.x) && p.y >= std::min(a.y, b.y) &&
           p.y <= std::max(a.y, b.y);
}

namespace {

// The axes are handled separately so that atan never divides by zero. Otherwise atan's result in
// (-pi/2, pi/2) is moved into [0, 2·pi): for dx = -1 and dy = -1, atan(1) = pi/4 plus pi gives
// 5·pi/4.
double angleOf(double dx, double dy) {
    if (dx == 0.0 && dy == 0.0) {
        return 0.0;
    }
    if (dx == 0.0) {
        return dy > 0.0 ? kGeomHalfPi : kGeomThreeHalfPi;
    }
    if (dy == 0.0) {
        return dx > 0.0 ? 0.0 : kGeomPi;
    }
    double angle = std::atan(dy / dx);
    if (dx < 0.0) {
        angle += kGeomPi;
    } else if (dy < 0.0) {
        angle += kGeomTwoPi;
    }
    return angle;
}

}  // namespace

double VectorAngle(const CPoint& a, const CPoint& b) {
    return angleOf(static_cast<double>(b.x) - a.x, static_cast<double>(b.y) - a.y);
}

double VectorAngle(const PointF& a, const PointF& b) {
    return angleOf(b.x - a.x, b.y - a.y);
}

bool IsOnArcSweep(const PointF& p1, const PointF& p2, const PointF& p3, const PointF& c) {
    // 6.2832 rather than twice the library's pi: the sweep comparison has always used it.
    constexpr double kFullTurn = 6.2832;
    // All three angles are measured from c and taken relative to p1, so p1 sits at 0 and the test
    // compares positions around the circle.
    const double a1 = VectorAngle(c, p1);
    double d2 = VectorAngle(c, p2) - a1;
    double d3 = VectorAngle(c, p3) - a1;
    if (d2 < 0.0) {
        d2 += kFullTurn;
    }
    if (d3 < 0.0) {
        d3 += kFullTurn;
    }
    return d3 <= d2;
}

bool VectorAngleCosSin(const CPoint& a, const CPoint& b, const CPoint& c, const CPoint& d, double& cosine,
                       double& sine) {
    if (a == b || c == d) {
        return false;
    }
    const double ux = static_cast<double>(b.x) - a.x;
    const double uy = static_cast<double>(b.y) - a.y;
    const double vx = static_cast<double>(d.x) - c.x;
    const double vy = static_cast<double>(d.y) - c.y;
    // The dot product over the product of the norms is the cosine, and the cross product over it
    // is the sine: u = (1,0) and v = (0,1) give 0 and 1.
    const double norms = std::sqrt(ux * ux + uy * uy) * std::sqrt(vx * vx + vy * vy);
    double cs = (ux * vx + uy * vy) / norms;
    double sn = (ux * vy - uy * vx) / norms;
    // Floating-point rounding can push either ratio slightly past ±1.
    if (sn < -1.0) {
        sn = -1.0;
        cs = 0.0;
    }
    if (sn > 1.0) {
        sn = 1.0;
        cs = 0.0;
    }
    if (cs < -1.0) {
        cs = -1.0;
        sn = 0.0;
    }
    if (cs > 1.0) {
        cs = 1.0;
        sn = 0.0;
    }
    cosine = cs;
    sine = sn;
    return true;
}

double SegmentParameter(const CPoint& p, const CPoint& a, const CPoint& b) {
    if (a == b) {
        return 0.0;
    }
    const double dx = static_cast<double>(b.x) - a.x;
    const double dy = static_cast<double>(b.y) - a.y;
    // Dividing by the larger difference keeps the ratio well conditioned: a = (0,0), b = (10,2)
    // and p = (5,7) use x and give 0.5.
    if (std::fabs(dy) > std::fabs(dx)) {
        return (static_cast<double>(p.y) - a.y) / dy;
    }
    return (static_cast<double>(p.x) - a.x) / dx;
}

CPoint PerpendicularFoot(const CPoint& a, const CPoint& b, const CPoint& p) {
    if (a == b || IsCollinear(a, b, a, p)) {
        return p;
    }
    const double dx = static_cast<double>(b.x) - a.x;
    const double dy = static_cast<double>(b.y) - a.y;
    // The projection (p − a)·(b − a) / |b − a|²: with a = (0,0), b = (10,0) and p = (3,4), t = 0.3
    // and the foot is (3,0).
    const double t =
        ((static_cast<double>(p.x) - a.x) * dx + (static_cast<double>(p.y) - a.y) * dy) / (dx * dx + dy * dy);
    return {RoundToInt(a.x + t * dx), RoundToInt(a.y + t * dy)};
}

bool IsCollinear(const CPoint& a, const CPoint& b, const CPoint& c, const CPoint& d) {
    return a == b || c == d || exactCross(a, b, c, d) == 0;
}

double ScanlineX(const CPoint& a, const CPoint& b, double y) {
    if (a.x == b.x || a.y == b.y) {
        return a.x;
    }
    // For a = (0,0), b = (4,8) and y = 2 this gives 0 + 2·4/8 = 1.
    return a.x + (y - a.y) * (static_cast<double>(b.x) - a.x) / (static_cast<double>(b.y) - a.y);
}

}  // namespace vantorel
