// Guards the wire form of swath data: the (count, value) run code and the transfer
// layout of a raster.

#include <gtest/gtest.h>

#include <random>

#include "link/swath_code.h"
#include "link_test_support.h"

namespace vantorel {
namespace {

struct RunRow {
    const char* name;
    Bytes data;
    Bytes coded;
};

Bytes Repeat(std::size_t n, std::uint8_t v) {
    return Bytes(n, v);
}

// 4800 zero bytes code as 18 full pairs of 255, which is 4590 bytes, plus a pair of 210 for the
// remaining 210 bytes.
Bytes AllWhiteSwathCode() {
    Bytes out;
    for (int i = 0; i < 18; ++i) {
        out.insert(out.end(), {255, 0});
    }
    out.insert(out.end(), {210, 0});
    return out;
}

class RunCode : public ::testing::TestWithParam<RunRow> {};

// Each row is checked both ways: the data must code to exactly these pairs, and the pairs must
// decode back to the data.
TEST_P(RunCode, CodesMaximalRunsCutAt255) {
    EXPECT_EQ(EncodeRuns(GetParam().data), GetParam().coded) << test::Hex(EncodeRuns(GetParam().data));
    EXPECT_EQ(DecodeRuns(GetParam().coded), GetParam().data);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, RunCode,
    ::testing::Values(RunRow{"Empty", {}, {}},
                      // A full white swath with B = 2: 4800 bytes.
                      RunRow{"AllWhiteSwathOfBand2", Repeat(4800, 0), AllWhiteSwathCode()},
                      RunRow{"Exactly255", Repeat(255, 7), {255, 7}},
                      RunRow{"256SplitsIntoTwoPairs", Repeat(256, 7), {255, 7, 1, 7}},
                      RunRow{"510IsTwoFullPairs", Repeat(510, 0xFF), {255, 0xFF, 255, 0xFF}},
                      RunRow{"AlternatingBytes", {1, 2, 1}, {1, 1, 1, 2, 1, 1}},
                      RunRow{"RunThenSingle", {5, 5, 5, 7}, {3, 5, 1, 7}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RunCode, RandomDataSurviveARoundTripWithoutZeroCounts) {
    std::mt19937 rng(42);
    for (int round = 0; round < 50; ++round) {
        // The length runs from 0 to 2999 bytes, so empty data is also covered.
        Bytes data(rng() % 3000);
        for (auto& b : data) {
            b = static_cast<std::uint8_t>(rng() % 3 == 0 ? rng() : 0);  // long runs of 0 between others
        }
        const Bytes coded = EncodeRuns(data);
        // Even indices hold the counts, and none may be 0.
        for (std::size_t i = 0; i < coded.size(); i += 2) {
            ASSERT_NE(coded[i], 0);
        }
        ASSERT_EQ(DecodeRuns(coded), data);
    }
}

TEST(RunCode, DecodeRefusesOddLengthAndZeroCount) {
    // An odd length leaves a count without a value, and a count of 0 in the second pair is also
    // refused.
    EXPECT_EQ(DecodeRuns(Bytes{3, 1, 2}), std::nullopt);
    EXPECT_EQ(DecodeRuns(Bytes{3, 1, 0, 2}), std::nullopt);
}

TEST(BitReverse, SwapsBitOrder) {
    EXPECT_EQ(BitReverse(0x80), 0x01);
    EXPECT_EQ(BitReverse(0x01), 0x80);
    EXPECT_EQ(BitReverse(0xC0), 0x03);
    // 0x12 is 00010010, which reversed is 01001000, or 0x48.
    EXPECT_EQ(BitReverse(0x12), 0x48);
}

TEST(TransferLayout, BottomRowComesFirstAndLeftmostDotInTheLowBit) {
    // Two column groups (4 bytes a row), 3 rows, 6 bytes per raster row.
    constexpr std::size_t kRowBytes = 6;
    Bytes raster(3 * kRowBytes, 0);
    raster[0] = 0x80;                  // row 0, dot 0
    raster[2 * kRowBytes + 1] = 0x01;  // row 2, dot 15
    raster[1 * kRowBytes + 2] = 0x40;  // row 1, dot 17 (group 1)
    // In the trace, row 2 dot 15 (0x01 in byte 1) becomes 0x80 in group 0's first row. Row 1 dot
    // 17 (0x40 in byte 2) becomes 0x02 in group 1's second row. Row 0 dot 0 (0x80) becomes 0x01 in
    // group 0's last row.
    const Bytes layout = BuildTransferLayout(raster, kRowBytes, 3, 2);
    const Bytes expected{// group 0: rows 2, 1, 0
                         0x00, 0x80, 0x00, 0x00, 0x01, 0x00,
                         // group 1: rows 2, 1, 0
                         0x00, 0x00, 0x02, 0x00, 0x00, 0x00};
    EXPECT_EQ(layout, expected) << test::Hex(layout);
}

}  // namespace
}  // namespace vantorel
