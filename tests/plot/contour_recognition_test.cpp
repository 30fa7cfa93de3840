// Guards contour recognition: joining outline halves, finding outer contours, and the pens it gives.
#include "plot/contour_recognition.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vantorel {
namespace {

// Lets the shapes below be written in millimetres.
constexpr int32_t kMM = kUnitsPerMM;

CMNPolyline Path(int pen, PointList points) {
    CMNPolyline e;
    e.m_nPenNo = pen;
    e.m_ptList = std::move(points);
    return e;
}

/// A closed square with its lower left corner at (x, y) mm and sides of `side` mm,
/// clockwise or counter-clockwise (y up).
CMNPolyline Square(int pen, int x, int y, int side, bool counterClockwise = true) {
    // a is the lower left corner, b the lower right, c the upper right and d the upper left;
    // repeating a closes the path.
    const CPoint a{x * kMM, y * kMM}, b{(x + side) * kMM, y * kMM}, c{(x + side) * kMM, (y + side) * kMM},
        d{x * kMM, (y + side) * kMM};
    return Path(pen, counterClockwise ? PointList{a, b, c, d, a} : PointList{a, d, c, b, a});
}

CPlotData Plot(std::vector<CMNPolyline> elements) {
    CPlotData plot;
    plot.m_List = std::move(elements);
    return plot;
}

// JoinClosedPairs returns the number of joins made. Two paths on one pen with the same start and
// the same end become one closed path.
TEST(JoinClosedPairs, TwoArcsWithTheSamePenBecomeOneClosedElement) {
    // Both halves run from (0, 0) to (100, 0): one above, one below.
    CPlotData plot = Plot({Path(2, {{0, 0}, {50, 50}, {100, 0}}), Path(2, {{0, 0}, {50, -50}, {100, 0}})});
    EXPECT_EQ(JoinClosedPairs(plot), 1);
    ASSERT_EQ(plot.m_List.size(), 1u);
    const PointList expected{{0, 0}, {50, 50}, {100, 0}, {50, -50}, {0, 0}};
    EXPECT_EQ(plot.m_List[0].m_ptList, expected) << "the first forward, the second backwards, (100,0) once";
}

// Equal ends are not enough: pens 2 and 3 keep the two paths apart.
TEST(JoinClosedPairs, DifferentPensStayApart) {
    CPlotData plot = Plot({Path(2, {{0, 0}, {50, 50}, {100, 0}}), Path(3, {{0, 0}, {50, -50}, {100, 0}})});
    EXPECT_EQ(JoinClosedPairs(plot), 0);
    EXPECT_EQ(plot.m_List.size(), 2u);
}

// After the pair joins, the loop starts and ends at (0,0), so the next loop from (0,0) to (0,0)
// joins on, making 2 joins. The open first line and the last path stay separate elements.
TEST(JoinClosedPairs, RepeatsAtTheSamePositionAndLeavesOthersAlone) {
    // The joined pair ends where it starts; the loop after it does too, so it joins on.
    CPlotData plot = Plot({Path(4, {{500, 500}, {600, 600}}), Path(4, {{0, 0}, {50, 50}, {100, 0}}),
                           Path(4, {{0, 0}, {50, -50}, {100, 0}}), Path(4, {{0, 0}, {-50, 0}, {0, 0}}),
                           Path(4, {{0, 0}, {100, 0}})});
    EXPECT_EQ(JoinClosedPairs(plot), 2);
    ASSERT_EQ(plot.m_List.size(), 3u);
    EXPECT_EQ(plot.m_List[0].m_ptList.size(), 2u) << "the open line before them is untouched";
    const PointList joined{{0, 0}, {50, 50}, {100, 0}, {50, -50}, {0, 0}, {-50, 0}, {0, 0}};
    EXPECT_EQ(plot.m_List[1].m_ptList, joined);
    EXPECT_EQ(plot.m_List[2].m_ptList, (PointList{{0, 0}, {100, 0}}));

    // A one-point plot and an empty plot give 0 joins without failing.
    CPlotData single = Plot({Path(4, {{0, 0}})});
    EXPECT_EQ(JoinClosedPairs(single), 0);
    CPlotData empty;
    EXPECT_EQ(JoinClosedPairs(empty), 0);
}

// Two identical circles on one pen are still never joined.
TEST(JoinClosedPairs, PicturesAndCirclesAreNeverJoined) {
    CMNPolyline circle;
    circle.m_nType = kElementCircle;
    circle.m_nPenNo = 2;
    CPlotData plot = Plot({circle, circle});
    EXPECT_EQ(JoinClosedPairs(plot), 0);
    EXPECT_EQ(plot.m_List.size(), 2u);
}

// Expected outer contours are element indices in plot order.
struct ContourCase {
    std::string name;
    std::vector<CMNPolyline> elements;
    std::vector<int> outer;
};

void PrintTo(const ContourCase& c, std::ostream* os) {
    *os << c.name;
}

class FindOuterContoursTest : public testing::TestWithParam<ContourCase> {};

TEST_P(FindOuterContoursTest, ListsTheOuterClosedContours) {
    const CPlotData plot = Plot(GetParam().elements);
    EXPECT_EQ(FindOuterContours(plot), GetParam().outer);
}

// A 20 mm square closes and is long enough; a 5 mm square is rejected for size even with nothing
// around it. With nested squares only the outer index is listed, whichever comes first. A pen-0
// square counts as the paper frame and never qualifies. A path counts as closed when its last
// point meets its first: (0,0)→(2000,0)→(0,0) does, but a repeat of (0,0) at index 1 followed by
// (2000,0) does not.
INSTANTIATE_TEST_SUITE_P(
    Plots, FindOuterContoursTest,
    testing::Values(
        ContourCase{"Square20mmIsAContour", {Square(2, 0, 0, 20)}, {0}},
        ContourCase{"Square5mmIsTooShortEvenAlone", {Square(2, 0, 0, 5)}, {}},
        ContourCase{"NestedSquaresKeepTheOuter", {Square(2, 0, 0, 100), Square(2, 25, 25, 50)}, {0}},
        ContourCase{"NestedSquaresInnerFirst", {Square(2, 25, 25, 50), Square(2, 0, 0, 100)}, {1}},
        ContourCase{"TwoSeparatePieces", {Square(2, 0, 0, 50), Square(2, 100, 0, 50)}, {0, 1}},
        ContourCase{"OpenPolylineIsNever", {Path(2, {{0, 0}, {4000, 0}, {4000, 4000}, {0, 4000}})}, {}},
        ContourCase{"PaperFrameIsNever", {Square(0, 0, 0, 500), Square(2, 10, 10, 40)}, {1}},
        ContourCase{"ClosedAtIndexTwoCounts", {Path(2, {{0, 0}, {2000, 0}, {0, 0}})}, {0}},
        ContourCase{"ClosedOnlyAtIndexOneDoesNot", {Path(2, {{0, 0}, {0, 0}, {2000, 0}})}, {}}),
    [](const testing::TestParamInfo<ContourCase>& info) { return info.param.name; });

// The pen-0 frame keeps pen 0. The 100 mm square is outer and gets kContourPen. The square inside
// it and the open diagonal both get pen 1. Only index 1 is returned.
TEST(RecognizeContours, OuterGetsPen4InnerPen1FrameKeepsPen0) {
    CPlotData plot = Plot({Square(0, 0, 0, 500), Square(2, 10, 10, 100), Square(3, 35, 35, 50),
                           Path(5, {{0, 0}, {8000, 8000}})});
    const std::vector<int> outer = RecognizeContours(plot);
    EXPECT_EQ(outer, std::vector<int>{1});
    std::vector<int> pens;
    for (const CMNPolyline& e : plot.m_List) {
        pens.push_back(e.m_nPenNo);
    }
    EXPECT_EQ(pens, (std::vector<int>{0, kContourPen, 1, 1}));
}

// The halves share start (0,0) and end (4000,4000); joined first, they leave one closed element,
// which is then found as the outer contour.
TEST(RecognizeContours, JoinsHalvesFirstAndKeepsTheJoin) {
    // The two halves of a 100 mm wide outline, drawn from the same start to the same end.
    CPlotData plot =
        Plot({Path(1, {{0, 0}, {0, 4000}, {4000, 4000}}), Path(1, {{0, 0}, {4000, 0}, {4000, 4000}})});
    EXPECT_EQ(RecognizeContours(plot), std::vector<int>{0});
    ASSERT_EQ(plot.m_List.size(), 1u);
    EXPECT_EQ(plot.m_List[0].m_nPenNo, kContourPen);
    EXPECT_EQ(plot.m_List[0].m_ptList.front(), plot.m_List[0].m_ptList.back());
}

}  // namespace
}  // namespace vantorel
