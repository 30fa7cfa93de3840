#pragma once
// The one undo snapshot every editing operation takes before it changes the plot.

namespace vantorel {

struct PlotState;

/// Copies the plot and the selection count into the ring slot g_nUndoWrite, then
/// advances g_nUndoWrite (mod 10) and g_nUndoCount (at most 10).
void SaveEditSnapshot(PlotState& state);

}  // namespace vantorel
