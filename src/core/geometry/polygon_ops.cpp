/*
 * Classifies points against polygons, computes signed area and decides whether two polygons
 * overlap. The point tests first clean and close the vertex list with preparePolygon; locate then
 * checks a border band before counting scan-line crossings. The overlap test rejects by bounding
 * rectangles and then tries edge pairs through ClassifySegmentIntersection. Only when no edges
 * meet does it fall back to the vertex tests, which catch one polygon lying wholly inside the
 * other.
 */
#include "geometry/polygon_ops.h"

#include <algorithm>
#include <cmath>

#include "geometry/detail.h"
#include "geometry/point_helpers.h"
#include "geometry/point_metrics.h"
#include "geometry/polyline_ops.h"
#include "geometry/segment_intersection.h"

namespace vantorel {

using geometry_detail::Int128;
using geometry_detail::toDouble;

namespace {

// The cleaned, closed vertex array of a polygon; empty when it has fewer than three
// points. Built once so that testing many points costs one cleaning.
PointList preparePolygon(const PointList& polygon) {
    PointList v = polygon;
    RemoveDuplicatePoints(v);
    RemoveCollinearPoints(v);
    if (v.size() < 3) {
        return {};
    }
    // Closing the list with its first point lets the loops treat v[i]→v[i+1] as every edge, the
    // last one included.
    if (v.front() != v.back()) {
        v.push_back(v.front());
    }
    return v;
}

PolygonSide locate(const CPoint& p, const PointList& v) {
    if (v.empty()) {
        return PolygonSide::Outside;
    }
    for (std::size_t i = 0; i + 1 < v.size(); ++i) {
        const CPoint& a = v[i];
        const CPoint& b = v[i + 1];
        if (p == a || p == b) {
            return PolygonSide::Border;
        }
        // The band is 3 plot units wide and counts only when p's parameter along the edge lies
        // strictly between the edge's ends, so a point near the edge's extension is not a border
        // point.
        const CPoint f = PerpendicularFoot(a, b, p);
        double gap = 0.0;
        PointDistance(p, f, &gap);
        if (gap < 3.0) {
            const double t = SegmentParameter(p, a, b);
            if (t > 0.0 && t < 1.0) {
                return PolygonSide::Border;
            }
        }
    }
    // Integer vertices never lie on y + 0.5, so the scan line never passes through a vertex and no
    // crossing is counted twice.
    const double ys = p.y + 0.5;
    int crossings = 0;
    for (std::size_t i = 0; i + 1 < v.size(); ++i) {
        const CPoint& a = v[i];
        const CPoint& b = v[i + 1];
        // Horizontal edges and edges wholly above or below the scan line cannot cross it.
        if (a.y == b.y || (a.y < ys && b.y < ys) || (a.y > ys && b.y > ys)) {
            continue;
        }
        if (p.x < ScanlineX(a, b, ys)) {
            ++crossings;
        }
    }
    return crossings % 2 == 1 ? PolygonSide::Inside : PolygonSide::Outside;
}

}  // namespace

PolygonSide PointInPolygon(const CPoint& p, const PointList& polygon) {
    return locate(p, preparePolygon(polygon));
}

bool PointInOrOnPolygon(const CPoint& p, const PointList& polygon) {
    return PointInPolygon(p, polygon) != PolygonSide::Outside;
}

double PolygonSignedArea(const PointList& polygon) {
    const std::size_t n = polygon.size();
    if (n < 3) {
        return 0.0;
    }
    // A single term can reach about 2^63, so the sum is kept in 128 bits and converted to double
    // only once.
    Int128 twice = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const CPoint& prev = polygon[(i + n - 1) % n];
        const CPoint& next = polygon[(i + 1) % n];
        twice += static_cast<Int128>(polygon[i].x) * (int64_t{next.y} - prev.y);
    }
    return toDouble(twice) / 2.0;
}

namespace {

struct Edge {
    CPoint a;
    CPoint b;
    int32_t minX, maxX, minY, maxY;
};

// Edges of a polygon taken as closed: last → first, then consecutive points;
// zero-length edges skipped.
std::vector<Edge> closedEdges(const PointList& points) {
    std::vector<Edge> edges;
    if (points.empty()) {
        return edges;
    }
    edges.reserve(points.size());
    auto add = [&edges](const CPoint& a, const CPoint& b) {
        if (a == b) {
            return;
        }
        edges.push_back(
            {a, b, std::min(a.x, b.x), std::max(a.x, b.x), std::min(a.y, b.y), std::max(a.y, b.y)});
    };
    // The closing edge comes first; for a list that is already closed it has zero length and is
    // skipped.
    add(points.back(), points.front());
    for (std::size_t i = 1; i < points.size(); ++i) {
        add(points[i - 1], points[i]);
    }
    return edges;
}

bool edgesMeet(const std::vector<Edge>& pEdges, const std::vector<Edge>& qEdges, const CRect& qBox) {
    for (const Edge& e : pEdges) {
        // Wholly left, right, above or below Q's bounding rectangle.
        if (e.maxX < qBox.left || e.minX > qBox.right || e.maxY < qBox.top || e.minY > qBox.bottom) {
            continue;
        }
        for (const Edge& f : qEdges) {
            if (e.maxX < f.minX || f.maxX < e.minX || e.maxY < f.minY || f.maxY < e.minY) {
                continue;
            }
            CPoint point;
            switch (ClassifySegmentIntersection(e.a, e.b, f.a, f.b, point)) {
                case SegmentIntersection::Cross:
                case SegmentIntersection::Overlap:
                case SegmentIntersection::EndToEnd:
                case SegmentIntersection::SharedEnd:
                    return true;
                case SegmentIntersection::None:
                // These codes do not count as meeting, so the search goes on.
                case SegmentIntersection::LinesCross:
                    break;
            }
        }
    }
    return false;
}

bool anyVertexInOrOn(const PointList& points, const PointList& polygon) {
    // The polygon is prepared once, so every vertex test reuses the same cleaned, closed list.
    const PointList v = preparePolygon(polygon);
    return std::any_of(points.begin(), points.end(),
                       [&v](const CPoint& p) { return locate(p, v) != PolygonSide::Outside; });
}

}  // namespace

bool PolygonsOverlap(const PointList& P, const PointList& Q) {
    const CRect pBox = PolylineBoundingRect(P);
    const CRect qBox = PolylineBoundingRect(Q);
    const CRect common{std::max(pBox.left, qBox.left), std::max(pBox.top, qBox.top),
                       std::min(pBox.right, qBox.right), std::min(pBox.bottom, qBox.bottom)};
    // Disjoint bounding rectangles cannot hold overlapping polygons, so the edge and vertex work
    // is skipped.
    if (common.right < common.left || common.bottom < common.top) {
        return false;
    }
    if (edgesMeet(closedEdges(P), closedEdges(Q), qBox)) {
        return true;
    }
    return anyVertexInOrOn(P, Q) || anyVertexInOrOn(Q, P);
}

}  // namespace vantorel
