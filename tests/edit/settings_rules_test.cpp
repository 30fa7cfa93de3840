// Guards the settings dialogs' rules without widgets: the heads shown and taken, compensation lengths between
// mm and plot units, the paper offsets moving the plot (pen 0 untouched), and the dialogs' field tables.
#include "edit/settings_rules.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "edit/settings_fields.h"

namespace vantorel {
namespace {

struct ChecksRow {
    const char* name;
    // From the rows: no box is checked unless the first field is 0. The second field is how many
    // leading boxes are checked, up to the number of boxes.
    HeadSelection heads;
    // The number of head check boxes the dialog shows. With 2, a four-head selection still checks
    // only two.
    int boxes;
    std::array<bool, 4> checks;
};

class HeadChecksTest : public ::testing::TestWithParam<ChecksRow> {};

TEST_P(HeadChecksTest, ShownChecks) {
    // For example, {0, 4} with 4 boxes checks all four, while {1, 2} checks none at all.
    EXPECT_EQ(HeadChecksFor(GetParam().heads, GetParam().boxes), GetParam().checks);
}

const ChecksRow kChecksRows[] = {
    {"TwoHeadsFromFirst", {0, 2}, 4, {true, true, false, false}},
    {"FourHeadsFromFirst", {0, 4}, 4, {true, true, true, true}},
    {"FirstHeadNotZeroShowsNone", {1, 2}, 4, {false, false, false, false}},
    {"CutterShowsAtMostTwo", {0, 4}, 2, {true, true, false, false}},
    {"NoHeadsInABlockNeverRead", {0, 0}, 4, {false, false, false, false}},
};
INSTANTIATE_TEST_SUITE_P(Heads, HeadChecksTest, ::testing::ValuesIn(kChecksRows),
                         [](const auto& info) { return std::string(info.param.name); });

struct InkjetTakeRow {
    const char* name;
    std::array<bool, 4> checks;
    // The selection before the dialog. It is returned unchanged only when no box is checked.
    HeadSelection current;
    HeadSelection taken;
};

class InkjetHeadsTest : public ::testing::TestWithParam<InkjetTakeRow> {};

TEST_P(InkjetHeadsTest, Taken) {
    EXPECT_EQ(InkjetHeadsFromChecks(GetParam().checks, GetParam().current), GetParam().taken);
}

// The highest checked box sets the head count and the first field becomes 0. For example, only box
// 3 checked gives {0, 3}, and boxes 1 and 4 give {0, 4} whatever the current value was.
const InkjetTakeRow kInkjetTakeRows[] = {
    {"TwoCheckedKeepsTwo", {true, true, false, false}, {0, 2}, {0, 2}},
    {"HighestCheckedCounts", {false, false, true, false}, {0, 1}, {0, 3}},
    {"HeadFourGivesFour", {true, false, false, true}, {2, 1}, {0, 4}},
    {"NoneCheckedKeepsFirstHeadOne", {false, false, false, false}, {1, 2}, {1, 2}},
};
INSTANTIATE_TEST_SUITE_P(Heads, InkjetHeadsTest, ::testing::ValuesIn(kInkjetTakeRows),
                         [](const auto& info) { return std::string(info.param.name); });

// The second box gives {0, 2} and the first box alone gives {0, 1}. With neither box checked, the
// current selection comes back unchanged.
TEST(CutterHeads, SecondHeadWinsThenFirstThenKept) {
    EXPECT_EQ(CutterHeadsFromChecks(false, true, {1, 1}), (HeadSelection{0, 2}));
    EXPECT_EQ(CutterHeadsFromChecks(true, false, {0, 2}), (HeadSelection{0, 1}));
    EXPECT_EQ(CutterHeadsFromChecks(false, false, {1, 1}), (HeadSelection{1, 1}));
}

struct CompensationRow {
    const char* name;
    double millimetres;
    int units;
};

class CompensationTest : public ::testing::TestWithParam<CompensationRow> {};

// Millimetres are stored at 40 plot units each and truncated toward zero. For example, 0.51 mm
// gives 20.4 and so 20 units, -0.51 mm gives -20, and 0.02 mm gives 0.8 and so 0.
TEST_P(CompensationTest, StoredAsTruncatedPlotUnits) {
    EXPECT_EQ(CompensationUnits(GetParam().millimetres), GetParam().units);
}

const CompensationRow kCompensationRows[] = {
    {"HalfMillimetre", 0.5, 20},     {"FiveMillimetres", 5.0, 200},
    {"FractionTruncated", 0.51, 20}, {"NegativeTruncatedTowardsZero", -0.51, -20},
    {"SmallerThanOneUnit", 0.02, 0}, {"PointSevenIsNotTwentySeven", 0.7, 28},
};
INSTANTIATE_TEST_SUITE_P(Compensation, CompensationTest, ::testing::ValuesIn(kCompensationRows),
                         [](const auto& info) { return std::string(info.param.name); });

// Every unit count from -200 to 200 must come back from its millimetre form unchanged, so opening
// a dialog and confirming it never alters the stored length.
TEST(Compensation, EveryStoredLengthSurvivesShowAndTake) {
    for (int units = -200; units <= 200; ++units) {
        ASSERT_EQ(CompensationUnits(CompensationMillimetres(units)), units);
    }
}

// A pen-0 frame line and a pen-2 cut. The offset tests check that only the cut moves.
CPlotData plotWithFrame() {
    CPlotData plot;
    CMNPolyline frame;
    frame.m_nPenNo = 0;
    frame.m_ptList = {{0, 0}, {4000, 0}};
    CMNPolyline cut;
    cut.m_nPenNo = 2;
    cut.m_ptList = {{1000, 1000}, {2000, 1500}};
    plot.m_List = {frame, cut};
    return plot;
}

TEST(PaperOffsets, OldOffsetsUndoneThenNewOnesAppliedFrameStays) {
    CPlotData plot = plotWithFrame();
    // (10, 0) -> (0, 5): back by (-400, 0), then on by (0, 200).
    MovePlotForPaperOffsets(plot, 10, 0, 0, 5);
    // The offset change is (0 - 10, 5 - 0) mm = (-400, 200) units, so (1000, 1000) becomes (600,
    // 1200).
    EXPECT_EQ(plot.m_List[1].m_ptList[0], (CPoint{600, 1200}));
    EXPECT_EQ(plot.m_List[1].m_ptList[1], (CPoint{1600, 1700}));
    // The pen-0 frame keeps its points.
    EXPECT_EQ(plot.m_List[0].m_ptList[1], (CPoint{4000, 0}));
}

TEST(PaperOffsets, NegativeOffsetsAndUnchangedOffsetsLeaveNetZero) {
    CPlotData plot = plotWithFrame();
    // The old and new offsets are equal, so the move nets to zero even at the ends of the ±10000
    // range.
    MovePlotForPaperOffsets(plot, -10000, 10000, -10000, 10000);
    EXPECT_EQ(plot.m_List[1].m_ptList[0], (CPoint{1000, 1000}));
    MovePlotForPaperOffsets(plot, 0, 0, -3, 2);
    // Going from (0, 0) to (-3, 2) mm moves the cut by (-120, 80) units.
    EXPECT_EQ(plot.m_List[1].m_ptList[0], (CPoint{880, 1080}));
}

TEST(FieldTables, EveryDialogTableIsSoundAndNamesItsRowsOnce) {
    for (const auto table : {PaperFieldRanges(), PrintFieldRanges(), InkjetDeviceFieldRanges(),
                             CutterDeviceFieldRanges(), MultiCutDeviceFieldRanges(), MillingFieldRanges()}) {
        std::set<std::string_view> names;
        for (const FieldRange& row : table) {
            EXPECT_LT(row.low, row.high) << row.name;
            EXPECT_TRUE(names.insert(row.name).second) << row.name << " twice";
        }
    }
    // FieldRow throws std::logic_error when a table has no row of that name; the milling table has
    // no knife angle.
    EXPECT_THROW((void)FieldRow(MillingFieldRanges(), field::kKnifeAngle), std::logic_error);
}

struct TableRow {
    const char* name;
    // Each row names its table through the function that returns it, so rows from different
    // dialogs share one parameter list.
    std::span<const FieldRange> (*table)();
    std::string_view field;
    FieldKind kind;
    double low;
    double high;
};

class FieldTableTest : public ::testing::TestWithParam<TableRow> {};

TEST_P(FieldTableTest, Range) {
    const FieldRange& row = FieldRow(GetParam().table(), GetParam().field);
    EXPECT_EQ(row.kind, GetParam().kind);
    EXPECT_EQ(row.low, GetParam().low);
    EXPECT_EQ(row.high, GetParam().high);
}

using enum FieldKind;
// One field name can carry different ranges in different tables. kGraphWidth, for example, allows
// up to 3030 in the inkjet device table and 2500 in the cutter table.
const TableRow kTableRows[] = {
    {"PaperLength", PaperFieldRanges, field::kPaperLength, Integer, 0, 300000},
    {"PaperOffsetX", PaperFieldRanges, field::kPaperOffsetX, Integer, -10000, 10000},
    {"PageLength", PaperFieldRanges, field::kPageLength, Integer, 0, 2600},
    {"LineWidth", PrintFieldRanges, field::kLineWidth, Integer, 1, 9},
    {"PlotSpace", PrintFieldRanges, field::kMark, Decimal, 5, 1000},
    {"InkjetPrintWidth", InkjetDeviceFieldRanges, field::kGraphWidth, Decimal, 0, 3030},
    {"CutterPrintWidth", CutterDeviceFieldRanges, field::kGraphWidth, Decimal, 0, 2500},
    {"InkjetShift34", InkjetDeviceFieldRanges, field::kShift34, Integer, -20, 20},
    {"InkjetFeed", InkjetDeviceFieldRanges, field::kFeedError, Decimal, -20, 20},
    {"CutterLengthY", CutterDeviceFieldRanges, field::kLengthY, Decimal, 900, 1100},
    {"CutterCornerRadius", CutterDeviceFieldRanges, field::kAngleRadius, Decimal, 0, 5},
    {"LiftAngle", MultiCutDeviceFieldRanges, field::kKnifeAngle, Integer, 0, 180},
    {"MillingCutUp", MillingFieldRanges, field::kCutUp, Decimal, -5, 5},
};
INSTANTIATE_TEST_SUITE_P(Dialogs, FieldTableTest, ::testing::ValuesIn(kTableRows),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantorel
