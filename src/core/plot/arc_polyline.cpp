/*
 * Turns a whole circle or a counter-clockwise arc into a polyline by sampling evenly spaced angles
 * around the centre. The angle step is chosen so that each chord's sag stays within the tolerance.
 * For an arc, the given end points replace the first and last samples, so rounding never moves
 * them.
 */
#include "plot/arc_polyline.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "geometry/point_helpers.h"

namespace vantorel {

PointList ArcToPolyline(const PlotArcInfo& arc, double tolerance) {
    const double r = std::fabs(static_cast<double>(arc.m_nRadius));
    const double cx = arc.m_ptCenter.x;
    const double cy = arc.m_ptCenter.y;
    if (r == 0.0) {
        return {};
    }
    constexpr double kTurn = 2.0 * std::numbers::pi;
    double start = 0.0;
    double span = kTurn;
    if (arc.m_bWhole == 0) {
        start = std::atan2(arc.m_ptStart.y - cy, arc.m_ptStart.x - cx);
        const double end = std::atan2(arc.m_ptEnd.y - cy, arc.m_ptEnd.x - cx);
        span = end - start;
        if (span <= 0.0) {
            span += kTurn;  // counter-clockwise; the same direction twice is the whole circle
        }
    }
    // A chord of angle a lies r·(1 − cos(a/2)) inside the curve at its middle.
    const double tol = std::clamp(tolerance, 1e-6, r);
    // Solving r·(1 − cos(step/2)) = tol for the step. Example: r = 100 and tol = 1 give
    // cos(step/2) = 0.99, so step ≈ 0.283 rad. A whole circle then takes ceil(6.283 / 0.283) = 23
    // chords. Clamping tol to r caps the step at π.
    const double step = 2.0 * std::acos(1.0 - tol / r);
    const long steps = std::max(1L, static_cast<long>(std::ceil(span / step)));

    PointList points;
    points.reserve(static_cast<std::size_t>(steps) + 1);
    for (long i = 0; i <= steps; ++i) {
        const double a = start + span * static_cast<double>(i) / static_cast<double>(steps);
        points.push_back({RoundToInt(cx + r * std::cos(a)), RoundToInt(cy + r * std::sin(a))});
    }
    if (arc.m_bWhole == 0) {
        points.front() = arc.m_ptStart;
        points.back() = arc.m_ptEnd;
    } else {
        points.back() = points.front();  // closed exactly
    }
    RemoveDuplicatePoints(points);
    return points;
}

}  // namespace vantorel
