// Guards the ink accounting: what a swath costs each head in use, and the remaining ink in percent.

#include "output/ink.h"

#include <gtest/gtest.h>

#include <bit>
#include <random>
#include <vector>

namespace vantorel {
namespace {

// One row of the debit table: the dots set in the raster, the line width, the heads in use as
// first head index and head count (as the row names read them, {1, 2} is heads 2 and 3), and the
// ink each of the four boxes should lose.
struct DebitCase {
    const char* name;
    int dots;  ///< 1 bits in the raster
    int lineWidth;
    InkHeads heads;
    std::array<std::int64_t, 4> loss;
};

// Lets gtest print a failing row by its name instead of dumping the struct's bytes.
void PrintTo(const DebitCase& c, std::ostream* os) {
    *os << c.name;
}

class InkDebit : public ::testing::TestWithParam<DebitCase> {};

/// A raster with `dots` 1 bits spread over several bytes.
std::vector<std::uint8_t> RasterWithDots(int dots) {
    std::vector<std::uint8_t> raster(64, 0);
    for (int i = 0; i < dots; ++i) {
        // Dot i sets bit i mod 8 of byte i*5 mod 64. Since 5 and 64 share no factor, the first 64
        // dots land in 64 different bytes, so no dot sets a bit already set and the count stays
        // exact. For example, dot 13 sets bit 5 of byte 1. From 64 dots on, dot i+64 would repeat
        // dot i.
        raster[static_cast<std::size_t>(i * 5 % 64)] |= static_cast<std::uint8_t>(1u << (i % 8));
    }
    return raster;
}

TEST_P(InkDebit, ChargesTheHeadsInUse) {
    const DebitCase& c = GetParam();
    // Every box starts full, so full minus what is left is each box's loss.
    const std::array<std::int64_t, 4> full{kInkBoxFull, kInkBoxFull, kInkBoxFull, kInkBoxFull};
    InkCounters ink(full);
    const std::vector<std::uint8_t> raster = RasterWithDots(c.dots);
    // Guards the helper: the debit expectations only mean something if the raster really holds
    // c.dots set bits.
    ASSERT_EQ(CountInkDots(raster), c.dots);
    // DebitInk returns dots times line width, not the ink taken from the boxes.
    EXPECT_EQ(DebitInk(raster, c.lineWidth, c.heads, ink), std::int64_t{c.dots} * c.lineWidth);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(full[i] - ink[i], c.loss[i]) << "box " << i;
    }
}

// In these rows a swath costs dots × width × 28, split evenly over the heads, and the first (dots
// mod heads) heads lose one more. For example, 11 dots on four heads cost 308; 308 div 4 = 77, and
// the first 11 mod 4 = 3 heads lose 78. A head range that reaches past the fourth box, or one with
// no heads, charges no box at all.
INSTANTIATE_TEST_SUITE_P(Rows, InkDebit,
                         ::testing::Values(
                             // D = 5: heads 2 and 3 lose 140 div 2 = 70 each, then head 2 one more (5 mod 2).
                             DebitCase{"TwoHeadsFromTheSecond", 5, 1, {1, 2}, {0, 71, 70, 0}},
                             DebitCase{"LineWidthMultipliesTheDots", 5, 3, {0, 1}, {420, 0, 0, 0}},
                             // D = 7: 196 div 3 = 65 each, and the first 7 mod 3 = 1 head one more.
                             DebitCase{"ThreeHeads", 7, 1, {1, 3}, {0, 66, 65, 65}},
                             DebitCase{"FourHeadsRemainderOnTheFirstThree", 11, 1, {0, 4}, {78, 78, 78, 77}},
                             DebitCase{"WhiteSwathCostsNothing", 0, 2, {0, 4}, {0, 0, 0, 0}},
                             DebitCase{"HeadsNotReadYet", 5, 1, {0, 0}, {0, 0, 0, 0}},
                             DebitCase{"HeadsBeyondTheFourth", 5, 1, {3, 2}, {0, 0, 0, 0}}),
                         [](const ::testing::TestParamInfo<DebitCase>& info) {
                             return std::string(info.param.name);
                         });

// 10^8 dots at width 9 cost 10^8 × 9 × 28 = 25,200,000,000 units, far beyond a 32-bit int, so the
// count and the debit must be carried in 64 bits.
TEST(InkDebit, CountsInSixtyFourBitsPastTheIntRange) {
    InkCounters ink({kInkBoxFull, 0, 0, 0});
    // 12,500,000 bytes of 0xFF hold exactly 10^8 set bits.
    const std::vector<std::uint8_t> black(100000000 / 8, 0xFF);  // 10^8 dots
    DebitInk(black, 9, {0, 1}, ink);
    EXPECT_EQ(ink[0], kInkBoxFull - std::int64_t{100000000} * 9 * 28);
}

TEST(InkDots, CountEverySetBitWhateverTheLengthAndPattern) {
    // A fixed seed keeps the bytes the same on every run.
    std::mt19937 rng(11);
    // Every length from 0 to 69 bytes, the empty raster included.
    for (std::size_t size = 0; size < 70; ++size) {
        std::vector<std::uint8_t> raster(size);
        std::int64_t expected = 0;
        for (std::uint8_t& b : raster) {
            // The two rng() calls are unsequenced, but the expectation is taken from the stored
            // byte, so their order cannot matter.
            b = static_cast<std::uint8_t>(rng() >> (rng() % 8));  // sparse and dense bytes
            expected += std::popcount(b);
        }
        EXPECT_EQ(CountInkDots(raster), expected) << size << " bytes";
    }
}

struct PercentCase {
    const char* name;
    std::int64_t counter;
    int percent;
};

void PrintTo(const PercentCase& c, std::ostream* os) {
    *os << c.name;
}

class InkPercents : public ::testing::TestWithParam<PercentCase> {};

// Percents are truncated to whole numbers: 639999999 gives 0 and 640000000 gives 1. A negative
// counter gives 0, and a counter far above a full box gives the largest int rather than wrapping.
TEST_P(InkPercents, AreWholePercentOfAFullBox) {
    EXPECT_EQ(InkPercent(GetParam().counter), GetParam().percent);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, InkPercents,
    ::testing::Values(PercentCase{"FullBox", kInkBoxFull, 100}, PercentCase{"Half", kInkBoxFull / 2, 50},
                      PercentCase{"JustBelowOnePercent", 639999999, 0},
                      PercentCase{"OnePercent", 640000000, 1}, PercentCase{"Empty", 0, 0},
                      PercentCase{"Overdrawn", -5000000000, 0},
                      PercentCase{"FarBeyondAFullBox", INT64_MAX, 2147483647}),
    [](const ::testing::TestParamInfo<PercentCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantorel
