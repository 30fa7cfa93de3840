/*
 * Writes one undo snapshot with the same steps as SaveUndoSnapshot; the slot is read before
 * g_nUndoWrite advances, so the copy lands where LatestUndoSnapshot looks.
 */
#include "edit/undo_snapshot.h"

#include <algorithm>
#include <cstddef>

#include "plot/plot_state.h"

namespace vantorel {

void SaveEditSnapshot(PlotState& state) {
    const auto slot = static_cast<std::size_t>(state.g_nUndoWrite);
    state.g_UndoPlots[slot] = state.g_CurPlot;
    state.g_nUndoSel[slot] = state.g_nSelCount;
    state.g_nUndoWrite = (state.g_nUndoWrite + 1) % PlotState::kUndoSlots;
    state.g_nUndoCount = std::min(state.g_nUndoCount + 1, PlotState::kUndoSlots);
}

}  // namespace vantorel
