/*
 * Keeps the editor's selection and its undo ring in step over PlotState. ClickSelect and
 * FrameSelect each take a snapshot before touching any selected flag, then keep the first
 * g_nSelCount entries of g_pSelIndex matching the flags through AppendSelected. SyncSelection
 * rebuilds that list from the flags after other edits, and ClearSelection empties both.
 * LatestUndoSnapshot reads back the slot SaveUndoSnapshot wrote last. NumberElements stands apart
 * and only numbers elements within two pen groups.
 */
#include "edit/selection.h"

#include <algorithm>

#include "geometry/polyline_ops.h"

namespace vantorel {
namespace {

// Grows the list when it is full, to at least the element count, so later appends seldom resize;
// with 3 elements and an empty list the size becomes 3.
void AppendSelected(PlotState& state, int index) {
    if (static_cast<std::size_t>(state.g_nSelCount) >= state.g_pSelIndex.size()) {
        state.g_pSelIndex.resize(std::max(state.g_CurPlot.m_List.size(), state.g_pSelIndex.size() + 1));
    }
    state.g_pSelIndex[static_cast<std::size_t>(state.g_nSelCount)] = index;
    ++state.g_nSelCount;
}

}  // namespace

void SaveUndoSnapshot(PlotState& state) {
    state.g_UndoPlots[static_cast<std::size_t>(state.g_nUndoWrite)] = state.g_CurPlot;
    state.g_nUndoSel[static_cast<std::size_t>(state.g_nUndoWrite)] = state.g_nSelCount;
    state.g_nUndoWrite = (state.g_nUndoWrite + 1) % PlotState::kUndoSlots;
    state.g_nUndoCount = std::min(state.g_nUndoCount + 1, PlotState::kUndoSlots);
}

const CPlotData* LatestUndoSnapshot(const PlotState& state) {
    if (state.g_nUndoCount <= 0) {
        return nullptr;
    }
    // Adding kUndoSlots before the modulo keeps the slot non-negative: with g_nUndoWrite at 0 it
    // gives kUndoSlots − 1, the slot written last.
    const int slot = (state.g_nUndoWrite + PlotState::kUndoSlots - 1) % PlotState::kUndoSlots;
    return &state.g_UndoPlots[static_cast<std::size_t>(slot)];
}

std::optional<int> HitElement(const CPlotData& plot, CPoint p) {
    for (std::size_t i = 0; i < plot.m_List.size(); ++i) {
        const CMNPolyline& e = plot.m_List[i];
        // Pen-0 elements are skipped, and the emptiness test keeps an empty point list away from
        // DistancePointToPolyline; the first match in index order wins, so overlapping elements
        // resolve to the lower index.
        if (e.m_nPenNo != 0 && !e.m_ptList.empty() && DistancePointToPolyline(p, e.m_ptList) < kHitDistance) {
            return static_cast<int>(i);
        }
    }
    return std::nullopt;
}

std::optional<int> ClickSelect(PlotState& state, CPoint p) {
    // The snapshot comes before the hit test, so a miss still uses an undo slot.
    SaveUndoSnapshot(state);
    const std::optional<int> hit = HitElement(state.g_CurPlot, p);
    if (!hit) {
        return hit;
    }
    CMNPolyline& e = state.g_CurPlot.m_List[static_cast<std::size_t>(*hit)];
    if (e.m_bSelected) {
        e.m_bSelected = 0;
        const auto begin = state.g_pSelIndex.begin();
        const auto end = begin + state.g_nSelCount;
        const auto kept = std::remove(begin, end, *hit);
        // Every occurrence leaves, and the count drops by as many.
        state.g_nSelCount = static_cast<int>(kept - begin);
    } else {
        e.m_bSelected = 1;
        AppendSelected(state, *hit);
    }
    return hit;
}

int FrameSelect(PlotState& state, const CRect& frame) {
    SaveUndoSnapshot(state);
    int added = 0;
    for (std::size_t i = 0; i < state.g_CurPlot.m_List.size(); ++i) {
        CMNPolyline& e = state.g_CurPlot.m_List[i];
        if (!e.m_bSelected && e.m_nPenNo != 0 && PolylineTouchesRect(frame, e.m_ptList)) {
            e.m_bSelected = 1;
            AppendSelected(state, static_cast<int>(i));
            ++added;
        }
    }
    return added;
}

void SyncSelection(PlotState& state) {
    const auto& list = state.g_CurPlot.m_List;
    std::vector<char> listed(list.size(), 0);
    std::vector<int> kept;
    // Clamping keeps a negative count, or one larger than the list, from reading out of range.
    const int count = std::clamp(state.g_nSelCount, 0, static_cast<int>(state.g_pSelIndex.size()));
    for (int k = 0; k < count; ++k) {
        const int index = state.g_pSelIndex[static_cast<std::size_t>(k)];
        if (index >= 0 && static_cast<std::size_t>(index) < list.size() &&
            list[static_cast<std::size_t>(index)].m_bSelected && !listed[static_cast<std::size_t>(index)]) {
            listed[static_cast<std::size_t>(index)] = 1;
            kept.push_back(index);
        }
    }
    // A second pass appends flagged elements the list lacked, in index order after the kept ones.
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].m_bSelected && !listed[i]) {
            kept.push_back(static_cast<int>(i));
        }
    }
    state.g_nSelCount = static_cast<int>(kept.size());
    // Padded with zeros to the element count so AppendSelected can write without growing; entries
    // past g_nSelCount carry no meaning.
    kept.resize(std::max(kept.size(), list.size()), 0);
    state.g_pSelIndex = std::move(kept);
}

void ClearSelection(PlotState& state) {
    for (CMNPolyline& e : state.g_CurPlot.m_List) {
        e.m_bSelected = 0;
    }
    state.g_nSelCount = 0;
    state.g_pSelIndex.assign(state.g_CurPlot.m_List.size(), 0);
}

void NumberElements(CPlotData& plot) {
    int drawing = 0;
    int other = 0;
    for (CMNPolyline& e : plot.m_List) {
        // Pen-1 elements and all others count from 0 separately: pens 1, 2, 1 get serials 0, 0, 1.
        e.m_nSerialNo = e.m_nPenNo == 1 ? drawing++ : other++;
    }
}

}  // namespace vantorel
