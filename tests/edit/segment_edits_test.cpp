// Guards the segment editing commands: undo ring, merge, split, delete, pen number and the selection after
// each.
#include "edit/segment_edits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "edit/selection.h"
#include "edit_test_support.h"

namespace vantorel {
namespace {

using test::FlaggedElements;
using test::PathOf;
using test::Pens;
using test::RecordingPrompt;
using test::Selection;
using test::StateWith;

/// The selection list names exactly the flagged elements.
void ExpectConsistent(const PlotState& state) {
    // The sorted selection list must equal the flagged positions, and the list's capacity must
    // cover every element.
    std::vector<int> listed = Selection(state);
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, FlaggedElements(state));
    EXPECT_GE(state.g_pSelIndex.size(), state.g_CurPlot.m_List.size());
}

// kA ends at (100,0), where kB starts, so merging them in that order has a shared point. kC
// touches neither.
const CMNPolyline kA = PathOf(2, {{0, 0}, {100, 0}});
const CMNPolyline kB = PathOf(3, {{100, 0}, {100, 100}});
const CMNPolyline kC = PathOf(4, {{500, 500}, {600, 500}});

TEST(MergeSelected, SelectedBThenAAppendsAToBAndKeepsBsPen) {
    // The selection order {1, 0} makes B the first element. A's points are appended after B's and
    // A is removed, so B moves up to index 0 and keeps pen 3.
    PlotState state = StateWith({kA, kB, kC}, {1, 0});
    RecordingPrompt prompt;
    ASSERT_TRUE(MergeSelected(state, prompt));
    ASSERT_EQ(state.g_CurPlot.m_List.size(), 2u);
    const CMNPolyline& kept = state.g_CurPlot.m_List[0];
    EXPECT_EQ(kept.m_nPenNo, 3);
    // B ends at (100,100) and A starts at (0,0), so no point is shared and all four points stay.
    EXPECT_EQ(kept.m_ptList, (PointList{{100, 0}, {100, 100}, {0, 0}, {100, 0}})) << "joined as they are";
    EXPECT_EQ(state.g_CurPlot.m_List[1].m_ptList, kC.m_ptList);
    EXPECT_EQ(Selection(state), std::vector<int>{0}) << "the kept element, moved up by the removal";
    ExpectConsistent(state);
    EXPECT_TRUE(prompt.ids.empty());
}

TEST(MergeSelected, TouchingEndsAreNotDoubled) {
    PlotState state = StateWith({kA, kC, kB}, {0, 2});
    RecordingPrompt prompt;
    ASSERT_TRUE(MergeSelected(state, prompt));
    // With the order A then B, A's last point equals B's first, so the point (100,0) appears once.
    // A's pen 2 is kept.
    EXPECT_EQ(state.g_CurPlot.m_List[0].m_ptList, (PointList{{0, 0}, {100, 0}, {100, 100}}));
    EXPECT_EQ(state.g_CurPlot.m_List[0].m_nPenNo, 2);
    EXPECT_EQ(Selection(state), std::vector<int>{0});
    ExpectConsistent(state);
}

struct RefusedCase {
    std::string name;
    std::vector<int> selected;
    bool circle = false;
};

class MergeRefusedTest : public testing::TestWithParam<RefusedCase> {};

// Merging is refused unless exactly two elements are selected and both have points. A refusal
// shows kMsgMergeNeedsTwo once and changes neither the list nor the selection, nor the undo count.
TEST_P(MergeRefusedTest, Reports4101AndChangesNothing) {
    CMNPolyline third = kC;
    if (GetParam().circle) {
        third.m_nType = kElementCircle;
        third.m_ptList.clear();
    }
    PlotState state = StateWith({kA, kB, third}, GetParam().selected);
    const CPlotData before = state.g_CurPlot;
    RecordingPrompt prompt;
    EXPECT_FALSE(MergeSelected(state, prompt));
    EXPECT_EQ(prompt.ids, std::vector<int>{kMsgMergeNeedsTwo});
    EXPECT_EQ(state.g_CurPlot.m_List.size(), before.m_List.size());
    EXPECT_EQ(Selection(state), GetParam().selected);
    EXPECT_EQ(state.g_nUndoCount, 0) << "no snapshot for a refused merge";
}

INSTANTIATE_TEST_SUITE_P(Selections, MergeRefusedTest,
                         testing::Values(RefusedCase{"NothingSelected", {}}, RefusedCase{"OneSelected", {1}},
                                         RefusedCase{"ThreeSelected", {0, 1, 2}},
                                         RefusedCase{"ACircleHasNoPointsToJoin", {0, 2}, true}),
                         [](const testing::TestParamInfo<RefusedCase>& info) { return info.param.name; });

struct SplitCase {
    std::string name;
    PointList points;
    CPoint press;
    PointList head;
    PointList tail;
};

void PrintTo(const SplitCase& c, std::ostream* os) {
    *os << c.name;
}

class SplitTest : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitTest, CutsAtTheNearestVertexIntoASelectedHeadAndATail) {
    // The path to split sits between kC and kA so the test can check that the head replaces it at
    // index 1, the tail follows at 2 and kA shifts to 3.
    PlotState state = StateWith({kC, PathOf(5, GetParam().points), kA}, {1});
    RecordingPrompt prompt;
    ASSERT_TRUE(SplitSelectedAt(state, GetParam().press, prompt));
    ASSERT_EQ(state.g_CurPlot.m_List.size(), 4u);
    const CMNPolyline& head = state.g_CurPlot.m_List[1];
    const CMNPolyline& tail = state.g_CurPlot.m_List[2];
    EXPECT_EQ(head.m_ptList, GetParam().head);
    EXPECT_EQ(tail.m_ptList, GetParam().tail);
    EXPECT_EQ(head.m_nPenNo, 5);
    EXPECT_EQ(tail.m_nPenNo, 5);
    EXPECT_TRUE(head.m_bSelected);
    // Only the head stays selected.
    EXPECT_FALSE(tail.m_bSelected);
    EXPECT_EQ(state.g_CurPlot.m_List[3].m_ptList, kA.m_ptList);
    EXPECT_EQ(Selection(state), std::vector<int>{1});
    ExpectConsistent(state);
    EXPECT_EQ(state.g_nUndoCount, 1);
}

const PointList kOpen{{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}};
const PointList kClosed{{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}, {0, 0}};

// The path is cut at the vertex nearest the press, and that vertex ends the head and starts the
// tail. For (5000, −400), the nearest is (1000,0), closer than (1000,1000) by y. In the closed
// square, the press nearest (0,0), which is both the first and last vertex, yields two whole
// copies.
INSTANTIATE_TEST_SUITE_P(
    Presses, SplitTest,
    testing::Values(SplitCase{"NearFirstVertexOfOpen", kOpen, {-300, 50}, {{0, 0}}, kOpen},
                    SplitCase{"NearLastVertexOfOpen", kOpen, {10, 1200}, kOpen, {{0, 1000}}},
                    SplitCase{"MiddleVertexFarAway",
                              kOpen,
                              {5000, -400},
                              {{0, 0}, {1000, 0}},
                              {{1000, 0}, {1000, 1000}, {0, 1000}}},
                    SplitCase{"FirstVertexOfClosedGivesTwoWholeCopies", kClosed, {20, 20}, kClosed, kClosed}),
    [](const testing::TestParamInfo<SplitCase>& info) { return info.param.name; });

TEST(SplitSelectedAt, WithoutExactlyOneSelectedReports4088) {
    // With none or two selected, the split shows kMsgTrimNeedsOne and leaves plot and selection as
    // they were.
    for (const std::vector<int>& selected : {std::vector<int>{}, std::vector<int>{0, 1}}) {
        PlotState state = StateWith({kA, kB}, selected);
        RecordingPrompt prompt;
        EXPECT_FALSE(SplitSelectedAt(state, {0, 0}, prompt));
        EXPECT_EQ(prompt.ids, std::vector<int>{kMsgTrimNeedsOne});
        EXPECT_EQ(state.g_CurPlot.m_List.size(), 2u);
        EXPECT_EQ(Selection(state), selected);
    }
}

TEST(SplitSelectedAt, ACircleIsLeftWhole) {
    CMNPolyline circle;
    circle.m_nType = kElementCircle;
    circle.m_nPenNo = 2;
    circle.m_Arc.m_nRadius = 400;
    PlotState state = StateWith({circle}, {0});
    RecordingPrompt prompt;
    // A circle has no vertices to cut at: the split returns false without a message and the circle
    // is unchanged.
    EXPECT_FALSE(SplitSelectedAt(state, {0, 0}, prompt));
    ASSERT_EQ(state.g_CurPlot.m_List.size(), 1u);
    EXPECT_EQ(state.g_CurPlot.m_List[0].m_Arc.m_nRadius, 400);
    EXPECT_TRUE(prompt.ids.empty());
}

TEST(UndoEdit, CancelAfterSplitRestoresAndCancelAfterCancelGoesFurtherBack) {
    PlotState state = StateWith({kA, PathOf(5, kOpen)}, {1});
    RecordingPrompt prompt;
    SetPenOfSelected(state, 7);  // snapshot 1: pen 5 → 7, selection cleared
    // Setting the pen clears the selection, so element 1 is flagged again and the list rebuilt
    // before splitting.
    state.g_CurPlot.m_List[1].m_bSelected = 1;
    SyncSelection(state);
    ASSERT_TRUE(SplitSelectedAt(state, {1000, 0}, prompt));  // snapshot 2
    ASSERT_EQ(state.g_CurPlot.m_List.size(), 3u);

    // The first undo restores the snapshot taken before the split, where the element has pen 7 and
    // is selected.
    UndoEdit(state);
    ASSERT_EQ(state.g_CurPlot.m_List.size(), 2u) << "the unsplit element is back";
    EXPECT_EQ(state.g_CurPlot.m_List[1].m_ptList, kOpen);
    EXPECT_EQ(state.g_CurPlot.m_List[1].m_nPenNo, 7);
    EXPECT_EQ(Selection(state), std::vector<int>{1});
    ExpectConsistent(state);

    UndoEdit(state);
    EXPECT_EQ(state.g_CurPlot.m_List[1].m_nPenNo, 5) << "one step further: before the pen change";
    EXPECT_EQ(Selection(state), std::vector<int>{1});
    ExpectConsistent(state);

    // With fewer than ten snapshots taken, undo does not wrap past slot 0. A third undo leaves the
    // pen-5 plot in place, and the write position stays 0.
    UndoEdit(state);
    EXPECT_EQ(state.g_CurPlot.m_List[1].m_nPenNo, 5) << "with fewer than ten snapshots slot 0 stays";
    EXPECT_EQ(state.g_nUndoWrite, 0);
}

TEST(UndoEdit, AFullRingGoesOnBackwardsAroundIt) {
    PlotState state = StateWith({PathOf(2, {{0, 0}, {1, 0}})});
    // Twelve snapshots in ten slots overwrite slots 0 and 1 with serials 10 and 11, leaving the
    // write position at 2.
    for (int n = 0; n < 12; ++n) {
        state.g_CurPlot.m_List[0].m_nSerialNo = n;
        SaveUndoSnapshot(state);  // slot n mod 10 holds serial n
    }
    ASSERT_EQ(state.g_nUndoWrite, 2);
    std::vector<int> restored;
    for (int n = 0; n < 4; ++n) {
        UndoEdit(state);
        restored.push_back(state.g_CurPlot.m_List[0].m_nSerialNo);
    }
    // Undo reads backward from slot 1 and then wraps from slot 0 to slot 9: serials 11, 10, 9, 8.
    EXPECT_EQ(restored, (std::vector<int>{11, 10, 9, 8}));
}

TEST(UndoEdit, AnEmptyRingLeavesThePlot) {
    PlotState state = StateWith({kA, kB}, {0});
    UndoEdit(state);
    EXPECT_EQ(state.g_CurPlot.m_List.size(), 2u);
    EXPECT_EQ(Selection(state), std::vector<int>{0});
}

TEST(UndoEdit, NeverBringsBackThePlotOpenBeforeALoad) {
    PlotState state = StateWith({kA, kB, kC}, {0});
    for (int n = 0; n < 3; ++n) {
        DeleteSelected(state);  // three snapshots of the first plot
    }
    // Another file is loaded over it.
    state.g_CurPlot.m_List = {kC};
    // Resetting the selection after a load must also make the earlier plot's snapshots
    // unreachable.
    state.resetSelectionAfterLoad();
    UndoEdit(state);
    EXPECT_EQ(state.g_CurPlot.m_List.size(), 1u) << "Cancel right after a load does nothing";

    state.g_CurPlot.m_List[0].m_bSelected = 1;
    SyncSelection(state);
    DeleteSelected(state);  // the new plot's first snapshot
    // Every undo after the new plot's one snapshot restores only that snapshot. None reaches the
    // three snapshots of the first plot.
    for (int n = 0; n < 3; ++n) {
        UndoEdit(state);
        ASSERT_EQ(state.g_CurPlot.m_List.size(), 1u);
        EXPECT_EQ(state.g_CurPlot.m_List[0].m_ptList, kC.m_ptList) << "Cancel " << n + 1;
    }
}

TEST(DeleteSelected, RemovesAllSelectedInOneStepAndCancelBringsThemBackSelected) {
    PlotState state = StateWith({kA, kB, kC}, {2, 0});
    // The elements at indices 2 and 0 go in one call, leaving kB, and a single snapshot is taken
    // before them.
    EXPECT_EQ(DeleteSelected(state), 2);
    ASSERT_EQ(state.g_CurPlot.m_List.size(), 1u);
    EXPECT_EQ(state.g_CurPlot.m_List[0].m_ptList, kB.m_ptList);
    EXPECT_EQ(state.g_nSelCount, 0);

    UndoEdit(state);
    ASSERT_EQ(state.g_CurPlot.m_List.size(), 3u);
    // The snapshot keeps the selected flags, so undo brings back both elements flagged and the
    // list rebuilt with two entries.
    EXPECT_EQ(FlaggedElements(state), (std::vector<int>{0, 2}));
    EXPECT_EQ(state.g_nSelCount, 2);
    ExpectConsistent(state);
}

TEST(DeleteSelected, WithNothingSelectedOnlyTakesASnapshot) {
    PlotState state = StateWith({kA, kB});
    // Deleting with nothing selected removes nothing but still takes one snapshot.
    EXPECT_EQ(DeleteSelected(state), 0);
    EXPECT_EQ(state.g_CurPlot.m_List.size(), 2u);
    EXPECT_EQ(state.g_nUndoCount, 1);
}

TEST(SetPenOfSelected, SetsAllThreeAndLeavesNothingSelected) {
    PlotState state = StateWith({kA, PathOf(1, {{0, 0}, {9, 9}}), kB, kC}, {0, 3, 2});
    // The last listed entry is index 2, kB with pen 3, not the highest index 3.
    EXPECT_EQ(PenOfLastSelected(state), 3) << "the dialog opens with the pen of the last selected";
    SetPenOfSelected(state, 9);
    // Elements 0, 3 and 2 get pen 9, while the unselected element 1 keeps pen 1. Afterwards no
    // flag is set and the list is empty.
    EXPECT_EQ(Pens(state.g_CurPlot), (std::vector<int>{9, 1, 9, 9}));
    EXPECT_EQ(state.g_nSelCount, 0);
    EXPECT_TRUE(FlaggedElements(state).empty());
    EXPECT_EQ(state.g_nUndoCount, 1);

    PlotState none = StateWith({kA});
    EXPECT_EQ(PenOfLastSelected(none), 0);
    // With nothing selected, setting the pen takes no snapshot and changes no pen.
    SetPenOfSelected(none, 9);
    EXPECT_EQ(none.g_nUndoCount, 0);
    EXPECT_EQ(none.g_CurPlot.m_List[0].m_nPenNo, 2);
}

TEST(SyncSelectionAfterEdits, KeepsListedOrderDropsStaleEntriesAndAddsMissingFlags) {
    PlotState state = StateWith({kA, kB, kC, kA}, {2, 0});
    // The count is raised by hand past the two valid entries, adding an out-of-range index and a
    // duplicate.
    state.g_pSelIndex[state.g_nSelCount++] = 7;  // names no element
    state.g_pSelIndex[state.g_nSelCount++] = 2;  // listed twice
    state.g_CurPlot.m_List[3].m_bSelected = 1;   // flagged but not listed
    state.g_CurPlot.m_List.push_back(kB);        // the plot grew
    state.g_CurPlot.m_List.back().m_bSelected = 1;
    SyncSelection(state);
    // Sync keeps valid entries in their listed order, 2 then 0. It drops 7, which names no
    // element, and the repeated 2. It then appends the flagged but unlisted 3 and 4 in ascending
    // order.
    EXPECT_EQ(Selection(state), (std::vector<int>{2, 0, 3, 4}));
    ExpectConsistent(state);
}

}  // namespace
}  // namespace vantorel
