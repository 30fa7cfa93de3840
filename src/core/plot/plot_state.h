#pragma once
// The plot open in the editor, its undo ring and its selection.

#include <array>
#include <vector>

#include "plot/plot_data.h"

namespace vantorel {

/// Process-wide plot state. Owned by the application state; used by the user
/// interface thread and by the file loader while the loaded flag is clear.
struct PlotState {
    static constexpr int kUndoSlots = 10;

    CPlotData g_CurPlot;                            ///< the plot open in the view
    std::array<CPlotData, kUndoSlots> g_UndoPlots;  ///< undo ring
    std::array<int, kUndoSlots> g_nUndoSel{};       ///< selection count saved per slot
    int g_nUndoWrite = 0;                           ///< next slot to write, 0..9
    int g_nUndoCount = 0;                           ///< filled slots, at most 10
    std::vector<int> g_pSelIndex;                   ///< one entry per element of g_CurPlot
    int g_nSelCount = 0;                            ///< valid entries of g_pSelIndex

    /// What a finished file load does to the selection and the ring: a selection
    /// array sized to the plot, no selection, every saved selection count 0, and an
    /// empty ring (its snapshots were of the plot open before).
    void resetSelectionAfterLoad();
};

}  // namespace vantorel
