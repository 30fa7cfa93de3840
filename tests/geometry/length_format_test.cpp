// Guards the ruler length texts: decimal forms with trimmed zeros, inch fractions, signs and unit names.
#include <gtest/gtest.h>

#include <string>

#include "geometry/length_format.h"
#include "geometry_test_support.h"

namespace vantorel {
namespace {

using test::rowName;

// One row: a length in plot units, a unit code, and p, which the rows use as a decimal factor (1
// no places, 10 one, 100 two, 1000 three, 10000 four) or, for inch fractions, as the denominator
// 16; a p such as 50 gives empty text.
struct FormatCase {
    const char* name;
    int value;  // plot units at 40 per millimetre
    int unit;
    int p;
    const char* expected;
};

class FormatLengthTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatLengthTest, GivesTheRulerText) {
    const FormatCase& c = GetParam();
    // Every row runs at 40 units per millimetre, so 1000 units are 25 mm, 1016 units are one inch,
    // and 3302 units are 82.55 mm = 3¼ in, written 3"1/4.
    EXPECT_EQ(FormatLength(c.value, 40, c.unit, c.p), std::string(c.expected));
}

// Worked rows: 3037 units are about 2.99 in, whose nearest sixteenth is 48/16, so the text is 3;
// 1016 + 381 = 1397 units are 1.375 in = 1 6/16, reduced to 1"3/8.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormatLengthTest,
    ::testing::Values(
        FormatCase{"25 mm at two decimals", 1000, kUnitMillimetre, 100, "25"},
        FormatCase{"2.5 cm at one decimal", 1000, kUnitCentimetre, 10, "2.5"},
        FormatCase{"Trailing zero trimmed", 500, kUnitMillimetre, 100, "12.5"},
        FormatCase{"All zeros and the point trimmed", 120, kUnitMillimetre, 1000, "3"},
        FormatCase{"Four decimals", 1, kUnitMillimetre, 10000, "0.025"},
        FormatCase{"No decimals rounds", 1030, kUnitMillimetre, 1, "26"},
        FormatCase{"Whole number without decimals keeps its zeros", 4000, kUnitMillimetre, 1, "100"},
        FormatCase{"Negative centimetres", -1000, kUnitCentimetre, 10, "-2.5"},
        FormatCase{"Cun", 1000, kUnitCun, 100, "0.75"},
        FormatCase{"Decimal inch", 1016, kUnitInchDecimal, 100, "1"},
        FormatCase{"Negative decimal inch", -1524, kUnitInchDecimal, 100, "-1.5"},
        FormatCase{"Unknown precision", 1000, kUnitMillimetre, 50, ""},
        FormatCase{"Inch and a quarter fraction", 3302, kUnitInchFraction, 16, "3\"1/4"},
        FormatCase{"Half inch", 508, kUnitInchFraction, 16, "1/2"},
        FormatCase{"Whole inches", 2032, kUnitInchFraction, 16, "2"},
        FormatCase{"Fraction rounding up to the next inch", 3037, kUnitInchFraction, 16, "3"},
        FormatCase{"Fraction reduced by its divisor", 1016 + 381, kUnitInchFraction, 16, "1\"3/8"},
        FormatCase{"Zero inches", 0, kUnitInchFraction, 16, "0"},
        FormatCase{"Negative fraction", -3302, kUnitInchFraction, 16, "-3\"1/4"},
        FormatCase{"Unit code above 4", 1000, 5, 100, ""},
        FormatCase{"Negative unit code", 1000, -1, 100, ""}),
    rowName);

// With zero units per millimetre, both the fraction path and the decimal path give empty text.
TEST(FormatLength, NoTextWithoutUnitsPerMillimetre) {
    EXPECT_EQ(FormatLength(1000, 0, kUnitInchFraction, 16), "");
    EXPECT_EQ(FormatLength(1000, 0, kUnitMillimetre, 100), "");
}

// Both inch forms share one name, and unit codes outside the named ones give empty text.
TEST(LengthUnitName, NamesEachUnit) {
    EXPECT_EQ(LengthUnitName(kUnitInchFraction), "in.");
    EXPECT_EQ(LengthUnitName(kUnitInchDecimal), "in.");
    EXPECT_EQ(LengthUnitName(kUnitCentimetre), "cm");
    EXPECT_EQ(LengthUnitName(kUnitMillimetre), "mm");
    EXPECT_EQ(LengthUnitName(kUnitCun), "寸");
    EXPECT_EQ(LengthUnitName(5), "");
    EXPECT_EQ(LengthUnitName(-1), "");
}

}  // namespace
}  // namespace vantorel
