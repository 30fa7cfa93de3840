/*
 * Applies the knife radius offset rules: it converts the radius field, marks selected knife
 * elements with a side, and chooses sides for a whole plot from outer-contour status and a shrink
 * test of side 1.
 */
#include "edit/radius_offset.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "edit/selection.h"
#include "geometry/offset.h"
#include "geometry/point_helpers.h"
#include "plot/contour_recognition.h"
#include "plot/plot_state.h"

namespace vantorel {

std::optional<int> RadiusFromField(double millimetres) {
    // Uses a negated comparison so that a NaN fails the check as well.
    if (!(millimetres >= kRadiusFieldMin && millimetres <= kRadiusFieldMax)) {
        return std::nullopt;
    }
    return static_cast<int>(std::trunc(millimetres));
}

int MarkSelectedCompensation(PlotState& state, int side) {
    SaveUndoSnapshot(state);
    int marked = 0;
    // The count is clamped to the index array, and entries that point outside the plot are
    // skipped.
    const int count = std::clamp(state.g_nSelCount, 0, static_cast<int>(state.g_pSelIndex.size()));
    for (int n = 0; n < count; ++n) {
        const int k = state.g_pSelIndex[static_cast<std::size_t>(n)];
        if (k < 0 || static_cast<std::size_t>(k) >= state.g_CurPlot.m_List.size()) {
            continue;
        }
        CMNPolyline& e = state.g_CurPlot.m_List[static_cast<std::size_t>(k)];
        if (e.m_bSelected && IsKnifeElement(e)) {
            e.m_nCompSide = side;
            ++marked;
        }
    }
    return marked;
}

bool SideOneShrinks(const PointList& points, int distance) {
    PointList source = points;
    PointList offset;
    // Offsets a copy by `distance` on side 1 and compares bounding rectangles; both width and
    // height must shrink strictly.
    OffsetPolyline(source, distance, distance, true, offset, 0.0, true);
    const CRect before = PolylineBoundingRect(points);
    const CRect after = PolylineBoundingRect(offset);
    return after.width() < before.width() && after.height() < before.height();
}

std::vector<int> AutoCompensate(CPlotData& plot, int distance) {
    JoinClosedPairs(plot);
    const std::vector<int> outer = FindOuterContours(plot);
    std::vector<char> isOuter(plot.m_List.size(), 0);
    for (int k : outer) {
        isOuter[static_cast<std::size_t>(k)] = 1;
    }
    for (std::size_t k = 0; k < plot.m_List.size(); ++k) {
        CMNPolyline& e = plot.m_List[k];
        if (!IsKnifeElement(e)) {
            continue;
        }
        const bool shrinks = SideOneShrinks(e.m_ptList, distance);
        const int shrinkSide = shrinks ? 1 : 2;
        // If side 1 shrinks the element, an outer contour gets 3 - 1 = 2 and an inner element gets
        // 1. The positions in `outer` refer to the list after JoinClosedPairs.
        e.m_nCompSide = isOuter[k] ? 3 - shrinkSide : shrinkSide;
    }
    return outer;
}

}  // namespace vantorel
