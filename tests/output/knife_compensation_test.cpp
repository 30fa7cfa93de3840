// Guards the knife compensation: start and end overcut (positive and negative), the
// swivel arcs at sharp corners with their turn direction, and what happens to repeated
// points, drawing lines and inert elements.

#include "output/knife_compensation.h"

#include <gtest/gtest.h>

#include "output_test_helpers.h"

namespace vantorel {
namespace {

using test::PathOf;
using test::PlotOf;

// One stroke under compensation: its points, the start overcut cutDown and end overcut cutUp
// (negative values shorten), the swivel radius, and the points expected back.
struct CompensationCase {
    const char* name;
    PointList source;
    int cutDown;
    int cutUp;
    double radius;
    PointList expected;
};

void PrintTo(const CompensationCase& c, std::ostream* os) {
    *os << c.name;
}

class CompensatedStrokes : public ::testing::TestWithParam<CompensationCase> {};

TEST_P(CompensatedStrokes, HaveTheExpectedPoints) {
    const CompensationCase& c = GetParam();
    CPlotData plot = PlotOf({PathOf(4, c.source)});
    // Only the knife line is in the plot, so element 0 is the stroke under test.
    CompensateKnifePath(plot, c.radius, kSwivelArcSteps, c.cutDown, c.cutUp);
    EXPECT_EQ(plot.m_List.at(0).m_ptList, c.expected);
}

// At a right angle at (1000,0) with radius 20, the knife runs on to (1020,0) and swings round to
// (1000,20) through (1017,10) and (1010,17), which are 20 × cos and sin of 30 and 60 degrees,
// rounded. A 20 degree bend (1000 by 364) gets no arc. An end shortening of -300 drops the last
// segment of 100 and takes the remaining 200 off the first, ending at (800,0). A start shortening
// of -30 drops the 10-unit segment and takes 20 off the next.
INSTANTIATE_TEST_SUITE_P(
    Strokes, CompensatedStrokes,
    ::testing::Values(
        CompensationCase{"StraightCutOverrunAtBothEnds",
                         {{0, 100}, {1000, 100}},
                         20,
                         20,
                         20,
                         {{-20, 100}, {0, 100}, {1000, 100}, {1020, 100}}},
        CompensationCase{"NegativeStartBeginsInsideTheLine",
                         {{0, 100}, {1000, 100}},
                         -20,
                         20,
                         20,
                         {{20, 100}, {1000, 100}, {1020, 100}}},
        CompensationCase{"EndShorteningLongerThanTheLineKeepsTheEnd",
                         {{0, 100}, {1000, 100}},
                         0,
                         -2000,
                         20,
                         {{0, 100}, {1000, 100}}},
        CompensationCase{"VerticalLineBothShortened", {{5, 0}, {5, 1000}}, -20, -30, 0, {{5, 20}, {5, 970}}},
        CompensationCase{"StartShorteningWalksIntoTheSecondSegment",
                         {{0, 0}, {10, 0}, {10, 1000}, {1000, 1000}},
                         -30,
                         0,
                         0,
                         {{10, 20}, {10, 1000}, {1000, 1000}}},
        CompensationCase{"StartShorteningStopsWithThreePointsLeft",
                         {{0, 0}, {10, 0}, {10, 1000}},
                         -30,
                         0,
                         0,
                         {{0, 0}, {10, 0}, {10, 1000}}},
        CompensationCase{"RightAngleCounterClockwiseArc",
                         {{0, 0}, {1000, 0}, {1000, 1000}},
                         0,
                         0,
                         20,
                         {{0, 0}, {1000, 0}, {1020, 0}, {1017, 10}, {1010, 17}, {1000, 20}, {1000, 1000}}},
        CompensationCase{
            "RightAngleClockwiseArc",
            {{0, 0}, {1000, 0}, {1000, -1000}},
            0,
            0,
            20,
            {{0, 0}, {1000, 0}, {1020, 0}, {1017, -10}, {1010, -17}, {1000, -20}, {1000, -1000}}},
        CompensationCase{"BendOf20DegreesGetsNoArc",
                         {{0, 0}, {1000, 0}, {2000, 364}},
                         0,
                         0,
                         20,
                         {{0, 0}, {1000, 0}, {2000, 364}}},
        CompensationCase{"ZeroRadiusGetsNoArc",
                         {{0, 0}, {1000, 0}, {1000, 1000}},
                         20,
                         20,
                         0,
                         {{-20, 0}, {0, 0}, {1000, 0}, {1000, 1000}, {1000, 1020}}},
        CompensationCase{"EndShorteningPastACornerEndsOnThePath",
                         {{0, 0}, {1000, 0}, {1000, 100}},
                         0,
                         -300,
                         0,
                         {{0, 0}, {800, 0}}},
        CompensationCase{"EndShorteningLongerThanTheStrokeKeepsTheEnd",
                         {{0, 0}, {1000, 0}, {1000, 100}},
                         0,
                         -5000,
                         0,
                         {{0, 0}, {1000, 0}, {1000, 100}}},
        CompensationCase{"RepeatedEndPointsTakeTheNextDirection",
                         {{0, 0}, {0, 0}, {1000, 0}, {1000, 1000}, {1000, 1000}},
                         20,
                         20,
                         0,
                         {{-20, 0}, {0, 0}, {1000, 0}, {1000, 1000}, {1000, 1020}}},
        CompensationCase{"OnlyRepeatedPointsComeOutEmpty", {{5, 5}, {5, 5}, {5, 5}}, 20, 20, 20, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// A full reversal has no turn side of its own, so its arc turns the way the last arc of the same
// call turned, or counter-clockwise when there was none. Here the arc is split into steps of 60
// degrees, (1020,0), (1010,±17), (990,±17), (980,0), where the right angle's arc had steps of 30.
TEST(CompensateKnifePath, AReversalTurnsTheWayOfTheLastArcOfTheSameCall) {
    const CMNPolyline clockwise = PathOf(4, {{0, 0}, {1000, 0}, {1000, -1000}});
    const CMNPolyline reversal = PathOf(4, {{0, 0}, {1000, 0}, {0, 0}});
    const PointList counterClockwiseArc{{0, 0},    {1000, 0}, {1020, 0}, {1010, 17},
                                        {990, 17}, {980, 0},  {0, 0}};
    const PointList clockwiseArc{{0, 0}, {1000, 0}, {1020, 0}, {1010, -17}, {990, -17}, {980, 0}, {0, 0}};

    CPlotData alone = PlotOf({reversal});
    CompensateKnifePath(alone, 20, kSwivelArcSteps, 0, 0);
    EXPECT_EQ(alone.m_List[0].m_ptList, counterClockwiseArc);

    CPlotData afterClockwise = PlotOf({clockwise, reversal});
    CompensateKnifePath(afterClockwise, 20, kSwivelArcSteps, 0, 0);
    EXPECT_EQ(afterClockwise.m_List[1].m_ptList, clockwiseArc);

    // The direction does not outlive the call.
    CPlotData again = PlotOf({reversal});
    // A fresh call starts counter-clockwise again.
    CompensateKnifePath(again, 20, kSwivelArcSteps, 0, 0);
    EXPECT_EQ(again.m_List[0].m_ptList, counterClockwiseArc);
}

// A choice of the compensation: pen 0 marks the paper frame and other inert elements,
// which the machine never cuts; overcuts and swivel arcs on the frame would only move
// it (and, through the shift into positive coordinates, the whole job).
TEST(CompensateKnifePath, LeavesPenZeroThePaperFrameAlone) {
    const CMNPolyline frame = MakePaperFrame(1000, 500);
    CPlotData plot = PlotOf({frame, PathOf(2, {{100, 100}, {900, 100}, {900, 400}})});
    CompensateKnifePath(plot, 20, kSwivelArcSteps, 30, 30);
    EXPECT_EQ(plot.m_List[0].m_ptList, frame.m_ptList);
    EXPECT_GT(plot.m_List[1].m_ptList.size(), 3u) << "the knife line beside it is compensated";
}

// The pen 0 and pen 1 copies come back unchanged, and the circle keeps its type with no points.
TEST(CompensateKnifePath, LeavesDrawingLinesAndInertElementsAlone) {
    const PointList square{{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}, {0, 0}};
    CPlotData plot =
        PlotOf({PathOf(0, square), PathOf(1, square), PathOf(4, square), test::CircleOf(4, {5, 5}, 9)});
    CompensateKnifePath(plot, 20, kSwivelArcSteps, 20, 20);
    EXPECT_EQ(plot.m_List[0].m_ptList, square);
    EXPECT_EQ(plot.m_List[1].m_ptList, square);
    // The pen 4 square grows from 5 to 19 points: two overcuts plus four arc points at each of its
    // three inner corners.
    EXPECT_EQ(plot.m_List[2].m_ptList.size(), 2u + 3u * 5u + 2u);  // overcuts, three corners with arcs
    EXPECT_EQ(plot.m_List[3].m_nType, kElementCircle);
    EXPECT_TRUE(plot.m_List[3].m_ptList.empty());
}

}  // namespace
}  // namespace vantorel
