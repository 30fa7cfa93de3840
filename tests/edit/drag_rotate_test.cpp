// Guards dragging and rotating with the mouse: refused at the negative edge, pen 0 kept, rotation from the
// snapshot.
#include "edit/drag_rotate.h"

#include <gtest/gtest.h>

#include "edit/selection.h"
#include "edit_test_support.h"

namespace vantorel {
namespace {

using test::PathOf;

PlotState TwoPieces() {
    PlotState s;
    s.g_CurPlot.m_List = {PathOf(3, {{100, 100}, {500, 100}}), PathOf(3, {{1000, 1000}, {1000, 2000}})};
    s.resetSelectionAfterLoad();
    return s;
}

struct DragRow {
    const char* name;
    bool selectSecond;
    CPoint step;
    bool moved;
    CPoint firstStart;   ///< element 0's first point afterwards
    CPoint secondStart;  ///< element 1's first point afterwards
};

class Drag : public ::testing::TestWithParam<DragRow> {};

TEST_P(Drag, MovesOrIsRefusedAtTheEdge) {
    const DragRow& row = GetParam();
    PlotState s = TwoPieces();
    if (row.selectSecond) {
        ClickSelect(s, {1000, 1500});
    }
    EXPECT_EQ(DragStep(s, row.step.x, row.step.y), row.moved);
    EXPECT_EQ(s.g_CurPlot.m_List[0].m_ptList[0], row.firstStart);
    EXPECT_EQ(s.g_CurPlot.m_List[1].m_ptList[0], row.secondStart);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, Drag,
    ::testing::Values(DragRow{"WholePlot", false, {50, -20}, true, {150, 80}, {1050, 980}},
                      DragRow{"WholePlotToTheEdge", false, {-100, -100}, true, {0, 0}, {900, 900}},
                      DragRow{"WholePlotPastLeftRefused", false, {-101, 0}, false, {100, 100}, {1000, 1000}},
                      DragRow{"WholePlotPastTopRefused", false, {0, -101}, false, {100, 100}, {1000, 1000}},
                      DragRow{"SelectionOnly", true, {-900, 5}, true, {100, 100}, {100, 1005}},
                      // Element 0 still holds the rectangle's left at 100: the selection may pass it.
                      DragRow{
                          "SelectionPastTheEdgeRefused", true, {-1001, 0}, false, {100, 100}, {1000, 1000}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Drag, Pen0ElementsStayWhenThePlotMoves) {
    PlotState s = TwoPieces();
    s.g_CurPlot.m_List.insert(s.g_CurPlot.m_List.begin(), PathOf(0, {{0, 0}, {9000, 0}}));
    s.resetSelectionAfterLoad();
    EXPECT_TRUE(DragStep(s, 200, 300));
    EXPECT_EQ(s.g_CurPlot.m_List[0].m_ptList[1], (CPoint{9000, 0}));
    EXPECT_EQ(s.g_CurPlot.m_List[1].m_ptList[0], (CPoint{300, 400}));
}

TEST(Rotate, FollowsTheMouseFromTheSnapshot) {
    PlotState s = TwoPieces();
    SaveUndoSnapshot(s);  // the rotate command's snapshot
    const CPoint pivot{1000, 1000};
    // Mouse straight up from the release point: 90 degrees anticlockwise.
    ASSERT_TRUE(RotateFromSnapshot(s, pivot, {50, 50}, {50, 10}));
    EXPECT_EQ(s.g_CurPlot.m_List[1].m_ptList[1], (CPoint{0, 1000}));
    // A second mouse position starts again from the snapshot, not from the turned plot.
    ASSERT_TRUE(RotateFromSnapshot(s, pivot, {50, 50}, {90, 50}));
    EXPECT_EQ(s.g_CurPlot.m_List[1].m_ptList[1], (CPoint{1000, 2000}));
}

TEST(Rotate, ARotationIntoNegativeCoordinatesShowsTheUnrotatedPlot) {
    PlotState s = TwoPieces();
    SaveUndoSnapshot(s);
    const CPlotData before = s.g_CurPlot;
    // Half a turn about (1000, 1000) takes (1000, 2000) to (1000, 0) and (500, 100) to (1500, 1900)
    // but (100, 100) to (1900, 1900): fine; about (200, 200) it gives negative coordinates.
    ASSERT_TRUE(RotateFromSnapshot(s, {200, 200}, {50, 50}, {10, 50}));
    EXPECT_EQ(s.g_CurPlot.m_List[1].m_ptList, before.m_List[1].m_ptList);
    EXPECT_EQ(s.g_CurPlot.m_List[0].m_ptList, before.m_List[0].m_ptList);
}

TEST(Rotate, OnlyTheSelectionTurnsWhenThereIsOne) {
    PlotState s = TwoPieces();
    ClickSelect(s, {1000, 1500});
    SaveUndoSnapshot(s);
    ASSERT_TRUE(RotateFromSnapshot(s, {1000, 1000}, {0, 0}, {0, -10}));
    EXPECT_EQ(s.g_CurPlot.m_List[1].m_ptList[1], (CPoint{0, 1000}));
    EXPECT_EQ(s.g_CurPlot.m_List[0].m_ptList[1], (CPoint{500, 100}));
}

TEST(Rotate, WithoutSnapshotOrDirectionNothingTurns) {
    PlotState s = TwoPieces();
    const CPlotData before = s.g_CurPlot;
    EXPECT_FALSE(RotateFromSnapshot(s, {0, 0}, {0, 0}, {5, 5}));
    SaveUndoSnapshot(s);
    EXPECT_TRUE(RotateFromSnapshot(s, {1000, 1000}, {7, 7}, {7, 7}));
    EXPECT_EQ(s.g_CurPlot.m_List[1].m_ptList, before.m_List[1].m_ptList);
}

}  // namespace
}  // namespace vantorel
