// Guards the cutting order model: samples, row moves within a sample, reversal, write-back and row texts.
#include "edit/cut_order.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "edit_test_support.h"

namespace vantorel {
namespace {

using test::PathOf;
using test::StateWith;

// Each line runs from (x, 0) to (x, 1000), so x tells the lines apart and makes reversal visible.
CMNPolyline Line(int pen, int32_t x) {
    return PathOf(pen, {{x, 0}, {x, 1000}});
}

struct SampleCase {
    std::string name;
    std::vector<int> pens;
    std::vector<int> starts;
    std::vector<int> sizes;
};

// Gives gtest the case name to print instead of the raw bytes of the struct.
void PrintTo(const SampleCase& c, std::ostream* os) {
    *os << c.name;
}

class BuildSamplesTest : public testing::TestWithParam<SampleCase> {};

TEST_P(BuildSamplesTest, DividesTheCuttingLinesIntoSamples) {
    CPlotData plot;
    for (std::size_t k = 0; k < GetParam().pens.size(); ++k) {
        plot.m_List.push_back(Line(GetParam().pens[k], static_cast<int32_t>(k) * 100));
        // Every serial number starts at 99 so that the checks below show BuildSamples renumbering
        // both the plot and its copies.
        plot.m_List.back().m_nSerialNo = 99;
    }
    const CutOrder order = CutOrder::BuildSamples(plot);
    std::vector<int> starts, sizes;
    for (const CutSample& s : order.samples()) {
        starts.push_back(s.start);
        sizes.push_back(static_cast<int>(s.lines.size()));
        for (std::size_t j = 0; j < s.lines.size(); ++j) {
            EXPECT_EQ(s.lines[j].m_nSerialNo, static_cast<int>(j)) << "copies numbered by position";
            EXPECT_EQ(s.lines[j].m_ptList, plot.m_List[static_cast<std::size_t>(s.start) + j].m_ptList)
                << "a sample is a contiguous run of the plot";
        }
    }
    EXPECT_EQ(starts, GetParam().starts);
    EXPECT_EQ(sizes, GetParam().sizes);
    // BuildSamples also renumbers the plot it reads, setting each element's serial number to its
    // index.
    for (std::size_t k = 0; k < plot.m_List.size(); ++k) {
        EXPECT_EQ(plot.m_List[k].m_nSerialNo, static_cast<int>(k)) << "the plot's elements numbered by index";
    }
    std::size_t rows = 0;
    for (int n : sizes) {
        rows += static_cast<std::size_t>(n);
    }
    EXPECT_EQ(order.rows().size(), rows);
}

// Pen 1 marks a drawing line that ends a sample; pen 0 as the first element is a frame that is
// skipped, while pen 0 after a drawing line counts as cutting. For example, {1,3,4,1,1,2,3,3}
// gives runs at 1 (two lines) and 5 (three lines).
INSTANTIATE_TEST_SUITE_P(
    Plots, BuildSamplesTest,
    testing::Values(SampleCase{"AllDrawingLinesGiveNoSample", {1, 1, 1}, {}, {}},
                    SampleCase{"TwoSamplesBetweenDrawingLines", {1, 3, 4, 1, 1, 2, 3, 3}, {1, 5}, {2, 3}},
                    SampleCase{"FirstElementCuttingStartsASample", {4, 4, 1, 5}, {0, 3}, {2, 1}},
                    SampleCase{"LeadingFrameThenCuttingLines", {0, 4, 4, 1, 3}, {1, 4}, {2, 1}},
                    SampleCase{"LeadingFrameThenDrawingLine", {0, 1, 4, 4}, {2}, {2}},
                    SampleCase{"FrameOnlyGivesNoSample", {0}, {}, {}},
                    SampleCase{"PenZeroAfterADrawingLineIsACuttingLine", {1, 0, 4}, {1}, {2}}),
    [](const testing::TestParamInfo<SampleCase>& info) { return info.param.name; });

/// Two samples: elements 1, 2, 3 (pens 3, 4, 5) and 5, 6 (pens 6, 7) between drawing lines.
PlotState TwoSamples() {
    return StateWith(
        {Line(1, 0), Line(3, 100), Line(4, 200), Line(5, 300), Line(1, 400), Line(6, 500), Line(7, 600)});
}

std::vector<std::string> RowTexts(const CutOrder& order, Language language) {
    std::vector<std::string> texts;
    for (std::size_t r = 0; r < order.rows().size(); ++r) {
        texts.push_back(order.rowText(static_cast<int>(r), language));
    }
    return texts;
}

TEST(CutOrder, RowTextsInBothLanguages) {
    PlotState state = TwoSamples();
    const CutOrder order = CutOrder::BuildSamples(state.g_CurPlot);
    // Rows are counted across samples: row 4 is the second line of sample 2, and row 2 is the
    // third line of sample 1.
    EXPECT_EQ(order.rowText(4, Language::English), "Cutting Line2-2");
    EXPECT_EQ(order.rowText(2, Language::Chinese), "切割线1-3");
}

TEST(CutOrder, MovesStayWithinTheirSample) {
    PlotState state = TwoSamples();
    CutOrder order = CutOrder::BuildSamples(state.g_CurPlot);
    // A move never crosses a sample, and the returned index is the row that gets the mark; at an
    // edge nothing moves and the labels stay in order.
    EXPECT_EQ(order.moveUp(3), 3) << "first row of the second sample";
    EXPECT_EQ(order.moveDown(2), 3) << "last row of the first sample: the next row gets the mark";
    EXPECT_EQ(order.moveDown(4), 4) << "the very last row";
    EXPECT_EQ(RowTexts(order, Language::English),
              (std::vector<std::string>{"Cutting Line1-1", "Cutting Line1-2", "Cutting Line1-3",
                                        "Cutting Line2-1", "Cutting Line2-2"}));
    EXPECT_EQ(order.moveUp(2), 1);
    EXPECT_EQ(order.moveUp(1), 0);
    EXPECT_EQ(order.moveDown(3), 4);
    EXPECT_EQ(RowTexts(order, Language::English),
              (std::vector<std::string>{"Cutting Line1-3", "Cutting Line1-1", "Cutting Line1-2",
                                        "Cutting Line2-2", "Cutting Line2-1"}));
}

TEST(CutOrder, OkWritesTheRunsInRowOrderAndReopeningNumbersThemAfresh) {
    PlotState state = TwoSamples();
    CutOrder order = CutOrder::BuildSamples(state.g_CurPlot);
    order.moveUp(2);  // sample 1: lines 1, 3, 2
    order.moveUp(4);  // sample 2: lines 2, 1
    order.highlight(1);
    order.reverseHighlighted();
    order.apply(state);
    // apply takes exactly one undo snapshot before it writes back.
    EXPECT_EQ(state.g_nUndoCount, 1);
    EXPECT_EQ(test::Pens(state.g_CurPlot), (std::vector<int>{1, 3, 5, 4, 1, 7, 6}));
    EXPECT_EQ(state.g_CurPlot.m_List[2].m_ptList, (PointList{{300, 1000}, {300, 0}})) << "reversed";
    EXPECT_TRUE(state.g_CurPlot.m_List[2].m_bSelected) << "the highlighted line arrives selected";
    EXPECT_EQ(state.g_CurPlot.m_List[2].m_nSerialNo, 2) << "its old position in the sample";

    // Building again from the written plot numbers the lines by their new positions, so the labels
    // are back in order and row 0-1 is the pen-5 line.
    const CutOrder again = CutOrder::BuildSamples(state.g_CurPlot);
    EXPECT_EQ(RowTexts(again, Language::Chinese),
              (std::vector<std::string>{"切割线1-1", "切割线1-2", "切割线1-3", "切割线2-1", "切割线2-2"}));
    EXPECT_EQ(again.lineAt({0, 1}).m_nPenNo, 5);
}

// With no rows, highlight and reverse change nothing, yet apply still takes its one snapshot.
TEST(CutOrder, AllDrawingLinesOkOnlyTakesASnapshot) {
    PlotState state = StateWith({Line(1, 0), Line(1, 100)});
    const CPlotData before = state.g_CurPlot;
    CutOrder order = CutOrder::BuildSamples(state.g_CurPlot);
    EXPECT_TRUE(order.rows().empty());
    order.highlight(0);
    order.reverseHighlighted();
    order.apply(state);
    EXPECT_EQ(state.g_nUndoCount, 1);
    ASSERT_EQ(state.g_CurPlot.m_List.size(), 2u);
    EXPECT_EQ(state.g_CurPlot.m_List[1].m_ptList, before.m_List[1].m_ptList);
}

// The pen-0 frame at index 0 is not a row, so swapping the two rows writes only to indices 1 and
// 2.
TEST(CutOrder, LeadingFrameIsNeverWrittenOver) {
    PlotState state = StateWith({MakePaperFrame(100, 50), Line(4, 100), Line(3, 200)});
    CutOrder order = CutOrder::BuildSamples(state.g_CurPlot);
    ASSERT_EQ(order.rows().size(), 2u);
    order.moveUp(1);
    order.apply(state);
    EXPECT_EQ(test::Pens(state.g_CurPlot), (std::vector<int>{0, 3, 4}));
    EXPECT_EQ(state.g_CurPlot.m_List[0].m_ptList, MakePaperFrame(100, 50).m_ptList);
}

// Reversing the points swaps side 1 with side 2 (3 - side) and leaves side 0 alone, so doing it
// twice restores both.
TEST(CutOrder, ReversingTwiceRestoresPointsAndSide) {
    for (int side : {0, 1, 2}) {
        PlotState state = StateWith({PathOf(4, {{0, 0}, {10, 0}, {10, 10}})});
        state.g_CurPlot.m_List[0].m_nCompSide = side;
        CutOrder order = CutOrder::BuildSamples(state.g_CurPlot);
        order.highlight(0);
        order.reverseHighlighted();
        EXPECT_EQ(order.lineAt({0, 0}).m_ptList, (PointList{{10, 10}, {10, 0}, {0, 0}}));
        EXPECT_EQ(order.lineAt({0, 0}).m_nCompSide, side == 0 ? 0 : 3 - side) << "side " << side;
        order.reverseHighlighted();
        EXPECT_EQ(order.lineAt({0, 0}).m_ptList, state.g_CurPlot.m_List[0].m_ptList);
        EXPECT_EQ(order.lineAt({0, 0}).m_nCompSide, side);
    }
}

// Only one line carries the selected flag at a time, and highlighted() gives it as {sample, line};
// an index past the rows, such as 99, clears the flag.
TEST(CutOrder, HighlightMovesTheSelectedFlag) {
    PlotState state = TwoSamples();
    CutOrder order = CutOrder::BuildSamples(state.g_CurPlot);
    order.highlight(0);
    order.highlight(4);
    EXPECT_FALSE(order.lineAt({0, 0}).m_bSelected);
    EXPECT_TRUE(order.lineAt({1, 1}).m_bSelected);
    EXPECT_EQ(order.highlighted(), (CutRow{1, 1}));
    order.highlight(99);
    EXPECT_FALSE(order.lineAt({1, 1}).m_bSelected);
}

// Only a first element with pen 0 is left out. The rectangle's right and bottom lie one past the
// largest point (1200 gives 1201), and with pen 2 the result equals GetPlotRect.
TEST(CutOrderExtents, LeavesOutALeadingPaperFrame) {
    CPlotData plot;
    plot.m_List = {MakePaperFrame(1000, 1000), PathOf(4, {{400, 800}, {1200, 2000}})};
    EXPECT_EQ(CutOrderExtents(plot), (CRect{400, 800, 1201, 2001}));
    plot.m_List[0].m_nPenNo = 2;
    EXPECT_EQ(CutOrderExtents(plot), GetPlotRect(plot));
}

// The two ends lie 100 back along the last segment and turned 30 degrees each way, so y = ±100·sin
// 30° = ±50; a path of a single point has no direction and gives no ends.
TEST(ArrowheadEnds, PointBackAtThirtyDegreesEitherSide) {
    const std::vector<PointF> ends = ArrowheadEnds({{0, 0}, {1000, 0}}, 100.0);
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_NEAR(ends[0].x, 1000 - 100 * std::cos(std::numbers::pi / 6), 1e-3);
    EXPECT_NEAR(ends[0].y, 50.0, 1e-3);
    EXPECT_NEAR(ends[1].x, 1000 - 100 * std::cos(std::numbers::pi / 6), 1e-3);
    EXPECT_NEAR(ends[1].y, -50.0, 1e-3);
    EXPECT_TRUE(ArrowheadEnds({{5, 5}}, 100.0).empty());
    EXPECT_DOUBLE_EQ(ArrowheadLength(CRect{0, 0, 5000, 2000}), 100.0);
}

}  // namespace
}  // namespace vantorel
