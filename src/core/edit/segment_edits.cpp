/*
 * Performs plot edits that keep the selection list (g_pSelIndex with its first g_nSelCount
 * entries) aligned with element positions: undo, merge of two paths, split at a vertex, delete,
 * and pen change. These edits save an undo snapshot before they change the plot, and they renumber
 * or clear the list after elements are removed or inserted.
 */
#include "edit/segment_edits.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "edit/selection.h"
#include "geometry/point_helpers.h"
#include "geometry/polyline_ops.h"
#include "plot/plot_state.h"
#include "util/user_prompt.h"

namespace vantorel {

namespace {

/// The valid part of the selection list.
std::vector<int> SelectedList(const PlotState& state) {
    // Clamps the count, so a negative or oversized g_nSelCount still yields a valid prefix.
    const int count = std::clamp(state.g_nSelCount, 0, static_cast<int>(state.g_pSelIndex.size()));
    return {state.g_pSelIndex.begin(), state.g_pSelIndex.begin() + count};
}

void StoreSelection(PlotState& state, const std::vector<int>& list) {
    // Grows the index array to at least the plot's size and never shrinks it; only the first
    // list.size() entries are meaningful.
    if (state.g_pSelIndex.size() < std::max(list.size(), state.g_CurPlot.m_List.size())) {
        state.g_pSelIndex.resize(std::max(list.size(), state.g_CurPlot.m_List.size()), 0);
    }
    std::copy(list.begin(), list.end(), state.g_pSelIndex.begin());
    state.g_nSelCount = static_cast<int>(list.size());
}

/// The list after element `removed` left the plot: its entries go, later ones move up.
void ShiftAfterRemoval(PlotState& state, int removed) {
    std::vector<int> list = SelectedList(state);
    // For example, removing element 3 from the selection {1,3,5} gives {1,4}.
    std::erase(list, removed);
    for (int& k : list) {
        if (k > removed) {
            --k;
        }
    }
    StoreSelection(state, list);
}

/// The list after an element was inserted at `inserted`: later entries move down.
void ShiftAfterInsertion(PlotState& state, int inserted) {
    std::vector<int> list = SelectedList(state);
    for (int& k : list) {
        // For example, inserting at 4 turns the selection {2,4,6} into {2,5,7}.
        if (k >= inserted) {
            ++k;
        }
    }
    StoreSelection(state, list);
}

bool IsValidIndex(const PlotState& state, int k) {
    return k >= 0 && static_cast<std::size_t>(k) < state.g_CurPlot.m_List.size();
}

}  // namespace

void UndoEdit(PlotState& state) {
    if (state.g_nUndoCount == 0) {
        return;
    }
    // Steps the ring's write position back one slot. At position 0 it wraps to the last slot when
    // all slots are filled, else it stays at slot 0. The restored slot becomes the write position,
    // so the next snapshot overwrites it.
    int r = state.g_nUndoWrite - 1;
    if (state.g_nUndoWrite == 0) {
        r = state.g_nUndoCount == PlotState::kUndoSlots ? PlotState::kUndoSlots - 1 : 0;
    }
    state.g_nUndoWrite = r;
    state.g_CurPlot = state.g_UndoPlots[static_cast<std::size_t>(r)];
    // The saved count says how many were selected; the flags in the snapshot say which.
    state.g_nSelCount = state.g_nUndoSel[static_cast<std::size_t>(r)];
    SyncSelection(state);
}

bool MergeSelected(PlotState& state, IUserPrompt& prompt) {
    SyncSelection(state);
    if (state.g_nSelCount != 2) {
        prompt.Message(kMsgMergeNeedsTwo);
        return false;
    }
    // After SyncSelection, the first two entries are the pair to merge; the second one is removed.
    const int first = state.g_pSelIndex[0];
    const int second = state.g_pSelIndex[1];
    std::vector<CMNPolyline>& list = state.g_CurPlot.m_List;
    if (list[static_cast<std::size_t>(first)].m_nType != kElementPath ||
        list[static_cast<std::size_t>(second)].m_nType != kElementPath) {
        prompt.Message(kMsgMergeNeedsTwo);
        return false;
    }
    SaveUndoSnapshot(state);
    CMNPolyline& a = list[static_cast<std::size_t>(first)];
    const PointList& b = list[static_cast<std::size_t>(second)].m_ptList;
    // Appends the second path's points to the first, which keeps its own other fields, and then
    // removes duplicate points.
    a.m_ptList.insert(a.m_ptList.end(), b.begin(), b.end());
    RemoveDuplicatePoints(a.m_ptList);
    list.erase(list.begin() + second);
    ShiftAfterRemoval(state, second);
    return true;
}

bool SplitSelectedAt(PlotState& state, const CPoint& pressPoint, IUserPrompt& prompt) {
    SyncSelection(state);
    if (state.g_nSelCount != 1) {
        prompt.Message(kMsgTrimNeedsOne);
        return false;
    }
    const int index = state.g_pSelIndex[0];
    std::vector<CMNPolyline>& list = state.g_CurPlot.m_List;
    // Takes a copy, because the list entry is replaced before the tail is built into the list.
    const CMNPolyline element = list[static_cast<std::size_t>(index)];
    if (element.m_nType != kElementPath || element.m_ptList.size() < 2) {
        return false;
    }
    // Cuts at the vertex nearest the press, so the head and tail lookups find that vertex exactly.
    const CPoint cut = NearestVertex(pressPoint, element.m_ptList);
    CMNPolyline head = element;
    CMNPolyline tail = element;
    // Tolerance 40 × 0.05 = 2 plot units; the cut is a vertex, so it is found exactly.
    if (!PolylineHeadAt(40, element.m_ptList, cut, head.m_ptList) ||
        !PolylineTailAt(40, element.m_ptList, cut, tail.m_ptList)) {
        return false;
    }
    SaveUndoSnapshot(state);
    // The head keeps the selection, and the unselected tail is inserted right after it, so
    // selection entries from that position onward shift down by one.
    head.m_bSelected = 1;
    tail.m_bSelected = 0;
    list[static_cast<std::size_t>(index)] = std::move(head);
    list.insert(list.begin() + index + 1, std::move(tail));
    ShiftAfterInsertion(state, index + 1);
    return true;
}

int DeleteSelected(PlotState& state) {
    SaveUndoSnapshot(state);
    std::vector<CMNPolyline>& list = state.g_CurPlot.m_List;
    const std::size_t before = list.size();
    // Removes elements by their selection flags, not by the list. The snapshot is taken even when
    // nothing is selected, and the return value is the number removed.
    std::erase_if(list, [](const CMNPolyline& e) { return e.m_bSelected != 0; });
    StoreSelection(state, {});
    return static_cast<int>(before - list.size());
}

int PenOfLastSelected(const PlotState& state) {
    const std::vector<int> list = SelectedList(state);
    // Returns 0 when nothing is selected or when the last entry is out of range.
    if (list.empty() || !IsValidIndex(state, list.back())) {
        return 0;
    }
    return state.g_CurPlot.m_List[static_cast<std::size_t>(list.back())].m_nPenNo;
}

void SetPenOfSelected(PlotState& state, int pen) {
    SyncSelection(state);
    if (state.g_nSelCount == 0) {
        return;
    }
    SaveUndoSnapshot(state);
    // Each selected element gets the pen and loses its flag, and then the selection list is
    // emptied.
    for (int k : SelectedList(state)) {
        CMNPolyline& e = state.g_CurPlot.m_List[static_cast<std::size_t>(k)];
        e.m_nPenNo = pen;
        e.m_bSelected = 0;
    }
    StoreSelection(state, {});
}

}  // namespace vantorel
