#pragma once
// The knife radius offset: the radius field's rule, marking the selected knife
// elements with a side, and the automatic choice of sides for the whole plot.
// Marking changes no point; the view's preview and the HPGL writer offset marked
// elements by the radius of the settings.

#include <optional>
#include <vector>

#include "plot/plot_data.h"

namespace vantorel {

struct PlotState;

/// Range of the radius field, millimetres.
inline constexpr double kRadiusFieldMin = 0.0;
inline constexpr double kRadiusFieldMax = 3.0;

/// The stored radius (m_dRadius, whole millimetres) for a field value: the value
/// truncated (2.7 → 2, 0.5 → 0). Nothing when it lies outside 0..3.0 or is not a number.
std::optional<int> RadiusFromField(double millimetres);

/// Compensation side for manual marking: 1 for the first radio (m_bClockWise), else 2.
constexpr int SideForClockWise(bool clockWise) {
    return clockWise ? 1 : 2;
}

/// True for elements that may carry an offset: pens other than 0 (inert) and 1 (drawing).
constexpr bool IsKnifeElement(const CMNPolyline& e) {
    return e.m_nPenNo != 0 && e.m_nPenNo != 1;
}

/// Manual marking: one undo snapshot, then every listed selected knife element gets
/// `side`. The selection stays. Returns the number marked.
int MarkSelectedCompensation(PlotState& state, int side);

/// Automatic marking of the whole plot with the offset distance `distance` (plot units,
/// m_dRadius·40): outline halves are joined first (the joins stay), then each knife
/// element gets the side that enlarges it when it is an outer contour and the side that
/// shrinks it otherwise; side 1 counts as shrinking when its offset's rectangle is
/// strictly narrower and strictly lower. Returns the outer contours' positions.
/// Takes no snapshot (the command does, before it).
std::vector<int> AutoCompensate(CPlotData& plot, int distance);

/// The side 1 offset of `points` shrinks them (see `AutoCompensate`).
bool SideOneShrinks(const PointList& points, int distance);

}  // namespace vantorel
