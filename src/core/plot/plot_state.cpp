#include "plot/plot_state.h"

namespace vantorel {

void PlotState::resetSelectionAfterLoad() {
    g_pSelIndex.assign(g_CurPlot.m_List.size(), 0);
    g_nSelCount = 0;
    g_nUndoSel.fill(0);
}

}  // namespace vantorel
