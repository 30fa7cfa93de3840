// Guards the byte scanner of the HPGL reader: numbers, line breaks, separators, skipping.
#include "plot/hpgl_scanner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <random>
#include <string>

namespace vantorel {
namespace {

// Each case gives one input text for ReadDouble or ReadInt, whether a number should be read, its
// value, and where the scanner stands afterwards.
struct NumberCase {
    const char* name;
    std::string text;
    bool ok;
    double value;     // expected value when ok
    size_t posAfter;  // where the scanner stands afterwards
};

void PrintTo(const NumberCase& c, std::ostream* os) {
    *os << c.name;
}

class ReadDoubleTest : public testing::TestWithParam<NumberCase> {};

TEST_P(ReadDoubleTest, ReadsLikeTheCLibraryAndStopsAtTheFirstForeignByte) {
    const NumberCase& c = GetParam();
    HpglScanner s(c.text);
    // The sentinel shows whether a failed read wrote to v.
    double v = -12345.0;
    EXPECT_EQ(s.ReadDouble(v), c.ok);
    if (c.ok) {
        // Infinities need exact equality, so the ULP-based EXPECT_DOUBLE_EQ is kept for finite
        // values only.
        if (std::isinf(c.value)) {
            EXPECT_EQ(v, c.value);
        } else {
            EXPECT_DOUBLE_EQ(v, c.value);
        }
    } else {
        EXPECT_EQ(v, -12345.0) << "a failed read leaves the target alone";
    }
    EXPECT_EQ(s.pos(), c.posAfter);
}

// Worked positions: "10\r\n0," reads 100 and stands at 5, past the CR LF and before the comma.
// "1.2.3;" yields 1.2 yet stands at 5, on the ';'. "1e5" stops at 1 because the exponent is
// foreign. 400 nines overflow to infinity instead of failing. "-;", ".;", '+' and a leading space
// all fail and leave the position at 0.
INSTANTIATE_TEST_SUITE_P(
    Numbers, ReadDoubleTest,
    testing::Values(NumberCase{"Integer", "100,", true, 100.0, 3},
                    NumberCase{"Negative", "-25;", true, -25.0, 3},
                    NumberCase{"Decimal", "12.75,", true, 12.75, 5},
                    NumberCase{"LeadingDot", ".5;", true, 0.5, 2},
                    NumberCase{"TrailingDot", "7.;", true, 7.0, 2},
                    NumberCase{"CrLfInsideTheNumber", "10\r\n0,5", true, 100.0, 5},
                    NumberCase{"LineBreakBeforeTheNumber", "\n42;", true, 42.0, 3},
                    NumberCase{"EndsWithTheData", "123", true, 123.0, 3},
                    NumberCase{"SecondDotEndsTheValue", "1.2.3;", true, 1.2, 5},
                    NumberCase{"LongDigitStringUsesTheLibrary", "12345678901234567890.5;", true,
                               12345678901234567890.5, 22},
                    NumberCase{"ManyFractionDigits", "0.000000000000000000000000125;", true, 1.25e-25, 29},
                    NumberCase{"OverflowIsInfinite", std::string(400, '9') + ";", true,
                               std::numeric_limits<double>::infinity(), 400},
                    NumberCase{"NegativeOverflow", "-" + std::string(400, '9') + ";", true,
                               -std::numeric_limits<double>::infinity(), 401},
                    NumberCase{"UnderflowIsZero", "0." + std::string(400, '0') + "1;", true, 0.0, 403},
                    NumberCase{"PlusSignDoesNotRead", "+10", false, 0, 0},
                    NumberCase{"SpaceDoesNotRead", " 10", false, 0, 0},
                    NumberCase{"LoneMinusConsumesNothing", "-;", false, 0, 0},
                    NumberCase{"LoneDotConsumesNothing", ".;", false, 0, 0},
                    NumberCase{"ExponentIsNotPartOfTheNumber", "1e5", true, 1.0, 1},
                    NumberCase{"EmptyData", "", false, 0, 0}),
    [](const testing::TestParamInfo<NumberCase>& info) { return std::string(info.param.name); });

class ReadIntTest : public testing::TestWithParam<NumberCase> {};

TEST_P(ReadIntTest, ReadsDigitsOnly) {
    const NumberCase& c = GetParam();
    HpglScanner s(c.text);
    int v = -777;
    EXPECT_EQ(s.ReadInt(v), c.ok);
    EXPECT_EQ(v, c.ok ? static_cast<int>(c.value) : -777);
    EXPECT_EQ(s.pos(), c.posAfter);
}

// "4.5" reads 4 and stops on the dot at 1. "1\n2" reads 12 across the line break. Twenty nines
// clamp to INT_MAX, or to INT_MIN with a minus, and the position still moves past every digit.
INSTANTIATE_TEST_SUITE_P(
    Numbers, ReadIntTest,
    testing::Values(
        NumberCase{"Integer", "42;", true, 42, 2}, NumberCase{"Negative", "-3,", true, -3, 2},
        NumberCase{"DotEndsTheNumber", "4.5", true, 4, 1}, NumberCase{"LineBreakInside", "1\n2", true, 12, 3},
        NumberCase{"SaturatesHigh", "99999999999999999999;", true, std::numeric_limits<int>::max(), 20},
        NumberCase{"SaturatesLow", "-99999999999999999999;", true, std::numeric_limits<int>::min(), 21},
        NumberCase{"NoDigits", ";", false, 0, 0}, NumberCase{"MinusWithoutDigits", "-x", false, 0, 0}),
    [](const testing::TestParamInfo<NumberCase>& info) { return std::string(info.param.name); });

// Short numbers take a fast path; a line break inside a number forces the general
// one. Both must give what the library conversion gives for the text.
TEST(HpglScanner, FastAndGeneralNumberPathsAgree) {
    // A fixed seed keeps the 2000 random texts the same on every run.
    std::mt19937 rng(7);
    for (int i = 0; i < 2000; ++i) {
        // About one text in four is negative.
        std::string text = rng() % 4 == 0 ? "-" : "";
        const int intDigits = static_cast<int>(rng() % 9);
        const int fracDigits = static_cast<int>(rng() % 9);
        for (int k = 0; k < intDigits; ++k) {
            text += static_cast<char>('0' + rng() % 10);
        }
        // A dot is added when fraction digits follow or when there are no integer digits, so the
        // text is never empty or a lone minus.
        if (fracDigits > 0 || intDigits == 0) {
            text += '.';
        }
        // With no integer digits, at least one fraction digit is written, giving e.g. ".7" rather
        // than ".".
        for (int k = 0; k < std::max(fracDigits, intDigits == 0 ? 1 : 0); ++k) {
            text += static_cast<char>('0' + rng() % 10);
        }
        double expected = 0.0;
        // The sign is removed before from_chars and applied afterwards. The fixed format keeps an
        // exponent out of the reference conversion.
        const char* first = text.data() + (text[0] == '-' ? 1 : 0);
        std::from_chars(first, text.data() + text.size(), expected, std::chars_format::fixed);
        if (text[0] == '-') {
            expected = -expected;
        }
        double fast = 0.0;
        // The trailing comma ends the number, so the position must equal the text length.
        const std::string plainData = text + ",";
        HpglScanner plain(plainData);
        ASSERT_TRUE(plain.ReadDouble(fast)) << text;
        EXPECT_EQ(fast, expected) << text;
        EXPECT_EQ(plain.pos(), text.size()) << text;

        std::string broken = text;
        // The CR LF goes just past the middle. For a one-digit text such as "5" that is the end,
        // giving "5\r\n," and an expected position of 3.
        broken.insert(broken.size() / 2 + 1, "\r\n");
        double general = 0.0;
        const std::string splitData = broken + ",";
        HpglScanner split(splitData);
        ASSERT_TRUE(split.ReadDouble(general)) << text;
        EXPECT_EQ(general, expected) << text;
        EXPECT_EQ(split.pos(), broken.size()) << text;
    }
}

TEST(HpglScanner, SkipCommaConsumesOnlyAComma) {
    // The line break is skipped and the comma consumed. The second call meets ';' and leaves the
    // position at 3.
    HpglScanner s("\r\n,;");
    EXPECT_TRUE(s.SkipComma());
    EXPECT_FALSE(s.SkipComma());
    EXPECT_EQ(s.pos(), 3u) << "the ; is put back";
    HpglScanner empty("");
    EXPECT_FALSE(empty.SkipComma());
}

TEST(HpglScanner, ReadUntilGivesTheRawTextBeforeTheTerminator) {
    HpglScanner s("AB\r\nC\x03rest");
    std::string_view text;
    ASSERT_TRUE(s.ReadUntil('\x03', &text));
    // ReadUntil keeps the raw text with its CR LF and steps past the terminator, to 6.
    EXPECT_EQ(text, "AB\r\nC");
    EXPECT_EQ(s.pos(), 6u);
    // With no second terminator the call fails and the scanner is left at the end.
    EXPECT_FALSE(s.ReadUntil('\x03', &text));
    EXPECT_TRUE(s.atEnd());
}

TEST(HpglScanner, SkipInstructionStopsBeforeTheNextLetter) {
    HpglScanner s("100,200;\r\nPD");
    s.SkipInstruction();
    // The parameters, the ';' and the CR LF are skipped, and the scan stops at 10 on the 'P'.
    EXPECT_EQ(s.pos(), 10u);
    char c;
    ASSERT_TRUE(s.GetChar(c));
    EXPECT_EQ(c, 'P');
    HpglScanner noLetter("12;;");
    noLetter.SkipInstruction();
    // Without a letter, the skip runs to the end of the data.
    EXPECT_TRUE(noLetter.atEnd());
}

TEST(HpglScanner, ParameterCommaSearchNeverEntersTheNextInstruction) {
    HpglScanner s(" .5,1;PU0,0");
    // The leading space and ".5" are passed over, and the comma at 3 is consumed, leaving the
    // position at 4.
    EXPECT_TRUE(s.SkipToParameterComma());
    EXPECT_EQ(s.pos(), 4u);
    EXPECT_FALSE(s.SkipToParameterComma()) << "stops at ;";
    EXPECT_EQ(s.pos(), 5u);
    HpglScanner letter("0PU1,2");
    // A letter ends the search at 1 without being consumed.
    EXPECT_FALSE(letter.SkipToParameterComma());
    EXPECT_EQ(letter.pos(), 1u);
}

}  // namespace
}  // namespace vantorel
