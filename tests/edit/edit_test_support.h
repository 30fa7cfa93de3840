#pragma once
// Small plots and selections for the editing operation tests.

#include <string>
#include <vector>

#include "plot/plot_state.h"
#include "support/plot_path.h"
#include "util/user_prompt.h"

namespace vantorel::test {

/// A plot state holding `elements`, with `selected` selected in that order.
inline PlotState StateWith(std::vector<CMNPolyline> elements, const std::vector<int>& selected = {}) {
    PlotState state;
    state.g_CurPlot.m_List = std::move(elements);
    state.resetSelectionAfterLoad();
    for (int k : selected) {
        state.g_CurPlot.m_List[static_cast<std::size_t>(k)].m_bSelected = 1;
        state.g_pSelIndex[static_cast<std::size_t>(state.g_nSelCount++)] = k;
    }
    return state;
}

/// The valid entries of the selection list.
inline std::vector<int> Selection(const PlotState& state) {
    return {state.g_pSelIndex.begin(), state.g_pSelIndex.begin() + state.g_nSelCount};
}

/// The positions whose selected flag is set.
inline std::vector<int> FlaggedElements(const PlotState& state) {
    std::vector<int> flagged;
    for (std::size_t k = 0; k < state.g_CurPlot.m_List.size(); ++k) {
        if (state.g_CurPlot.m_List[k].m_bSelected) {
            flagged.push_back(static_cast<int>(k));
        }
    }
    return flagged;
}

inline std::vector<int> Pens(const CPlotData& plot) {
    std::vector<int> pens;
    for (const CMNPolyline& e : plot.m_List) {
        pens.push_back(e.m_nPenNo);
    }
    return pens;
}

/// Records the message ids it is given.
class RecordingPrompt final : public IUserPrompt {
public:
    void Message(int id, std::string_view) override { ids.push_back(id); }
    void MessageText(std::string_view text) override { texts.emplace_back(text); }
    bool AskOkCancel(int, int) override { return true; }
    bool AskYesNo(int, int) override { return true; }
    std::vector<int> ids;
    std::vector<std::string> texts;
};

}  // namespace vantorel::test
