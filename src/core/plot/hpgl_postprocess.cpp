#include "plot/hpgl_postprocess.h"

#include <utility>

#include "geometry/point_helpers.h"

namespace vantorel {

namespace {

bool Touches(const CMNPolyline& first, const CMNPolyline& second) {
    // Pens are compared so that a knife line starting where a drawing line ends stays
    // a knife line; line types are not compared.
    return !first.m_ptList.empty() && !second.m_ptList.empty() && first.m_nPenNo == second.m_nPenNo &&
           first.m_ptList.back() == second.m_ptList.front();
}

}  // namespace

void JoinTouchingPaths(CPlotData& plot) {
    std::vector<CMNPolyline>& list = plot.m_List;
    std::size_t kept = 0;
    bool joinedIntoLast = false;  // the last kept element has taken in a successor
    for (std::size_t next = 0; next < list.size(); ++next) {
        if (kept > 0 && Touches(list[kept - 1], list[next])) {
            PointList& target = list[kept - 1].m_ptList;
            if (!joinedIntoLast) {
                RemoveDuplicatePoints(target);
                joinedIntoLast = true;
            }
            // Appending while skipping repeats equals removing repeats from the whole
            // joined list, without going over the growing list again.
            for (const CPoint& p : list[next].m_ptList) {
                if (p != target.back()) {
                    target.push_back(p);
                }
            }
            continue;
        }
        if (joinedIntoLast) {
            list[kept - 1].m_ptList.shrink_to_fit();
        }
        if (kept != next) {
            list[kept] = std::move(list[next]);
        }
        ++kept;
        joinedIntoLast = false;
    }
    if (joinedIntoLast) {
        list[kept - 1].m_ptList.shrink_to_fit();
    }
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(kept), list.end());
}

void CleanPaths(CPlotData& plot) {
    for (CMNPolyline& e : plot.m_List) {
        if (e.m_nPenNo != 0 && e.m_nPenNo != 1) {
            RemoveDuplicatePoints(e.m_ptList);
        }
    }
}

}  // namespace vantorel
