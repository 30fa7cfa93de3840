#pragma once
// Selection and undo snapshots of the plot in the editor, and the order numbers.

#include <optional>

#include "geometry/point.h"
#include "plot/plot_state.h"

namespace vantorel {

/// Plot units within which a click hits an element (5 mm).
inline constexpr double kHitDistance = 200.0;

/// Copies the current plot into the undo ring's write slot with the selection count,
/// advances the write index modulo 10 and counts up to 10.
void SaveUndoSnapshot(PlotState& state);

/// The most recent snapshot (the one `SaveUndoSnapshot` wrote last), or null when
/// none was taken.
const CPlotData* LatestUndoSnapshot(const PlotState& state);

/// The first element, from index 0, whose pen is not 0 and whose distance from `p` is
/// less than 200 plot units (elements without points are never hit).
std::optional<int> HitElement(const CPlotData& plot, CPoint p);

/// Click selection at plot point `p`: takes an undo snapshot (also on a miss), then
/// toggles the hit element: a selected one is deselected and leaves the list, an
/// unselected one is selected and appended. Returns the hit index.
std::optional<int> ClickSelect(PlotState& state, CPoint p);

/// Frame selection of the plot rectangle `frame` (left, top = smaller y, right,
/// bottom): takes an undo snapshot, then selects every not yet selected element of a
/// pen other than 0 that touches the frame, appending it. Only adds. Returns how many
/// were added.
int FrameSelect(PlotState& state, const CRect& frame);

/// Makes the selection list agree with the elements' selected flags after an edit:
/// entries out of range, of unselected elements or repeated are dropped (the order of
/// the rest kept), selected elements missing from it are appended in index order, and
/// the list has room for every element of the plot.
void SyncSelection(PlotState& state);

/// Clears every selected flag and the list.
void ClearSelection(PlotState& state);

/// Numbers the elements in list order: pen-1 elements 0, 1, 2 ... and all others 0,
/// 1, 2 ... independently, into m_nSerialNo.
void NumberElements(CPlotData& plot);

}  // namespace vantorel
