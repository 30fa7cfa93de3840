/*
 * Finds the outer contours of pieces in a plot and marks them by pen. First, neighbouring path
 * halves are joined into closed outlines. Then closed elements that are long enough become
 * candidates, and nested ones are thinned. Finally, the pens are rewritten. The positions
 * FindOuterContours returns refer to the list after the joins, so the joining must come first.
 */
#include "plot/contour_recognition.h"

#include <cstddef>

#include "geometry/point_helpers.h"
#include "geometry/polygon_ops.h"
#include "geometry/polyline_ops.h"

namespace vantorel {

namespace {

bool AreHalvesOfOneOutline(const CMNPolyline& a, const CMNPolyline& b) {
    return a.m_nType == kElementPath && b.m_nType == kElementPath && !a.m_ptList.empty() &&
           !b.m_ptList.empty() && a.m_ptList.front() == b.m_ptList.front() &&
           a.m_ptList.back() == b.m_ptList.back() && a.m_nPenNo == b.m_nPenNo;
}

/// True when the element comes back to its first point at index 2 or later.
bool IsClosed(const PointList& points) {
    // k runs from the last index down to 2, so index 1 is never compared and a list of two or
    // fewer points is never closed. {A, B, A} is closed.
    for (std::size_t k = points.size(); k-- > 2;) {
        if (points[k] == points.front()) {
            return true;
        }
    }
    return false;
}

// Half-open: points on the right or bottom edge are outside.
bool Contains(const CRect& r, const CPoint& p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

CPoint Centre(const CRect& r) {
    // Summed in 64 bits so that coordinates near the int32 limits cannot overflow.
    return {static_cast<int32_t>((int64_t{r.left} + r.right) / 2),
            static_cast<int32_t>((int64_t{r.top} + r.bottom) / 2)};
}

}  // namespace

int JoinClosedPairs(CPlotData& plot) {
    std::vector<CMNPolyline>& list = plot.m_List;
    int joins = 0;
    bool joined = false;
    std::size_t i = 0;
    while (list.size() >= 2 && i < list.size() - 1) {
        // Undoes the coming ++i after a join, so the element that just grew is compared with its
        // new neighbour.
        if (joined && i > 0) {
            --i;
        }
        joined = false;
        CMNPolyline& a = list[i];
        const CMNPolyline& b = list[i + 1];
        if (AreHalvesOfOneOutline(a, b)) {
            PointList back;
            ReversePointList(b.m_ptList, back);
            // If a runs from S to E, reversed b runs from E back to S, so the appended points
            // close the outline.
            a.m_ptList.insert(a.m_ptList.end(), back.begin(), back.end());
            RemoveDuplicatePoints(a.m_ptList);
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i) + 1);
            joined = true;
            ++joins;
        }
        ++i;
    }
    return joins;
}

std::vector<int> FindOuterContours(const CPlotData& plot) {
    const std::vector<CMNPolyline>& list = plot.m_List;
    std::vector<int> contours;
    for (std::size_t k = 0; k < list.size(); ++k) {
        const CMNPolyline& e = list[k];
        if (e.m_nPenNo != 0 && IsClosed(e.m_ptList) && PolylineLength(e.m_ptList) > kMinContourLength) {
            contours.push_back(static_cast<int>(k));
        }
    }
    std::size_t i = 0;
    while (i < contours.size()) {
        bool removed = false;
        for (std::size_t j = i + 1; j < contours.size(); ++j) {
            const PointList& pi = list[static_cast<std::size_t>(contours[i])].m_ptList;
            const PointList& pj = list[static_cast<std::size_t>(contours[j])].m_ptList;
            if (!PolygonsOverlap(pi, pj)) {
                continue;
            }
            const CRect ri = PolylineBoundingRect(pi);
            const CRect rj = PolylineBoundingRect(pj);
            // Only nesting counts: overlapping contours whose boxes hold neither centre are both
            // kept.
            if (Contains(ri, Centre(rj)) || Contains(rj, Centre(ri))) {
                const bool jShorter = PolylineLength(pj) < PolylineLength(pi);
                // On equal lengths, jShorter is false, so i is dropped and the later contour
                // stays.
                contours.erase(contours.begin() + static_cast<std::ptrdiff_t>(jShorter ? j : i));
                removed = true;
            }
            break;  // only the first overlapping contour of i is looked at
        }
        // After a removal, i is not advanced: the contour now at place i, or i against the rest,
        // is tested again.
        if (!removed) {
            ++i;
        }
    }
    return contours;
}

std::vector<int> RecognizeContours(CPlotData& plot) {
    JoinClosedPairs(plot);
    std::vector<int> contours = FindOuterContours(plot);
    for (CMNPolyline& e : plot.m_List) {
        if (e.m_nPenNo != 0) {
            e.m_nPenNo = 1;
        }
    }
    for (int k : contours) {
        plot.m_List[static_cast<std::size_t>(k)].m_nPenNo = kContourPen;
    }
    return contours;
}

}  // namespace vantorel
