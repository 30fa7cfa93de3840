#pragma once
// Moving and turning the plot with the mouse: drag steps and rotation from a snapshot.

#include "geometry/point.h"
#include "plot/plot_state.h"

namespace vantorel {

/// One drag step of (dx, dy) plot units: the selected elements (`MoveSelected`) when
/// something is selected, else the whole plot but its pen-0 elements (`MovePlot`).
/// A step that would take the plot rectangle to a negative left or top is undone, so
/// the plot stays where it was. Returns true when the plot moved.
bool DragStep(PlotState& state, int32_t dx, int32_t dy);

/// Rotates about `pivot` by the angle of (sine, cosine): the selected elements when
/// `selCount` > 0 (by their selected flags), otherwise every element. Only point lists
/// turn (circle centres and image corners stay).
void RotateElements(CPlotData& plot, int selCount, CPoint pivot, double sine, double cosine);

/// The rotation that follows the mouse: restores the plot from the most recent undo
/// snapshot (the one the rotate command took), then turns it about `pivot` by the
/// direction from `up` to `mouse` (client pixels, y down). A rotation that gives a
/// negative left or top is dropped (the plot is restored again), as is one without a
/// direction (mouse on `up`). Returns true when the plot shows a rotation; false when
/// there is no snapshot to start from (the plot is then untouched).
bool RotateFromSnapshot(PlotState& state, CPoint pivot, CPoint up, CPoint mouse);

}  // namespace vantorel
