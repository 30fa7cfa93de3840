#include "geometry/offset.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "geometry/line_ops.h"
#include "geometry/point_helpers.h"
#include "geometry/point_metrics.h"
#include "geometry/point_ops.h"
#include "geometry/polyline_ops.h"
#include "geometry/self_intersections.h"

namespace vantorel {

CLineSegment OffsetSegment(const CLineSegment& segment, double d0, double d1, bool side) {
    const CPoint& p = segment.m_ptStart;
    const CPoint& q = segment.m_ptEnd;
    if (p == q) {
        return segment;
    }
    const double s = side ? -1.0 : 1.0;
    const CPoint start = PointAtDistance(p, RotatePoint(q, p, s, 0.0), std::fabs(d0));
    const CPoint end = PointAtDistance(q, RotatePoint(p, q, -s, 0.0), std::fabs(d1));
    return {start, end};
}

namespace {

double squaredDistance(const CPoint& a, const CPoint& b) {
    const double dx = static_cast<double>(b.x) - a.x;
    const double dy = static_cast<double>(b.y) - a.y;
    return dx * dx + dy * dy;
}

// Whether the angle at x between the rays towards a and b is below 5 degrees (law
// of cosines on the three squared distances).
bool isSharp(const CPoint& x, const CPoint& a, const CPoint& b) {
    static const double kCosFiveDegrees = std::cos(0.08726646259972222);
    const double sa = squaredDistance(x, a);
    const double sb = squaredDistance(x, b);
    const double sc = squaredDistance(a, b);
    return (sa + sb - sc) / (2.0 * std::sqrt(sa) * std::sqrt(sb)) > kCosFiveDegrees;
}

// Joins the offset segments (e[f], e[f+1]) and (e[g], e[g+1]) at their inner joint.
void repairInnerJoint(PointList& e, std::size_t f, std::size_t g) {
    CPoint& endOfFirst = e[f + 1];
    CPoint& startOfSecond = e[g];
    if (squaredDistance(endOfFirst, startOfSecond) < 25.0) {
        endOfFirst = startOfSecond = Midpoint(endOfFirst, startOfSecond);
        return;
    }
    if (e[f] == e[f + 1] || e[g] == e[g + 1] || IsCollinear(e[f], e[f + 1], e[g], e[g + 1])) {
        return;
    }
    const CPoint x = LineIntersection(e[f], e[f + 1], e[g], e[g + 1]);
    const double t1 = SegmentParameter(x, e[f], e[f + 1]);
    const double t2 = SegmentParameter(x, e[g], e[g + 1]);
    if (t1 > 0.0 && t2 < 1.0) {
        endOfFirst = startOfSecond = isSharp(x, e[f], e[g + 1]) ? Midpoint(endOfFirst, startOfSecond) : x;
    }
}

// Joins the last offset segment to the first one of a closed polyline; only an outer
// corner (the lines meet before the first segment and beyond the last) is closed.
void repairClosingJoint(PointList& e) {
    const std::size_t g = e.size() - 2;
    CPoint& first = e[0];
    CPoint& last = e[g + 1];
    if (squaredDistance(last, first) < 25.0) {
        first = last = Midpoint(last, first);
        return;
    }
    if (e[0] == e[1] || e[g] == e[g + 1] || IsCollinear(e[0], e[1], e[g], e[g + 1])) {
        return;
    }
    const CPoint x = LineIntersection(e[0], e[1], e[g], e[g + 1]);
    const double t1 = SegmentParameter(x, e[0], e[1]);
    const double t2 = SegmentParameter(x, e[g], e[g + 1]);
    if ((x == first || t1 < 0.0) && (x == last || t2 > 1.0)) {
        first = last = isSharp(x, e[1], e[g]) ? Midpoint(last, first) : x;
    }
}

// Below this many segments the fork of worker threads costs more than it saves.
constexpr std::int64_t kParallelSegments = 512;

}  // namespace

void OffsetPolyline(PointList& source, double a, double b, bool side, PointList& output,
                    double closeTolerance, bool removeLoops) {
    RemoveDuplicatePoints(source);
    if (source.size() < 2) {
        if (&output != &source) {
            output = source;
        }
        return;
    }
    const std::size_t segmentCount = source.size() - 1;
    const bool closed = source.front() == source.back() ||
                        closeTolerance * closeTolerance > squaredDistance(source.front(), source.back());

    std::vector<double> startDistance(segmentCount, a);
    std::vector<double> endDistance(segmentCount, a);
    if (b != a) {
        double total = 0.0;
        PolylineLength(source, &total);
        double running = a;
        for (std::size_t i = 0; i < segmentCount; ++i) {
            double length = 0.0;
            PointDistance(source[i], source[i + 1], &length);
            startDistance[i] = running;
            endDistance[i] = running + length * (b - a) / total;
            running = endDistance[i];
        }
    }

    std::vector<CLineSegment> offsets(segmentCount);
    const std::int64_t count = static_cast<std::int64_t>(segmentCount);
#pragma omp parallel for schedule(static) if (count >= kParallelSegments)
    for (std::int64_t i = 0; i < count; ++i) {
        const auto k = static_cast<std::size_t>(i);
        offsets[k] = OffsetSegment({source[k], source[k + 1]}, startDistance[k], endDistance[k], side);
    }

    // The ends of the offset segments, two per segment, kept in pairs. Repeated points
    // (an offset end meeting the next offset start where the source runs straight
    // on) stay until the end: removing them here would shift every later pair off
    // its segment.
    PointList e;
    e.reserve(2 * segmentCount);
    for (const CLineSegment& s : offsets) {
        e.push_back(s.m_ptStart);
        e.push_back(s.m_ptEnd);
    }
    for (std::size_t f = 0; f + 3 < e.size(); f += 2) {
        repairInnerJoint(e, f, f + 2);
    }
    if (closed && e.size() >= 4) {
        repairClosingJoint(e);
    }
    RemoveDuplicatePoints(e);
    output = std::move(e);
    if (removeLoops) {
        RemoveSelfIntersections(output, closed);
    }
}

}  // namespace vantorel
