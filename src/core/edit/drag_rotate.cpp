/*
 * Moves and rotates plot elements while keeping the plot rectangle's left and top non-negative. A
 * drag step moves the selection or the whole plot, then moves it back if the rectangle went
 * negative. Rotation restores the latest undo snapshot each time before turning it, so successive
 * mouse moves do not add up.
 */
#include "edit/drag_rotate.h"

#include <cmath>
#include <cstdint>

#include "edit/selection.h"
#include "geometry/point_ops.h"
#include "plot/plot_data.h"

namespace vantorel {
namespace {

bool IsNegative(const CPlotData& plot) {
    const CRect r = GetPlotRect(plot);
    return r.left < 0 || r.top < 0;
}

int32_t Negate(int32_t v) {
    // INT32_MIN has no negation in 32 bits, so it maps to INT32_MAX.
    return v == INT32_MIN ? INT32_MAX : -v;
}

void Move(PlotState& state, int32_t dx, int32_t dy) {
    // A non-zero selection count moves only the selected elements.
    if (state.g_nSelCount > 0) {
        MoveSelected(state.g_CurPlot, state.g_pSelIndex, state.g_nSelCount, dx, dy);
    } else {
        MovePlot(state.g_CurPlot, dx, dy);
    }
}

}  // namespace

bool DragStep(PlotState& state, int32_t dx, int32_t dy) {
    if (dx == 0 && dy == 0) {
        return false;
    }
    Move(state, dx, dy);
    if (IsNegative(state.g_CurPlot)) {
        Move(state, Negate(dx), Negate(dy));
        return false;
    }
    return true;
}

void RotateElements(CPlotData& plot, int selCount, CPoint pivot, double sine, double cosine) {
    for (CMNPolyline& e : plot.m_List) {
        if (selCount > 0 && !e.m_bSelected) {
            continue;
        }
        RotatePointList(e.m_ptList, pivot, sine, cosine, e.m_ptList);
    }
}

bool RotateFromSnapshot(PlotState& state, CPoint pivot, CPoint up, CPoint mouse) {
    const CPlotData* snapshot = LatestUndoSnapshot(state);
    if (snapshot == nullptr) {
        return false;
    }
    state.g_CurPlot = *snapshot;
    const double dx = static_cast<double>(mouse.x) - up.x;
    // The y difference is flipped because client y grows downward. With up (0,0) and mouse (3,-4),
    // dx is 3, dy is 4, length is 5, sine is 0.8 and cosine is 0.6.
    const double dy = static_cast<double>(up.y) - mouse.y;
    const double length = std::hypot(dx, dy);
    // Here the snapshot is restored without any rotation.
    if (length == 0.0) {
        return true;
    }
    RotateElements(state.g_CurPlot, state.g_nSelCount, pivot, dy / length, dx / length);
    if (IsNegative(state.g_CurPlot)) {
        state.g_CurPlot = *snapshot;
    }
    return true;
}

}  // namespace vantorel
