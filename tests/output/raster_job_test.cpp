// Guards the geometry of an inkjet raster job: dots, band bytes, swaths and their plot ranges, the correction
// factors.

#include "output/raster_job.h"

#include <gtest/gtest.h>

#include "settings/parameter_set.h"

namespace vantorel {
namespace {

// One row of expected geometry: a job bound, a line width and the two scales, then the expected
// values of the geometry fields of the same names. The last field is the column groups of the
// final swath.
struct GeometryCase {
    const char* name;
    CRect bound;
    int lineWidth;
    double xScale, yScale;
    int X, Y, B, R, S;
    int lastGroups;
};

// Makes gtest print only the case name when a row fails, instead of a byte dump of the struct.
void PrintTo(const GeometryCase& c, std::ostream* os) {
    *os << c.name;
}

class JobGeometry : public ::testing::TestWithParam<GeometryCase> {};

TEST_P(JobGeometry, FollowsTheDotFormulas) {
    const GeometryCase& c = GetParam();
    const RasterGeometry g = ComputeRasterGeometry(c.bound, {c.lineWidth, 0, c.xScale, c.yScale});
    EXPECT_EQ(g.X, c.X);
    EXPECT_EQ(g.Y, c.Y);
    EXPECT_EQ(g.B, c.B);
    EXPECT_EQ(g.R, c.R);
    EXPECT_EQ(g.S, c.S);
    EXPECT_EQ(g.columnGroups(g.S - 1), c.lastGroups);
    // Every swath except the last has 150 column groups and transfers 2400 × B bytes. Only the
    // last swath's group count varies from row to row.
    for (int s = 0; s + 1 < g.S; ++s) {
        EXPECT_EQ(g.columnGroups(s), 150) << "swath " << s;
        EXPECT_EQ(g.transferBytes(s), 2400u * static_cast<std::size_t>(g.B));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, JobGeometry,
    ::testing::Values(
        // 50 mm wide (2000 units), scale 1, line width 1.
        GeometryCase{"FiftyMillimetresHigh", {0, 0, 4000, 2000}, 1, 1.0, 1.0, 1181, 397, 50, 400, 1, 74},
        // (16254 − 1) × 0.29527559 + 1 = 4800.1: two full swaths and an empty third.
        GeometryCase{"ExactlyTwoSwathsLongGivesAnEmptyThird",
                     {0, 0, 16254, 2000},
                     1,
                     1.0,
                     1.0,
                     4800,
                     397,
                     50,
                     400,
                     3,
                     0},
        GeometryCase{"TwentyThousandUnitsLong", {0, 0, 20000, 2000}, 1, 1.0, 1.0, 5906, 397, 50, 400, 3, 70},
        GeometryCase{"LineWidthAddsDots", {0, 0, 4000, 2000}, 5, 1.0, 1.0, 1185, 401, 52, 416, 1, 75},
        GeometryCase{"CorrectionShrinksBothWays",
                     {0, 0, 20000, 2000},
                     1,
                     1000.0 / 1010.0,
                     1000.0 / 1020.0,
                     5847,
                     390,
                     50,
                     400,
                     3,
                     66},
        GeometryCase{"EmptyPlot", {0, 0, 0, 0}, 1, 1.0, 1.0, 0, 1, 2, 16, 1, 0}),
    [](const ::testing::TestParamInfo<GeometryCase>& info) { return std::string(info.param.name); });

TEST(JobGeometry, SwathsCoverTheCorrectedPlotRangeWithoutGaps) {
    // 8128 / (1000 / 1003) = 8152.384 plot units per swath: not a whole number.
    const RasterGeometry g = ComputeRasterGeometry({0, 0, 100000, 2000}, {1, 0, 1000.0 / 1003.0, 1.0});
    // Left edges are multiples of 8152.384 rounded down: 10 × 8152.384 = 81523.84 gives 81523.
    EXPECT_EQ(g.stripLeft(0), 0);
    EXPECT_EQ(g.stripLeft(1), 8152);
    EXPECT_EQ(g.stripLeft(10), 81523);
    for (int s = 0; s < g.S; ++s) {
        // Each strip's right edge is the next strip's left edge, so no plot unit is skipped or
        // covered twice.
        EXPECT_EQ(g.stripRight(s), g.stripLeft(s + 1));
    }
}

struct FactorCase {
    const char* name;
    double plotterError;
    double factor;
};

void PrintTo(const FactorCase& c, std::ostream* os) {
    *os << c.name;
}

class CorrectionFactors : public ::testing::TestWithParam<FactorCase> {};

TEST_P(CorrectionFactors, AreThousandOverTheMeasuredLength) {
    // The factor is 1000 over the measured length. Zero and negative lengths give 1, so an
    // unmeasured paper type causes no division by zero and no flipped scale.
    EXPECT_DOUBLE_EQ(CorrectionFactor(GetParam().plotterError), GetParam().factor);
}

INSTANTIATE_TEST_SUITE_P(Rows, CorrectionFactors,
                         ::testing::Values(FactorCase{"Exact", 1000.0, 1.0},
                                           FactorCase{"PrintTooLong", 1002.0, 1000.0 / 1002.0},
                                           FactorCase{"PrintTooShort", 995.5, 1000.0 / 995.5},
                                           FactorCase{"NotMeasuredLoadsAsZero", 0.0, 1.0},
                                           FactorCase{"NegativeLength", -1000.0, 1.0}),
                         [](const ::testing::TestParamInfo<FactorCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(RasterSettings, TakesLineAndCorrectionFromTheParameterSetWithoutDividingByZero) {
    ParameterSet params;
    params.g_nLineWidth = 3;
    params.g_nLineType = 2;
    params.PlotterXError = 0.0;  // a parameter file without paper-type errors
    params.PlotterYError = 1010.0;
    const RasterSettings s = RasterSettings::From(params);
    EXPECT_EQ(s.g_nLineWidth, 3);
    EXPECT_EQ(s.g_nLineType, 2);
    // The zero X error falls back to a scale of 1, while the Y error of 1010 gives 1000/1010.
    EXPECT_DOUBLE_EQ(s.g_dScaleX, 1.0);
    EXPECT_DOUBLE_EQ(s.g_dScaleY, 1000.0 / 1010.0);
    const RasterGeometry g = ComputeRasterGeometry({0, 0, 20000, 2000}, s);
    // Width 3 adds 2 dots over the width-1 row TwentyThousandUnitsLong (5906), giving 5908. The Y
    // correction does not change X or the swath count.
    EXPECT_EQ(g.X, 5908);
    EXPECT_EQ(g.S, 3);
}

}  // namespace
}  // namespace vantorel
