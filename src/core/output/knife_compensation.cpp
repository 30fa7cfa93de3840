/*
 * Rebuilds each knife stroke with start and end overcuts and corner arcs. build drops repeated
 * points, handles a lone segment directly and sends longer paths through path. That function
 * places the start, then calls corner for each interior point and end for the last segment. Arc
 * turn direction lives in a flag held by reference, so it carries from one polyline to the next
 * within one call.
 */
#include "output/knife_compensation.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "geometry/point_helpers.h"

namespace vantorel {
namespace {

struct Vec {
    double x = 0.0;
    double y = 0.0;
};

Vec diff(const CPoint& to, const CPoint& from) {
    return {static_cast<double>(int64_t{to.x} - from.x), static_cast<double>(int64_t{to.y} - from.y)};
}

double length(const Vec& v) {
    return std::hypot(v.x, v.y);
}

/// Direction of v in radians in (−pi, pi].
double direction(const Vec& v) {
    // The clamp keeps rounding noise past ±1 out of acos; zero vectors do not reach here because
    // repeated points are removed first.
    const double a = std::acos(std::clamp(v.x / length(v), -1.0, 1.0));
    return v.y < 0 ? -a : a;
}

/// Truncation toward zero of a computed coordinate. A value within 1e-6 of a whole
/// number is that number: the angle arithmetic leaves noise such as 20·sin(30°) =
/// 9.999999999999998, which must not lose a unit.
int32_t truncCoordinate(double v) {
    const double nearest = std::round(v);
    const double t = std::fabs(v - nearest) < 1e-6 ? nearest : std::trunc(v);
    return static_cast<int32_t>(std::clamp(t, -2147483648.0, 2147483647.0));
}

/// The point at distance r from q in direction phi.
CPoint pointAt(const CPoint& q, double r, double phi) {
    return {truncCoordinate(q.x + r * std::cos(phi)), truncCoordinate(q.y + r * std::sin(phi))};
}

double distance(const CPoint& a, const CPoint& b) {
    return length(diff(b, a));
}

/// Exact sign of u × v for integer vectors.
int crossSign(const CPoint& a, const CPoint& b, const CPoint& c) {
    // Differences need 33 bits and their products more than 64, so the cross product is formed in
    // 128 bits to keep its sign exact.
    __extension__ typedef __int128 Int128;
    const Int128 cross = static_cast<Int128>(int64_t{b.x} - a.x) * (int64_t{c.y} - b.y) -
                         static_cast<Int128>(int64_t{c.x} - b.x) * (int64_t{b.y} - a.y);
    return (cross > 0) - (cross < 0);
}

class StrokeBuilder {
public:
    StrokeBuilder(double radius, int steps, int cutDown, int cutUp, bool& counterClockwise)
        : m_radius(radius), m_steps(steps), m_down(cutDown), m_up(cutUp), m_ccw(counterClockwise) {}

    PointList build(PointList src) {
        RemoveDuplicatePoints(src);
        PointList out;
        if (src.size() < 2) {
            return out;
        }
        if (src.size() == 2) {
            singleSegment(src[0], src[1], out);
        } else {
            path(src, out);
        }
        return out;
    }

private:
    void singleSegment(const CPoint& a, const CPoint& b, PointList& out) const {
        const double len = distance(a, b);
        // diff(a, b) points from b back to a, so with a = (0,0), b = (100,0), D = 20 gives s =
        // (−20,0) and D = −20 gives (20,0).
        const CPoint s = pointAt(a, m_down, direction(diff(a, b)));
        if (m_down > 0) {
            out.push_back(s);
            out.push_back(a);
        } else {
            out.push_back(std::abs(m_down) < len ? s : a);
        }
        const CPoint e = pointAt(b, m_up, direction(diff(b, a)));
        if (m_up > 0) {
            out.push_back(b);
            out.push_back(e);
        } else {
            out.push_back(std::abs(m_up) < len ? e : b);
        }
    }

    void path(const PointList& src, PointList& out) {
        // h is the start shortening still to place; first counts source points dropped while it
        // walks into later segments.
        double h = m_down;
        std::size_t first = 0;  // source points before `first` were shortened away
        std::size_t j = 0;
        while (first + j + 2 < src.size()) {
            const std::size_t count = src.size() - first;
            const CPoint& a = src[first + j];
            const CPoint& b = src[first + j + 1];
            const CPoint& c = src[first + j + 2];
            if (j == 0) {
                const double l1 = distance(a, b);
                const CPoint s = pointAt(a, h, direction(diff(a, b)));
                if (h > 0) {
                    out.push_back(s);
                    out.push_back(a);
                } else if (std::fabs(h) < l1) {
                    out.push_back(s);
                    h = m_down;
                } else if (count >= 4) {
                    // A shortening longer than the first segment drops that point and carries the
                    // remainder on while a corner remains: D = −150 over segments 100 and 80
                    // leaves h = −50, starting 50 units into the second.
                    h = std::trunc(h + l1);
                    ++first;
                    continue;
                } else {
                    out.push_back(a);
                    h = m_down;
                }
            }
            corner(a, b, c, out);
            // When j + 3 equals the points remaining, c is the last point, so the end overcut
            // follows the final corner.
            if (j + 3 == count) {
                end(b, c, out);
            }
            ++j;
        }
    }

    void corner(const CPoint& a, const CPoint& b, const CPoint& c, PointList& out) {
        const Vec u = diff(b, a);
        const Vec v = diff(c, b);
        const double cosTurn = std::clamp((u.x * v.x + u.y * v.y) / (length(u) * length(v)), -1.0, 1.0);
        // Interior is 180° for a straight line and 0 for a reversal; a right angle gives cosTurn 0
        // and interior 90°, which gets an arc.
        const double interior = std::acos(-cosTurn);
        out.push_back(b);
        if (!(interior < kSwivelCornerLimit && m_radius > 0)) {
            return;
        }
        // A zero cross product here is a full reversal, which keeps the previous arc's direction.
        if (const int turn = crossSign(a, b, c); turn != 0) {
            m_ccw = turn > 0;
        }
        const double delta = std::acos(cosTurn);
        const double start = direction(u);
        // With 3 steps and a right-angle turn, the four arc points lie at 0°, 30°, 60° and 90°
        // from the incoming direction; zero or negative steps give one point.
        for (int k = 0; k <= std::max(m_steps, 0); ++k) {
            const double step = m_steps > 0 ? k * delta / m_steps : 0.0;
            out.push_back(pointAt(b, m_radius, m_ccw ? start + step : start - step));
        }
    }

    void end(const CPoint& b, const CPoint& c, PointList& out) const {
        const double l2 = distance(b, c);
        if (m_up > 0) {
            out.push_back(c);
            out.push_back(pointAt(c, m_up, direction(diff(c, b))));
            return;
        }
        const double need = std::fabs(static_cast<double>(m_up));
        if (need < l2) {
            out.push_back(pointAt(c, m_up, direction(diff(c, b))));
            return;
        }
        // The end lies |U| before c measured back along the rebuilt path (c included),
        // so it is always on the path. A shortening at least as long as the whole
        // stroke leaves the end as it is, as for a single segment.
        double total = distance(out.back(), c);
        for (std::size_t i = 1; i < out.size(); ++i) {
            total += distance(out[i - 1], out[i]);
        }
        if (need >= total) {
            out.push_back(c);
            return;
        }
        // Popping rebuilt points, arcs included, continues until |U| is reached. If out ends
        // (0,0), (100,0) with c = (100,50) and U = −80, walked goes 50 then 150, and the end is 70
        // from (0,0), at (70,0).
        CPoint far = c;
        double walked = distance(out.back(), c);
        while (need > walked && out.size() > 1) {
            far = out.back();
            out.pop_back();
            walked += distance(out.back(), far);
        }
        const CPoint near = out.back();
        if (near != far) {
            const CPoint e = pointAt(near, walked - need, direction(diff(far, near)));
            if (e != near) {
                out.push_back(e);
            }
        }
    }

    double m_radius;
    int m_steps;
    int m_down;
    int m_up;
    bool& m_ccw;
};

}  // namespace

void CompensateKnifePath(CPlotData& plot, double radius, int steps, int cutDown, int cutUp) {
    // The arc direction starts counter-clockwise on each call.
    bool counterClockwise = true;
    StrokeBuilder builder(radius, steps, cutDown, cutUp, counterClockwise);
    for (CMNPolyline& e : plot.m_List) {
        if (e.m_nPenNo == 0 || e.m_nPenNo == 1) {
            continue;
        }
        e.m_ptList = builder.build(std::move(e.m_ptList));
    }
}

}  // namespace vantorel
