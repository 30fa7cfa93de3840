// Guards the dialogs' numeric fields: what text each kind accepts, the bounds, and that the first bad field
// of a dialog is the one reported with its message and bounds.
#include "edit/field_check.h"

#include <gtest/gtest.h>

#include <array>
#include <stdexcept>
#include <string>

#include "util/string_table.h"

namespace vantorel {
namespace {

// Each range is a name, a kind and inclusive low and high bounds. Decimal bounds may be
// fractional, as with the radius high bound of 3.0.
constexpr FieldRange kWidth{"width", FieldKind::Integer, 0, 5000};
constexpr FieldRange kOffset{"offset", FieldKind::Integer, -10000, 10000};
constexpr FieldRange kLineWidth{"lineWidth", FieldKind::Integer, 1, 9};
constexpr FieldRange kBidir{"bidir", FieldKind::Decimal, -6, 6};
constexpr FieldRange kRadius{"radius", FieldKind::Decimal, 0, 3.0};
constexpr FieldRange kLength{"length", FieldKind::Decimal, 900, 1100};

// One parameter row: the text typed, the message expected (0 when accepted) and the value read
// when accepted.
struct FieldRow {
    const char* name;
    FieldRange range;
    std::string text;
    int messageId;  // 0 = accepted
    double value;   // when accepted
};

class CheckFieldTest : public ::testing::TestWithParam<FieldRow> {};

TEST_P(CheckFieldTest, AcceptsOrNamesTheMessage) {
    const FieldRow& row = GetParam();
    const FieldCheck check = CheckField(row.range, row.text);
    // The text is printed with a failure, so an empty or blank-only input can be told apart in the
    // log.
    EXPECT_EQ(check.messageId, row.messageId) << "text \"" << row.text << "\"";
    if (row.messageId == 0) {
        EXPECT_DOUBLE_EQ(check.value, row.value);
    }
}

// Integers longer than 64 bits get the range message, not the not-an-integer one. Decimals accept
// a comma in place of the point. An exponent that overflows is out of range, while one that
// underflows is read as zero. Words such as inf and nan are refused as not numbers.
const FieldRow kFieldRows[] = {
    // Integers: bounds are inclusive.
    {"IntegerLowBound", kWidth, "0", 0, 0},
    {"IntegerHighBound", kWidth, "5000", 0, 5000},
    {"IntegerAboveHigh", kWidth, "5001", kMsgIntegerRange, 0},
    {"IntegerBelowLow", kWidth, "-1", kMsgIntegerRange, 0},
    {"LineWidthTenRefused", kLineWidth, "10", kMsgIntegerRange, 0},
    {"LineWidthZeroRefused", kLineWidth, "0", kMsgIntegerRange, 0},
    {"NegativeOffsetBound", kOffset, "-10000", 0, -10000},
    {"PlusSign", kOffset, "+25", 0, 25},
    {"LeadingZeros", kWidth, "0042", 0, 42},
    {"BlanksAround", kWidth, "  12\t", 0, 12},
    {"IntegerTooLongForSixtyFourBits", kWidth, "123456789012345678901234567890", kMsgIntegerRange, 0},
    {"IntegerNegativeTooLong", kOffset, "-99999999999999999999", kMsgIntegerRange, 0},
    // Integers: not a number.
    {"IntegerEmpty", kWidth, "", kMsgNotInteger, 0},
    {"IntegerBlanksOnly", kWidth, "   ", kMsgNotInteger, 0},
    {"IntegerWithFraction", kWidth, "1.5", kMsgNotInteger, 0},
    {"IntegerWithComma", kWidth, "1,000", kMsgNotInteger, 0},
    {"IntegerLetters", kWidth, "abc", kMsgNotInteger, 0},
    {"IntegerTrailingText", kWidth, "12mm", kMsgNotInteger, 0},
    {"IntegerSignOnly", kOffset, "-", kMsgNotInteger, 0},
    {"IntegerTwoSigns", kOffset, "--5", kMsgNotInteger, 0},
    {"IntegerInnerBlank", kWidth, "1 2", kMsgNotInteger, 0},
    {"IntegerHex", kWidth, "0x10", kMsgNotInteger, 0},
    {"IntegerExponent", kWidth, "1e3", kMsgNotInteger, 0},
    // Decimals.
    {"DecimalPoint", kBidir, "-2.5", 0, -2.5},
    {"DecimalComma", kBidir, "-2,5", 0, -2.5},
    {"DecimalWithoutLeadingDigit", kRadius, ".5", 0, 0.5},
    {"DecimalWithoutTrailingDigit", kRadius, "2.", 0, 2.0},
    {"DecimalWholeNumber", kLength, "1000", 0, 1000},
    {"DecimalExponent", kLength, "9.5e2", 0, 950},
    {"DecimalHighBound", kRadius, "3.0", 0, 3.0},
    {"DecimalJustAboveHigh", kRadius, "3.0001", kMsgNumberRange, 0},
    {"DecimalBelowLow", kBidir, "-6.01", kMsgNumberRange, 0},
    {"DecimalHugeExponent", kLength, "1e400", kMsgNumberRange, 0},
    {"DecimalTinyExponentIsZero", kRadius, "1e-400", 0, 0.0},
    {"DecimalEmpty", kBidir, "", kMsgNotNumber, 0},
    {"DecimalPointOnly", kBidir, ".", kMsgNotNumber, 0},
    {"DecimalTwoPoints", kBidir, "1.2.3", kMsgNotNumber, 0},
    {"DecimalPointAndComma", kLength, "1,000.5", kMsgNotNumber, 0},
    {"DecimalTwoCommas", kLength, "1,0,0", kMsgNotNumber, 0},
    {"DecimalInfinity", kLength, "inf", kMsgNotNumber, 0},
    {"DecimalNaN", kLength, "nan", kMsgNotNumber, 0},
    {"DecimalExponentWithoutDigits", kLength, "1e", kMsgNotNumber, 0},
    {"DecimalTrailingUnit", kRadius, "0.5mm", kMsgNotNumber, 0},
};

// Each instance is named after its row, so a failure names the case.
INSTANTIATE_TEST_SUITE_P(Fields, CheckFieldTest, ::testing::ValuesIn(kFieldRows),
                         [](const auto& info) { return std::string(info.param.name); });

// A dialog's table in the order its fields are checked.
constexpr std::array<FieldRange, 4> kDialog{{
    {"g_nPaperWidth", FieldKind::Integer, 0, 5000},
    {"g_nPaperOffsetX", FieldKind::Integer, -10000, 10000},
    {"bidir", FieldKind::Decimal, -6, 6},
    {"g_nLineWidth", FieldKind::Integer, 1, 9},
}};

// When ok is false, failIndex and messageId give the field expected to be reported.
struct ListRow {
    const char* name;
    std::array<std::string, 4> texts;
    bool ok;
    std::size_t failIndex;
    int messageId;
};

class CheckFieldsTest : public ::testing::TestWithParam<ListRow> {};

TEST_P(CheckFieldsTest, FirstFailingFieldWins) {
    const ListRow& row = GetParam();
    const FieldsCheck check = CheckFields(kDialog, row.texts);
    ASSERT_EQ(check.ok(), row.ok);
    if (row.ok) {
        ASSERT_EQ(check.values.size(), kDialog.size());
        // The third text in the passing row is "-1,25": the comma is read as a decimal point,
        // giving −1.25.
        EXPECT_DOUBLE_EQ(check.values[2], -1.25);
        return;
    }
    // A failed check returns no values at all, not even those of the fields before the failure.
    EXPECT_TRUE(check.values.empty()) << "nothing may be taken from a failed check";
    EXPECT_EQ(check.failure->index, row.failIndex);
    EXPECT_EQ(check.failure->messageId, row.messageId);
}

// Fields are checked in table order and checking stops at the first failure. In the row {"100",
// "20000", "1", "x"}, index 1 is out of range and is reported, although index 3 is not a number.
const ListRow kListRows[] = {
    {"AllGood", {"100", "-5", "-1,25", "3"}, true, 0, 0},
    {"OnlyLastBad", {"100", "-5", "-1.25", "10"}, false, 3, kMsgIntegerRange},
    {"SecondOutOfRangeBeforeFourthNotANumber", {"100", "20000", "1", "x"}, false, 1, kMsgIntegerRange},
    {"FirstNotANumberBeforeLaterOutOfRange", {"wide", "20000", "9", "0"}, false, 0, kMsgNotInteger},
    {"DecimalNotANumberInTheMiddle", {"1", "2", "one", "0"}, false, 2, kMsgNotNumber},
};

INSTANTIATE_TEST_SUITE_P(Dialog, CheckFieldsTest, ::testing::ValuesIn(kListRows),
                         [](const auto& info) { return std::string(info.param.name); });

// Giving two texts for a four-field table throws instead of reading past the end.
TEST(CheckFields, OneTextPerFieldIsRequired) {
    const std::array<std::string, 2> tooFew{"1", "2"};
    EXPECT_THROW((void)CheckFields(kDialog, tooFew), std::invalid_argument);
}

TEST(FieldFormat, BoundsAndNumbersReadAsTheUserTypesThem) {
    EXPECT_EQ(FormatFieldBound(-6), "-6");
    EXPECT_EQ(FormatFieldBound(3030), "3030");
    EXPECT_EQ(FormatFieldBound(300000), "300000");
    EXPECT_EQ(FormatFieldBound(0.5), "0.5");
    // Negative zero is shown as "0". The sum 0.1 + 0.2 is shown as "0.3", so binary rounding error
    // does not reach the field.
    EXPECT_EQ(FormatFieldNumber(-0.0), "0");
    EXPECT_EQ(FormatFieldNumber(999.8), "999.8");
    EXPECT_EQ(FormatFieldNumber(0.1 + 0.2), "0.3");
    EXPECT_EQ(FormatFieldNumber(1600.0), "1600");
    // What a field shows is read back as the same number.
    for (double v : {-19.875, 1000.125, 1e-7, 2599.5}) {
        // Round trip: each shown text is read back by CheckField as the same double.
        EXPECT_DOUBLE_EQ(CheckField({"v", FieldKind::Decimal, -1e9, 1e9}, FormatFieldNumber(v)).value, v);
    }
}

TEST(FieldMessage, BoundsFilledInBothLanguages) {
    // The interface language is global, so it is saved here and restored at the end to keep other
    // tests unaffected.
    const Language before = InterfaceLanguage();
    SetInterfaceLanguage(Language::English);
    EXPECT_EQ(FieldMessageText(kOffset, kMsgIntegerRange),
              "Please enter an integer between -10000 and 10000.");
    // The high bound 3.0 is filled in as "3", the same text FormatFieldBound gives.
    EXPECT_EQ(FieldMessageText(kRadius, kMsgNumberRange), "Please enter a number between 0 and 3.");
    EXPECT_EQ(FieldMessageText(kRadius, kMsgNotNumber), "Please enter a number.");
    SetInterfaceLanguage(Language::Chinese);
    EXPECT_EQ(FieldMessageText(kBidir, kMsgNumberRange), "请输入一个 -6 至 6 之间的数字。");
    EXPECT_EQ(FieldMessageText(kWidth, kMsgNotInteger), "请输入一个整数。");
    SetInterfaceLanguage(before);
}

TEST(FindField, ByName) {
    ASSERT_NE(FindField(kDialog, "bidir"), nullptr);
    // FindField looks a range up by its name and returns null when no field has that name.
    EXPECT_EQ(FindField(kDialog, "bidir")->high, 6);
    EXPECT_EQ(FindField(kDialog, "missing"), nullptr);
}

}  // namespace
}  // namespace vantorel
