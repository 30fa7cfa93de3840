#include "plot/plot_state.h"

namespace vantorel {

void PlotState::resetSelectionAfterLoad() {
    g_pSelIndex.assign(g_CurPlot.m_List.size(), 0);
    g_nSelCount = 0;
    g_nUndoSel.fill(0);
    // The ring's snapshots belong to the plot that was open before: Cancel must not
    // bring them back over the new one.
    g_nUndoWrite = 0;
    g_nUndoCount = 0;
}

}  // namespace vantorel
