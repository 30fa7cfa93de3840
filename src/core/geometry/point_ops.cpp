/*
 * Transforms that move or create integer points: rotation, scaling, mapping between plot and
 * scaled coordinates, midpoints and points along a segment, plus a gcd. Each one computes in
 * double and rounds back with RoundToInt; where a centre or origin is added back, addSaturated
 * keeps the sum inside the 32-bit range.
 */
#include "geometry/point_ops.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "geometry/detail.h"

namespace vantorel {

using geometry_detail::addSaturated;

CPoint RotatePoint(const CPoint& p, const CPoint& c, double sine, double cosine) {
    const double dx = static_cast<double>(p.x) - c.x;
    const double dy = static_cast<double>(p.y) - c.y;
    return {addSaturated(c.x, RoundToInt(dx * cosine - dy * sine)),
            addSaturated(c.y, RoundToInt(dx * sine + dy * cosine))};
}

void RotatePointInPlace(CPoint& p, const CPoint& c, double sine, double cosine) {
    p = RotatePoint(p, c, sine, cosine);
}

void RotatePointList(const PointList& source, const CPoint& c, double sine, double cosine,
                     PointList& output) {
    // When output aliases source the sizes already match, and transform reads each point before it
    // writes the same index.
    if (&output != &source) {
        output.resize(source.size());
    }
    std::transform(source.begin(), source.end(), output.begin(),
                   [&](const CPoint& p) { return RotatePoint(p, c, sine, cosine); });
}

CPoint ScalePoint(const CPoint& p, double f) {
    return {RoundToInt(p.x * f), RoundToInt(p.y * f)};
}

CPoint MapToScaled(const CPoint& p, double scale, const CPoint& origin) {
    return {addSaturated(origin.x, RoundToInt(p.x * scale)), addSaturated(origin.y, RoundToInt(p.y * scale))};
}

CPoint MapFromScaled(const CPoint& p, double scale, const CPoint& origin) {
    return {RoundToInt((static_cast<double>(p.x) - origin.x) / scale),
            RoundToInt((static_cast<double>(p.y) - origin.y) / scale)};
}

CPoint Midpoint(const CPoint& a, const CPoint& b) {
    // Summing in double avoids 32-bit overflow; (1,0) and (2,0) give 1.5, which rounds to 2.
    return {RoundToInt((static_cast<double>(a.x) + b.x) / 2.0),
            RoundToInt((static_cast<double>(a.y) + b.y) / 2.0)};
}

CPoint PointAtParameter(const CPoint& a, const CPoint& b, double t) {
    if (a == b) {
        return a;
    }
    return {RoundToInt(a.x + (static_cast<double>(b.x) - a.x) * t),
            RoundToInt(a.y + (static_cast<double>(b.y) - a.y) * t)};
}

CPoint PointAtDistance(const CPoint& a, const CPoint& b, double d) {
    if (a == b) {
        return b;
    }
    const double dx = static_cast<double>(b.x) - a.x;
    const double dy = static_cast<double>(b.y) - a.y;
    // The distance becomes a parameter by dividing by the segment length: a = (0,0), b = (3,4) and
    // d = 10 give t = 2 and the point (6,8).
    return PointAtParameter(a, b, d / std::sqrt(dx * dx + dy * dy));
}

int32_t Gcd(int32_t a, int32_t b) {
    if (a == 0 || b == 0) {
        return 1;
    }
    // 64-bit so that INT32_MIN % -1 cannot trap.
    int64_t small = std::min(a, b);
    int64_t large = std::max(a, b);
    // Euclid's algorithm: Gcd(12, 18) computes 18 % 12 = 6, then 12 % 6 = 0, and returns 6.
    while (small != 0) {
        const int64_t r = large % small;
        large = small;
        small = r;
    }
    return static_cast<int32_t>(large);
}

}  // namespace vantorel
