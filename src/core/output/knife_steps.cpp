#include "output/knife_steps.h"

#include <cmath>
#include <utility>
#include <vector>

#include "geometry/point_helpers.h"
#include "geometry/point_metrics.h"

namespace vantorel {
namespace {

constexpr double kPi = 3.14159265359;
constexpr double kRightAngleCos = 0.2;

bool isKnifePath(const CMNPolyline& e) {
    return e.m_nPenNo != 0 && e.m_nPenNo != 1;
}

/// A copy of `e` with the points [first, last] of `points` (inclusive indices),
/// without repeated points.
CMNPolyline pieceOf(const CMNPolyline& e, const PointList& points, std::size_t first, std::size_t last) {
    CMNPolyline piece = e;  // e's own point list is empty here: nothing big is copied
    piece.m_ptList.assign(points.begin() + static_cast<std::ptrdiff_t>(first),
                          points.begin() + static_cast<std::ptrdiff_t>(last) + 1);
    RemoveDuplicatePoints(piece.m_ptList);
    return piece;
}

/// Rebuilds the element list: every knife path is replaced by the pieces that
/// `cutAt` chooses. `cutAt`(points) returns the index pair (end of the first piece,
/// start of the second) of the first cut, or nothing. The second piece is examined
/// again from its start, so each polyline is handled on its own, in one pass.
///
/// Cuts are taken by index rather than by searching the cut point in the list: a path
/// that passes the same point twice (a lap, a closed outline) is still cut where the
/// corner is, and every cut makes the rest strictly shorter.
template <typename CutFinder>
void splitKnifePaths(CPlotData& plot, CutFinder cutAt) {
    std::vector<CMNPolyline> out;
    out.reserve(plot.m_List.size());
    for (CMNPolyline& e : plot.m_List) {
        if (!isKnifePath(e)) {
            out.push_back(std::move(e));
            continue;
        }
        PointList rest = std::move(e.m_ptList);
        e.m_ptList.clear();
        while (true) {
            std::size_t headEnd = 0;
            std::size_t tailStart = 0;
            if (!cutAt(rest, headEnd, tailStart)) {
                break;
            }
            out.push_back(pieceOf(e, rest, 0, headEnd));
            CMNPolyline tail = pieceOf(e, rest, tailStart, rest.size() - 1);
            rest = std::move(tail.m_ptList);
        }
        e.m_ptList = std::move(rest);
        out.push_back(std::move(e));
    }
    plot.m_List = std::move(out);
}

bool isRightAngleTurn(const CPoint& a, const CPoint& b, const CPoint& c) {
    double cosine = 0.0;
    double sine = 0.0;
    return VectorAngleCosSin(a, b, b, c, cosine, sine) && std::fabs(cosine) < kRightAngleCos;
}

}  // namespace

void SplitByPointCount(CPlotData& plot, int maxPoints) {
    if (maxPoints < 2) {
        return;
    }
    const auto n = static_cast<std::size_t>(maxPoints);
    std::vector<CMNPolyline> out;
    out.reserve(plot.m_List.size());
    for (CMNPolyline& e : plot.m_List) {
        if (!isKnifePath(e) || e.m_ptList.size() <= n) {
            out.push_back(std::move(e));
            continue;
        }
        PointList points = std::move(e.m_ptList);
        e.m_ptList.clear();
        std::size_t first = 0;
        while (points.size() - first > n) {
            CMNPolyline piece = e;
            piece.m_ptList.assign(points.begin() + static_cast<std::ptrdiff_t>(first),
                                  points.begin() + static_cast<std::ptrdiff_t>(first + n));
            out.push_back(std::move(piece));
            first += n - 1;
        }
        e.m_ptList.assign(points.begin() + static_cast<std::ptrdiff_t>(first), points.end());
        out.push_back(std::move(e));
    }
    plot.m_List = std::move(out);
}

void SplitAtNotches(CPlotData& plot, double maxStep) {
    splitKnifePaths(plot, [maxStep](const PointList& p, std::size_t& headEnd, std::size_t& tailStart) {
        for (std::size_t j = 0; j + 3 < p.size(); ++j) {
            const CPoint &p0 = p[j], &p1 = p[j + 1], &p2 = p[j + 2], &p3 = p[j + 3];
            if (isRightAngleTurn(p0, p1, p2) && isRightAngleTurn(p1, p2, p3) &&
                TurnDirection(p0.x, p0.y, p1.x, p1.y, p2.x, p2.y) *
                        TurnDirection(p1.x, p1.y, p2.x, p2.y, p3.x, p3.y) >
                    0 &&
                maxStep > PointDistance(p1, p2)) {
                headEnd = j + 1;
                tailStart = j + 2;
                return true;
            }
        }
        return false;
    });
}

void SplitAtSharpCorners(CPlotData& plot, int liftAngle) {
    const double lift = liftAngle;
    splitKnifePaths(plot, [lift](const PointList& p, std::size_t& headEnd, std::size_t& tailStart) {
        for (std::size_t j = 1; j + 1 < p.size(); ++j) {
            const double angle = CornerAngle(p[j].x, p[j].y, p[j - 1].x, p[j - 1].y, p[j + 1].x, p[j + 1].y);
            if ((-lift < angle && angle < lift) || j == kMaxStrokePoints - 1) {
                headEnd = j;
                tailStart = j;
                return true;
            }
        }
        return false;
    });
}

double CornerAngle(int32_t x, int32_t y, int32_t xPrev, int32_t yPrev, int32_t xNext, int32_t yNext) {
    const double ax = static_cast<double>(int64_t{xPrev} - x);
    const double ay = static_cast<double>(int64_t{yPrev} - y);
    const double bx = static_cast<double>(int64_t{xNext} - x);
    const double by = static_cast<double>(int64_t{yNext} - y);
    const double c = (ax * bx + ay * by) / std::sqrt((ax * ax + ay * ay) * (bx * bx + by * by));
    if (c >= 1.0) {
        return 0.0;
    }
    if (c <= -1.0) {
        return 180.0;
    }
    const double f = std::acos(c) * 180.0 / kPi;
    return f < 180.0 ? f : 360.0 - f;
}

int TurnDirection(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    __extension__ typedef __int128 Int128;
    const Int128 cross = static_cast<Int128>(int64_t{x1} - x0) * (int64_t{y2} - y1) -
                         static_cast<Int128>(int64_t{x2} - x1) * (int64_t{y1} - y0);
    return (cross > 0) - (cross < 0);
}

}  // namespace vantorel
