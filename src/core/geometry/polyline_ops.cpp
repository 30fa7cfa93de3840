/*
 * Works on polylines stored as point vectors: length, nearest vertex and nearest point, trimming
 * at a point, a rectangle touch test and cleaning of collinear points. NearestPointOnPolyline
 * fills a PolylineCut whose start and end indices PolylineHeadAt and PolylineTailAt use to slice
 * the list. RemoveDuplicatePoints then drops the repeat that appears when the cut point is a
 * vertex.
 */
#include "geometry/polyline_ops.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

#include "geometry/detail.h"
#include "geometry/line_ops.h"
#include "geometry/point_metrics.h"

namespace vantorel {

using geometry_detail::rectsIntersect;

void ReversePointList(const PointList& source, PointList& output) {
    if (source.empty()) {
        return;
    }
    if (&output == &source) {
        std::reverse(output.begin(), output.end());
        return;
    }
    output.assign(source.rbegin(), source.rend());
}

CRect NormalizedRect(const CPoint& a, const CPoint& b) {
    // Right and bottom are exclusive, so each maximum is raised by one unless it is already
    // INT32_MAX.
    auto plusOne = [](int32_t v) { return v == INT32_MAX ? v : v + 1; };
    return {std::min(a.x, b.x), std::min(a.y, b.y), plusOne(std::max(a.x, b.x)), plusOne(std::max(a.y, b.y))};
}

int32_t PolylineLength(const PointList& points, double* exact) {
    double sum = 0.0;
    for (std::size_t i = 1; i < points.size(); ++i) {
        double d = 0.0;
        // The exact segment lengths are summed and rounded once, so per-segment rounding errors do
        // not accumulate.
        PointDistance(points[i - 1], points[i], &d);
        sum += d;
    }
    if (exact != nullptr) {
        *exact = sum;
    }
    return RoundToInt(sum);
}

CPoint NearestVertex(const CPoint& p, const PointList& points, int32_t* distance) {
    CPoint best{0, 0};
    int32_t bestDistance = std::numeric_limits<int32_t>::max();
    for (const CPoint& q : points) {
        const int32_t d = PointDistance(p, q);
        if (d < bestDistance) {
            bestDistance = d;
            best = q;
        }
    }
    if (distance != nullptr) {
        *distance = bestDistance;
    }
    return best;
}

std::optional<std::size_t> FindPoint(const PointList& points, const CPoint& p) {
    const auto it = std::find(points.begin(), points.end(), p);
    if (it == points.end()) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(it - points.begin());
}

double DistancePointToPolyline(const CPoint& p, const PointList& points) {
    if (points.empty()) {
        return DBL_MAX;
    }
    double best = 0.0;
    // Seeding with the distance to the first point gives the answer for a one-point list, where
    // the loop does not run.
    PointDistance(p, points.front(), &best);
    for (std::size_t i = 1; i < points.size(); ++i) {
        best = std::min(best, DistancePointToSegment(p, points[i - 1], points[i]));
    }
    return best;
}

namespace {

void setVertexPositions(const PointList& points, std::size_t k, PolylineCut& cut) {
    cut.vertex = k;
    cut.end = k;
    // A vertex that is not last opens segment k→k+1; the last point has no following segment, so
    // the segment ending at it is used.
    if (k + 1 < points.size()) {
        cut.start = k;
        cut.next = k + 1;
    } else {
        cut.start = k - 1;
        cut.next.reset();
    }
}

}  // namespace

bool NearestPointOnPolyline(const PointList& points, double d, const CPoint& p, PolylineCut& cut) {
    if (points.size() < 2) {
        return false;
    }
    if (const auto k = FindPoint(points, p)) {
        cut.point = p;
        cut.distance = 0.0;
        setVertexPositions(points, *k, cut);
        return true;
    }
    const int32_t r = RoundToInt(d);
    // The search box has half-width round(d) around p, with +1 on right and bottom for the
    // exclusive edges; segments whose rectangle misses it are skipped.
    const CRect box{geometry_detail::addSaturated(p.x, -r), geometry_detail::addSaturated(p.y, -r),
                    geometry_detail::addSaturated(p.x, geometry_detail::addSaturated(r, 1)),
                    geometry_detail::addSaturated(p.y, geometry_detail::addSaturated(r, 1))};
    bool found = false;
    std::size_t hitSegment = 0;
    CPoint bestPoint;
    double bestDistance = 0.0;
    for (std::size_t i = 1; i < points.size(); ++i) {
        if (!rectsIntersect(NormalizedRect(points[i - 1], points[i]), box)) {
            continue;
        }
        CPoint q;
        double dist = 0.0;
        if (NearestPointOnSegment(points[i - 1], points[i], d, p, q, dist) &&
            (!found || dist <= bestDistance)) {
            found = true;
            hitSegment = i - 1;
            bestPoint = q;
            bestDistance = dist;
        }
    }
    // cut is written only on success, so a failed search leaves it as the caller passed it.
    if (!found || bestDistance > d) {
        return false;
    }
    cut.point = bestPoint;
    cut.distance = bestDistance;
    // A nearest point that lands exactly on a list point is recorded as a vertex cut, so the head
    // and tail slicing see the same indices as a direct hit.
    if (const auto k = FindPoint(points, bestPoint)) {
        setVertexPositions(points, *k, cut);
    } else {
        cut.start = hitSegment;
        cut.end = hitSegment + 1;
        cut.next.reset();
        cut.vertex.reset();
    }
    return true;
}

namespace {

bool isClosed(const PointList& points) {
    return points.size() >= 2 && points.front() == points.back();
}

}  // namespace

bool PolylineHeadAt(int n, const PointList& points, const CPoint& p, PointList& output) {
    PolylineCut cut;
    // The tolerance grows with n: n = 60 gives 3.0 plot units.
    if (!NearestPointOnPolyline(points, n * 0.05, p, cut)) {
        output.clear();
        return false;
    }
    if (isClosed(points) && points.back() == cut.point) {
        if (&output != &points) {
            output = points;
        }
        return true;
    }
    // This takes the points before cut.end and then the cut point. For a cut on segment 1→2 that
    // is points 0 and 1 plus the cut; for a vertex cut at k it is points 0 to k−1 plus the vertex.
    PointList head(points.begin(), points.begin() + static_cast<std::ptrdiff_t>(cut.end));
    head.push_back(cut.point);
    RemoveDuplicatePoints(head);
    output = std::move(head);
    return true;
}

bool PolylineTailAt(int n, const PointList& points, const CPoint& p, PointList& output) {
    PolylineCut cut;
    if (!NearestPointOnPolyline(points, n * 0.05, p, cut)) {
        output.clear();
        return false;
    }
    if (isClosed(points) && points.front() == cut.point) {
        if (&output != &points) {
            output = points;
        }
        return true;
    }
    PointList tail;
    tail.reserve(points.size() - cut.start);
    tail.push_back(cut.point);
    // This takes the cut point and then everything after cut.start. For a vertex cut at the last
    // point start is k−1, so points[k] repeats the cut point and RemoveDuplicatePoints removes it.
    tail.insert(tail.end(), points.begin() + static_cast<std::ptrdiff_t>(cut.start) + 1, points.end());
    RemoveDuplicatePoints(tail);
    output = std::move(tail);
    return true;
}

bool PolylineTouchesRect(const CRect& R, const PointList& points) {
    if (points.empty() || !rectsIntersect(PolylineBoundingRect(points), R)) {
        return false;
    }
    for (const CPoint& q : points) {
        // Vertices are tested against the half-open rectangle first; segments are clipped only
        // when no vertex lies inside.
        if (q.x >= R.left && q.x < R.right && q.y >= R.top && q.y < R.bottom) {
            return true;
        }
    }
    for (std::size_t i = 1; i < points.size(); ++i) {
        CPoint a = points[i - 1];
        CPoint b = points[i];
        if (ClipSegmentToRect(R, a, b)) {
            return true;
        }
    }
    return false;
}

void RemoveCollinearPoints(PointList& points) {
    if (points.size() < 3) {
        return;
    }
    PointList kept;
    kept.reserve(points.size());
    kept.push_back(points.front());
    CPoint k = points.front();
    for (std::size_t i = 1; i + 1 < points.size(); ++i) {
        const CPoint& m = points[i];
        // For (0,0),(5,0),(10,0),(10,5), the point (5,0) is dropped because (0,0)→(5,0) and
        // (0,0)→(10,0) are parallel. (10,0) is kept and becomes k, giving (0,0),(10,0),(10,5). A
        // middle point equal to k is dropped as well.
        if (IsCollinear(k, m, k, points[i + 1])) {
            continue;
        }
        kept.push_back(m);
        k = m;
    }
    kept.push_back(points.back());
    points = std::move(kept);
}

}  // namespace vantorel
