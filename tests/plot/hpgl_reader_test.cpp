// Guards what the HPGL reader makes of instructions: paths, pens, scaling, pages, circles, joining.
#include "plot/hpgl_reader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "util/user_prompt.h"

namespace vantorel {
namespace {

/// One line per element: "pen:(x,y)(x,y)" for paths (with "/LTn,len,mode" when
/// patterned), "C<pen>@(x,y)r<radius>" for circles; elements joined by " | ".
std::string Describe(const CPlotData& plot) {
    std::ostringstream out;
    for (size_t i = 0; i < plot.m_List.size(); ++i) {
        const CMNPolyline& e = plot.m_List[i];
        if (i > 0) {
            out << " | ";
        }
        // Circles print only their centre and radius from m_Arc and skip the point list.
        if (e.m_nType == kElementCircle) {
            out << "C" << e.m_nPenNo << "@(" << e.m_Arc.m_ptCenter.x << "," << e.m_Arc.m_ptCenter.y << ")r"
                << e.m_Arc.m_nRadius;
            continue;
        }
        out << e.m_nPenNo;
        // The LT block is printed only for patterned paths, so solid paths compare equal whatever
        // line-type values they store.
        if (!e.m_bSolidLine) {
            out << "/LT" << e.m_nLineType << "," << e.m_nPatternLength << "," << e.m_nLineMode;
        }
        out << ":";
        for (const CPoint& p : e.m_ptList) {
            out << "(" << p.x << "," << p.y << ")";
        }
    }
    return out.str();
}

// A fresh reader for each call keeps separator, scaling and label state from carrying over between
// cases.
std::string Read(const std::string& hpgl) {
    CImportHPGL reader;
    CPlotData plot;
    reader.ReadHPGLData(hpgl, plot);
    return Describe(plot);
}

struct ReadCase {
    const char* name;
    std::string hpgl;
    std::string expected;
};

void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << c.name;
}

class HpglReadTest : public testing::TestWithParam<ReadCase> {};

TEST_P(HpglReadTest, MakesTheExpectedElements) {
    EXPECT_EQ(Read(GetParam().hpgl), GetParam().expected);
}

// Worked cases: negative coordinates shift the whole plot, so PU-100 adds 100 to x and gives
// (0,50)(100,50). Decimals round half away from zero, 0.5 -> 1 and -0.5 -> -1, and then y shifts
// by 1. PG starts the next page one past the rightmost x, 2000 + 1 = 2001. IP0,0,4000,4000 with
// SC0,100,0,100 gives a factor of 40, so 10 -> 400. Point-factor SC type 2 multiplies directly, 10
// * 2 = 20 and 10 * 3 = 30. Isotropic SC takes min(8000/100, 4000/100) = 40. CI5.9 gives radius 5.
INSTANTIATE_TEST_SUITE_P(
    Instructions, HpglReadTest,
    testing::Values(
        ReadCase{"SquareOfPenOne", "IN;SP1;PU0,0;PD400,0,400,400;PU;", "1:(0,0)(400,0)(400,400)"},
        ReadCase{"SecondPdContinuesThePath", "PU100,100;PD200,100;PD300,100;",
                 "1:(100,100)(200,100)(300,100)"},
        ReadCase{"PathStartsAtTheCurrentPosition", "SP3;PD100,0;", "3:(0,0)(100,0)"},
        ReadCase{"PaMovesAfterPuAndDrawsAfterPd", "PU;PA100,100;PD;PA200,100;PA300,50;",
                 "1:(100,100)(200,100)(300,50)"},
        ReadCase{"LowerCaseMnemonics", "sp2;pu0,0;pd10,0;", "2:(0,0)(10,0)"},
        ReadCase{"RelativeMovesAreNotRead", "PR100,100;", ""},
        ReadCase{"ShiftedIntoPositive", "SP5;PU-100,50;PD0,50;", "5:(0,50)(100,50)"},
        ReadCase{"LineBreakInsideANumber", "PU10\r\n0,5;PD200,5;", "1:(100,5)(200,5)"},
        ReadCase{"LineBreakBetweenTheLetters", "P\r\nU0,0;P\nD10,0;", "1:(0,0)(10,0)"},
        ReadCase{"PuWithoutPointKeepsTheFollowingPd", "PU;PD100,100;", "1:(0,0)(100,100)"},
        ReadCase{"ExtraPairsOfPuAreSkipped", "PU0,0,50,50;PD10,0;", "1:(0,0)(10,0)"},
        ReadCase{"PlusSignKeepsThePenWhereItWas", "PU0,0;PD+10,20;PD5,0;", "1:(0,0)(5,0)"},
        ReadCase{"SpaceAfterTheCommaDropsThePair", "PU0,0;PD10, 20;PD5,0;", "1:(0,0)(5,0)"},
        ReadCase{"DecimalsRoundHalfAwayFromZero", "PU0.5,-0.5;PD10.4,2.5;", "1:(1,0)(10,4)"},
        ReadCase{"SelectPenWithoutNumberKeepsThePen", "SP4;SP;PU0,0;PD1,1;", "4:(0,0)(1,1)"},
        ReadCase{"UnsupportedMnemonicIsSkipped", "VS10;PU0,0;PD5,5;", "1:(0,0)(5,5)"},
        ReadCase{"UnknownBytesAreSkipped", "\x01\xff#PU0,0;PD5,5;", "1:(0,0)(5,5)"},
        ReadCase{"CommaFreeDialect", "PU100 200;PD300 400;", "1:(100,200)(300,400)"},
        ReadCase{"PageOffsetIsTheExclusiveRightEdge", "PU0,0;PD2000,0;PU;PG;PU0,10;PD10,10;",
                 "1:(0,0)(2000,0) | 1:(2001,10)(2011,10)"},
        ReadCase{"PageLeavesTheOpenPathOpen", "PU0,0;PD50,0;PU0,5;PD100,5;PG;PD0,5;",
                 "1:(0,0)(50,0) | 1:(0,5)(100,5)(51,5)"},
        ReadCase{"TouchingPathsOfOnePenJoin", "PU0,0;PD10,0;PU10,0;PD20,0;PU20,0;PD20,5;",
                 "1:(0,0)(10,0)(20,0)(20,5)"},
        ReadCase{"DifferentPensDoNotJoin", "SP1;PU0,0;PD100,0;SP2;PD200,0;",
                 "1:(0,0)(100,0) | 2:(100,0)(200,0)"},
        ReadCase{"LineTypesAreNotCompared", "PU0,0;PD100,0;LT2;PD200,0;", "1:(0,0)(100,0)(200,0)"},
        ReadCase{"JoinedDrawingLineLosesItsRepeats", "PU0,0;PD5,0,5,0,10,0;PU10,0;PD20,0;",
                 "1:(0,0)(5,0)(10,0)(20,0)"},
        ReadCase{"DrawingLineKeepsItsRepeats", "PU0,0;PD10,0,10,0,20,0;", "1:(0,0)(10,0)(10,0)(20,0)"},
        ReadCase{"CuttingLineLosesItsRepeats", "SP3;PU0,0;PD10,0,10,0,20,0;", "3:(0,0)(10,0)(20,0)"},
        ReadCase{"CircleBetweenPathsNeitherJoinsNorMoves", "SP3;PU-10,0;PD0,0;PU;CI50;PU0,0;PD10,0;",
                 "3:(0,0)(10,0) | C3@(0,0)r50 | 3:(10,0)(20,0)"},
        ReadCase{"CircleComesBeforeTheOpenPath", "PU0,0;PD10,0;CI5.9;PD20,0;",
                 "C1@(10,0)r5 | 1:(0,0)(10,0)(20,0)"},
        ReadCase{"CircleWithoutRadiusIsSkipped", "PU0,0;CI;PD10,0;", "1:(0,0)(10,0)"},
        ReadCase{"PatternedPathsCarryTheLineType", "LT2,8,1;PU0,0;PD10,0;LT;PD10,5;",
                 "1/LT2,8,1:(0,0)(10,0)(10,5)"},
        ReadCase{"ScaledByIpAndSc", "IP0,0,4000,4000;SC0,100,0,100;PU10,10;PD20,10;", "1:(400,400)(800,400)"},
        ReadCase{"PointFactorScaling", "SC0,2,0,3,2;PU10,10;PD20,10;", "1:(20,30)(40,30)"},
        ReadCase{"IsotropicScalingTakesTheSmallerFactor", "IP0,0,8000,4000;SC0,100,0,100,1;PU10,10;PD20,10;",
                 "1:(400,400)(800,400)"},
        ReadCase{"ScWithoutParametersTurnsScalingOff", "IP0,0,4000,4000;SC0,100,0,100;SC;PU10,10;PD20,10;",
                 "1:(10,10)(20,10)"},
        ReadCase{"ScWithAnEmptyRangeIsIgnored", "IP0,0,4000,4000;SC0,0,0,100;PU10,10;PD20,10;",
                 "1:(10,10)(20,10)"},
        ReadCase{"IncompleteScLeavesLaterInstructionsAlone", "IP0,0,4000,4000;SC0,100;PU10,10;PD20,10;",
                 "1:(10,10)(20,10)"},
        ReadCase{"IncompleteIpLeavesLaterInstructionsAlone", "IP0,0,10;PU10,10;PD20,10,20,20;",
                 "1:(10,10)(20,10)(20,20)"},
        ReadCase{"LabelOriginWithoutNumberDoesNotEndTheFile", "LO;PU0,0;PD10,0;", "1:(0,0)(10,0)"},
        ReadCase{"LabelWithoutTerminatorKeepsWhatCameBefore", "PU0,0;PD10,0;LBno end", "1:(0,0)(10,0)"},
        ReadCase{"LabelIsDroppedWithoutDrawing", "PU1000,1000;LBABC\x03;PD2000,1000;",
                 "1:(1000,1000)(2000,1000)"},
        ReadCase{"TerminatorCanBeTheSemicolon", "DT;LBPD5,5;PU0,0;PD1,0;", "1:(0,0)(1,0)"},
        ReadCase{"EmptyFile", "", ""}, ReadCase{"OnlySeparators", ";;; \r\n", ""},
        ReadCase{"HugeCoordinatesSaturate", "PU0,0;PD99999999999,-99999999999;",
                 "1:(0,2147483647)(2147483646,0)"}),
    [](const testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

TEST(HpglReader, FinalPuWithoutPointKeepsTheSeparator) {
    CImportHPGL reader;
    CPlotData plot;
    reader.ReadHPGLData("PU0,0;PD10,10;PU;", plot);
    // m_cSeparator stays ',' after the trailing bare PU, because a PU with no pair does not change
    // it.
    EXPECT_EQ(reader.m_cSeparator, ',');
    EXPECT_EQ(Describe(plot), "1:(0,0)(10,10)");
}

TEST(HpglReader, SeparatorStaysForTheNextFileAndSwitchesBackWhenNeeded) {
    CImportHPGL reader;
    CPlotData plot;
    reader.ReadHPGLData("PU100 200;PD300 400;", plot);
    // A pair written with a space sets the separator to ' ', and the reader keeps this value after
    // ReadHPGLData returns.
    EXPECT_EQ(reader.m_cSeparator, ' ');
    EXPECT_EQ(Describe(plot), "1:(100,200)(300,400)");

    plot.Reset();
    // The second file is read with the space already in place and gives the same points.
    reader.ReadHPGLData("PU100 200;PD300 400;", plot);
    EXPECT_EQ(Describe(plot), "1:(100,200)(300,400)");

    plot.Reset();
    reader.ReadHPGLData("PU1,2;PD3,4,5,6;", plot);
    // A comma-separated file switches the separator back, and all three PD pairs are still read.
    EXPECT_EQ(reader.m_cSeparator, ',');
    EXPECT_EQ(Describe(plot), "1:(1,2)(3,4)(5,6)");
}

// Each case gives the reader state expected after the HPGL runs: solid flag, line type, pattern
// length and line mode.
struct LineTypeCase {
    const char* name;
    std::string hpgl;
    int solid, type, length, mode;
};

void PrintTo(const LineTypeCase& c, std::ostream* os) {
    *os << c.name;
}

class LineTypeTest : public testing::TestWithParam<LineTypeCase> {};

TEST_P(LineTypeTest, SetsTheLineTypeBlock) {
    const LineTypeCase& c = GetParam();
    CImportHPGL reader;
    CPlotData plot;
    reader.ReadHPGLData(c.hpgl, plot);
    EXPECT_EQ(reader.m_bSolidLine, c.solid);
    EXPECT_EQ(reader.m_nLineType, c.type);
    EXPECT_EQ(reader.m_nPatternLength, c.length);
    EXPECT_EQ(reader.m_nLineMode, c.mode);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, LineTypeTest,
    testing::Values(LineTypeCase{"NoParametersIsSolidAndKeepsTheRest", "LT3,6,1;LT;", 1, 3, 6, 1},
                    LineTypeCase{"PatternAloneHasLengthFour", "LT2;", 0, 2, 4, 0},
                    LineTypeCase{"PatternAloneKeepsTheMode", "LT2,8,1;LT5;", 0, 5, 4, 1},
                    LineTypeCase{"LengthWithoutModeResetsTheMode", "LT3,6,1;LT2,8;", 0, 2, 8, 0},
                    LineTypeCase{"AllThree", "LT2,8,1;", 0, 2, 8, 1},
                    LineTypeCase{"DecimalLengthStopsAtTheDot", "LT2,4.5;", 0, 2, 4, 0}),
    [](const testing::TestParamInfo<LineTypeCase>& info) { return std::string(info.param.name); });

struct DirectionCase {
    const char* name;
    std::string hpgl;
    double angle;
};

void PrintTo(const DirectionCase& c, std::ostream* os) {
    *os << c.name;
}

class DirectionTest : public testing::TestWithParam<DirectionCase> {};

TEST_P(DirectionTest, SetsTheLabelDirectionInWholeDegrees) {
    CImportHPGL reader;
    CPlotData plot;
    reader.ReadHPGLData(GetParam().hpgl, plot);
    // An exact comparison works here because the angle is rounded to whole degrees.
    EXPECT_EQ(reader.m_dLabelAngle, GetParam().angle);
}

// The angles match atan2(rise, run) in degrees: DI1,1 -> 45, DI-1,0 -> 180, DI0,-2.5 -> -90, and
// DI1,0.01 -> 0.57, which rounds to 1. DI with no parameters resets the direction to 0. DI0,0 and
// a run without a rise both leave the earlier 90 in place.
INSTANTIATE_TEST_SUITE_P(
    Angles, DirectionTest,
    testing::Values(DirectionCase{"StraightUp", "DI0,1;", 90}, DirectionCase{"Diagonal", "DI1,1;", 45},
                    DirectionCase{"Backwards", "DI-1,0;", 180}, DirectionCase{"Down", "DI0,-2.5;", -90},
                    DirectionCase{"SixtyDegrees", "DI1,1.7320508;", 60},
                    DirectionCase{"RoundsToWholeDegrees", "DI1,0.01;", 1},
                    DirectionCase{"NoParametersIsAlongX", "DI0,1;DI;", 0},
                    DirectionCase{"ZeroZeroKeepsTheDirection", "DI0,1;DI0,0;", 90},
                    DirectionCase{"RunWithoutRiseKeepsTheDirection", "DI0,1;DI1;", 90}),
    [](const testing::TestParamInfo<DirectionCase>& info) { return std::string(info.param.name); });

TEST(HpglReader, CharacterSizeFromCentimetres) {
    CImportHPGL reader;
    CPlotData plot;
    // SI takes centimetres and stores 400 units per centimetre: 0.2 -> 80 wide and 0.3 -> 120
    // high.
    reader.ReadHPGLData("SI0.2,0.3;", plot);
    EXPECT_DOUBLE_EQ(reader.m_dCharWidth, 80.0);
    EXPECT_DOUBLE_EQ(reader.m_dCharHeight, 120.0);

    // The plot is not reset, and the first read added nothing, so the single element comes from
    // this read's PD.
    reader.ReadHPGLData("SI0.2,0.3;SI0.5;PU0,0;PD1,1;", plot);
    EXPECT_DOUBLE_EQ(reader.m_dCharWidth, 80.0) << "an incomplete SI changes nothing";
    EXPECT_EQ(plot.m_List.size(), 1u) << "and does not swallow what follows";

    reader.ReadHPGLData("SI0.2,0.3;SI;", plot);
    // SI without parameters restores the default 114 by 150, the size the label tests pass in.
    EXPECT_DOUBLE_EQ(reader.m_dCharWidth, 114.0);
    EXPECT_DOUBLE_EQ(reader.m_dCharHeight, 150.0);
}

TEST(HpglReader, ScalingPointsAndRangesOutliveAFileButFactorsDoNot) {
    CImportHPGL reader;
    CPlotData plot;
    // IP0..4000 over SC0..100 gives 4000 / 100 = 40 plotter units per user unit.
    reader.ReadHPGLData("IP0,0,4000,4000;SC0,100,0,100;LT2,8;PU10,10;PD20,10;", plot);
    EXPECT_DOUBLE_EQ(reader.m_dScaleX, 40.0);

    plot.Reset();
    // The second file starts unscaled, so its points come out unchanged even though the IP and SC
    // values are still stored.
    reader.ReadHPGLData("PU10,10;PD20,10;", plot);
    EXPECT_EQ(Describe(plot), "1:(10,10)(20,10)");
    EXPECT_EQ(reader.m_ptP2, (CPoint{4000, 4000}));
    EXPECT_DOUBLE_EQ(reader.m_dScaleXMax, 100.0);
    // The solid flag is back to 1 for the new file, but type 2 and length 8 from LT2,8 are kept.
    EXPECT_EQ(reader.m_bSolidLine, 1);
    EXPECT_EQ(reader.m_nLineType, 2);
    EXPECT_EQ(reader.m_nPatternLength, 8);
}

TEST(HpglReader, LongChainsOfTouchingSegmentsJoinIntoOnePath) {
    std::string hpgl = "SP4;";
    // Each PU lands on the point the previous PD reached, so every segment joins the same path and
    // adds one point, 20001 in all.
    const int segments = 20000;
    for (int i = 0; i < segments; ++i) {
        hpgl += "PU" + std::to_string(i) + ",0;PD" + std::to_string(i + 1) + ",0;";
    }
    CImportHPGL reader;
    CPlotData plot;
    reader.ReadHPGLData(hpgl, plot);
    ASSERT_EQ(plot.m_List.size(), 1u);
    EXPECT_EQ(plot.m_List[0].m_ptList.size(), static_cast<size_t>(segments + 1));
    EXPECT_EQ(plot.m_List[0].m_ptList.back(), (CPoint{segments, 0}));
}

class RecordingPrompt : public IUserPrompt {
public:
    // Message records its id and MessageText records -1, so the test sees one entry for each
    // report of either kind.
    void Message(int id, std::string_view) override { ids.push_back(id); }
    void MessageText(std::string_view) override { ids.push_back(-1); }
    // Every question gets a positive answer.
    bool AskOkCancel(int, int) override { return true; }
    bool AskYesNo(int, int) override { return true; }
    std::vector<int> ids;
};

TEST(HpglReaderFile, ReadsAFileFromDisk) {
    test::TempProgramFolder home;
    // WriteFile puts the HPGL in the temporary folder and returns the file's path.
    const auto file = home.WriteFile("piece.plt", "IN;SP2;PU0,0;PD40,0,40,40;PU;");
    CImportHPGL reader;
    CPlotData plot;
    RecordingPrompt prompt;
    EXPECT_TRUE(reader.ReadHPGL(file, plot, prompt));
    EXPECT_EQ(Describe(plot), "2:(0,0)(40,0)(40,40)");
    // A successful read reports nothing.
    EXPECT_TRUE(prompt.ids.empty());
}

TEST(HpglReaderFile, WhatCannotBeOpenedReports4090AndLeavesThePlotEmpty) {
    test::TempProgramFolder home;
    const auto fifo = home.path() / "pipe.plt";
    // This makes a named pipe with mode 0600 and no writer.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A missing file, a directory and the pipe must each fail the same way: false, exactly one
    // message 4090, and no elements.
    for (const auto& path : {home.path() / "missing.plt", home.path(), fifo}) {
        CImportHPGL reader;
        CPlotData plot;
        RecordingPrompt prompt;
        EXPECT_FALSE(reader.ReadHPGL(path, plot, prompt)) << path;
        EXPECT_EQ(prompt.ids, std::vector<int>{4090}) << path;
        EXPECT_TRUE(plot.m_List.empty()) << path;
    }
}

}  // namespace
}  // namespace vantorel
