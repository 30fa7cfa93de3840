// Guards click and frame selection, the undo snapshots they take, the list kept in step with the flags, and
// numbering.
#include "edit/selection.h"

#include <gtest/gtest.h>

#include "edit_test_support.h"

namespace vantorel {
namespace {

using test::PathOf;

/// A frame of pen 0 along the x axis, then two pen-3 lines 100 units apart and a
/// pen-1 line far away.
PlotState ThreeLines() {
    // Element 0 uses pen 0. The tests below show that clicks and frames never pick it, though it
    // lies within reach of both.
    PlotState s;
    s.g_CurPlot.m_List = {PathOf(0, {{0, 0}, {10000, 0}}), PathOf(3, {{0, 1000}, {4000, 1000}}),
                          PathOf(3, {{0, 1100}, {4000, 1100}}), PathOf(1, {{0, 8000}, {4000, 8000}})};
    // From here the tests expect an empty selection and no undo snapshots: a single click leaves
    // exactly one snapshot.
    s.resetSelectionAfterLoad();
    return s;
}

// Only the first g_nSelCount entries of g_pSelIndex are the selection; the vector may be longer
// than that.
std::vector<int> Selected(const PlotState& s) {
    return {s.g_pSelIndex.begin(), s.g_pSelIndex.begin() + s.g_nSelCount};
}

struct ClickRow {
    const char* name;
    CPoint at;
    // The index of the element the click should select, or nullopt when the click should select
    // nothing.
    std::optional<int> hit;
};

class Click : public ::testing::TestWithParam<ClickRow> {};

// The row distances show the rule. The lines lie at y 1000 and 1100. A click at 1050 is 50 from
// each, and one at 1190 is 190 and 90 away, and both pick element 1: the first element in reach
// wins, not the nearest. At 1250 element 1 is 250 away, so element 2 wins. A click at 8199 reaches
// the line at 8000 and one at 8200 does not, so the reach is under 200 units.
TEST_P(Click, HitsTheFirstElementWithin5mm) {
    PlotState s = ThreeLines();
    EXPECT_EQ(ClickSelect(s, GetParam().at), GetParam().hit);
    EXPECT_EQ(s.g_nUndoCount, 1) << "a snapshot is taken, hit or miss";
    if (GetParam().hit) {
        EXPECT_EQ(Selected(s), std::vector<int>{*GetParam().hit});
        EXPECT_TRUE(s.g_CurPlot.m_List[static_cast<std::size_t>(*GetParam().hit)].m_bSelected);
    } else {
        EXPECT_EQ(s.g_nSelCount, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, Click,
                         ::testing::Values(ClickRow{"NearBothTakesTheEarlier", {2000, 1050}, 1},
                                           ClickRow{"CloserToTheLaterStillTheEarlier", {2000, 1190}, 1},
                                           ClickRow{"OnlyTheLaterInReach", {2000, 1250}, 2},
                                           ClickRow{"JustInside", {2000, 8199}, 3},
                                           ClickRow{"AtExactly200Misses", {2000, 8200}, std::nullopt},
                                           ClickRow{"FarFromEverything", {2000, 5000}, std::nullopt},
                                           ClickRow{"OnThePen0FrameMisses", {5000, 0}, std::nullopt}),
                         [](const auto& info) { return std::string(info.param.name); });

// The clicks select elements 3, 2 and 1 in that order, and the list keeps click order rather than
// index order. Clicking element 2 again removes it and leaves 3 and 1 in place.
TEST(Click, ASecondClickDeselectsAndKeepsTheOthersInOrder) {
    PlotState s = ThreeLines();
    ClickSelect(s, {2000, 8000});
    ClickSelect(s, {2000, 1250});
    ClickSelect(s, {2000, 1000});
    EXPECT_EQ(Selected(s), (std::vector<int>{3, 2, 1}));
    ClickSelect(s, {2000, 1250});
    EXPECT_EQ(Selected(s), (std::vector<int>{3, 1}));
    EXPECT_FALSE(s.g_CurPlot.m_List[2].m_bSelected);
    EXPECT_EQ(s.g_nUndoCount, 4);
    // Slot 3 holds the fourth snapshot, taken while three elements were selected.
    EXPECT_EQ(s.g_nUndoSel[3], 3) << "the snapshot keeps the count before the click";
}

// The snapshot copies the plot before the click changes any flag, so element 1 differs between the
// snapshot and the live plot.
TEST(Click, TheSnapshotHoldsThePlotBeforeTheClick) {
    PlotState s = ThreeLines();
    ClickSelect(s, {2000, 1000});
    const CPlotData* snap = LatestUndoSnapshot(s);
    ASSERT_NE(snap, nullptr);
    EXPECT_FALSE(snap->m_List[1].m_bSelected);
    EXPECT_TRUE(s.g_CurPlot.m_List[1].m_bSelected);
}

// Twelve saves into ten slots go like this: saves 0 to 9 fill slots 0 to 9, save 10 overwrites
// slot 0 and save 11 overwrites slot 1. That leaves the write position at 2 and the count capped
// at 10.
TEST(UndoRing, WrapsAfterTenSnapshots) {
    PlotState s = ThreeLines();
    for (int i = 0; i < 12; ++i) {
        s.g_CurPlot.m_List[1].m_ptList[0].x = i;
        SaveUndoSnapshot(s);
    }
    EXPECT_EQ(s.g_nUndoCount, 10);
    EXPECT_EQ(s.g_nUndoWrite, 2);
    EXPECT_EQ(LatestUndoSnapshot(s)->m_List[1].m_ptList[0].x, 11);
    EXPECT_EQ(s.g_UndoPlots[0].m_List[1].m_ptList[0].x, 10);
}

TEST(FrameSelect, AddsTouchingElementsButNeverPen0OrTwice) {
    PlotState s = ThreeLines();
    ClickSelect(s, {2000, 1250});  // element 2 first
    // This frame spans y -100 to 1050, so it touches element 0 (pen 0, skipped) and element 1.
    // Element 2 at y 1100 lies outside it.
    const int added = FrameSelect(s, {-100, -100, 20000, 1050});
    EXPECT_EQ(added, 1);
    EXPECT_EQ(Selected(s), (std::vector<int>{2, 1}));
    EXPECT_FALSE(s.g_CurPlot.m_List[0].m_bSelected);
    // The full frame touches every element, but pen 0 is skipped and elements 1 and 2 are already
    // selected, so only element 3 is appended after them.
    EXPECT_EQ(FrameSelect(s, {-100, -100, 20000, 20000}), 1);  // only element 3 is new
    EXPECT_EQ(Selected(s), (std::vector<int>{2, 1, 3}));
    // Each frame selection takes its own snapshot, just as a click does: one click plus two frames
    // gives 3.
    EXPECT_EQ(s.g_nUndoCount, 3);
}

TEST(FrameSelect, AFrameBesideEverythingSelectsNothing) {
    PlotState s = ThreeLines();
    // The frame covers y 2000 to 3000. No line runs at those heights, and the pen-0 line at y 0
    // lies below it.
    EXPECT_EQ(FrameSelect(s, {5000, 2000, 6000, 3000}), 0);
    EXPECT_EQ(s.g_nSelCount, 0);
}

TEST(SyncSelection, FollowsTheFlagsAndGrowsWithThePlot) {
    PlotState s = ThreeLines();
    ClickSelect(s, {2000, 8000});
    ClickSelect(s, {2000, 1000});
    // An edit deselects element 3, selects element 2 and adds two selected elements.
    s.g_CurPlot.m_List[3].m_bSelected = 0;
    s.g_CurPlot.m_List[2].m_bSelected = 1;
    for (int i = 0; i < 2; ++i) {
        CMNPolyline e = PathOf(3, {{0, 0}, {1, 1}});
        e.m_bSelected = 1;
        s.g_CurPlot.m_List.push_back(e);
    }
    // The list had been {3, 1}. After the flag changes, the rebuild keeps only the flagged
    // elements, including the two that were just appended.
    SyncSelection(s);
    EXPECT_EQ(Selected(s), (std::vector<int>{1, 2, 4, 5}));
    // The index buffer is grown to hold at least one entry per element, here 6.
    EXPECT_GE(s.g_pSelIndex.size(), s.g_CurPlot.m_List.size());
}

TEST(SyncSelection, DropsEntriesPastTheEndAndRepeats) {
    PlotState s = ThreeLines();
    s.g_CurPlot.m_List[1].m_bSelected = 1;
    // A duplicate (1), an index past the end (9) and a negative index (-1), all counted as
    // selected. Only element 1 carries its flag.
    s.g_pSelIndex = {1, 1, 9, -1};
    s.g_nSelCount = 4;
    SyncSelection(s);
    EXPECT_EQ(Selected(s), std::vector<int>{1});
}

TEST(NumberElements, CountsPen1AndTheOthersIndependently) {
    CPlotData plot;
    const int pens[] = {1, 3, 1, 0, 5, 1};
    for (int pen : pens) {
        plot.m_List.push_back(PathOf(pen, {{0, 0}, {1, 1}}));
    }
    NumberElements(plot);
    std::vector<int> numbers;
    for (const auto& e : plot.m_List) {
        numbers.push_back(e.m_nSerialNo);
    }
    // Pen-1 elements at indices 0, 2 and 5 are numbered 0, 1, 2. The rest (pens 3, 0 and 5, at
    // indices 1, 3 and 4) are numbered 0, 1, 2 in their own sequence, with pen 0 included.
    EXPECT_EQ(numbers, (std::vector<int>{0, 0, 1, 1, 2, 2}));
}

}  // namespace
}  // namespace vantorel
