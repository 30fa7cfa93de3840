// Guards that a coded swath decodes back to the raster it was coded from, that bad codes are refused with
// their reason, and that swaths join along x.

#include <gtest/gtest.h>

#include <random>

#include "link/swath_code.h"
#include "link/swath_decode.h"
#include "link/test_prints.h"

namespace vantorel {
namespace {

// A raster of `rows` rows of 300 bytes (a full swath's row), random but repeatable,
// with long white stretches so that the run code has runs to code.
Bytes RandomRaster(std::size_t rows, unsigned seed) {
    std::mt19937 rng(seed);
    Bytes raster(rows * 300);
    for (auto& b : raster) {
        b = (rng() % 4 == 0) ? static_cast<std::uint8_t>(rng()) : 0;
    }
    return raster;
}

struct RoundTripRow {
    const char* name;
    std::uint32_t bandBytes;
    std::size_t groups;
};

class SwathRoundTrip : public ::testing::TestWithParam<RoundTripRow> {};

TEST_P(SwathRoundTrip, DecodesToTheRasterItWasCodedFrom) {
    const RoundTripRow& row = GetParam();
    const std::size_t rows = 8 * std::size_t{row.bandBytes};
    const Bytes raster = RandomRaster(rows, row.bandBytes * 1000 + static_cast<unsigned>(row.groups));
    const Bytes coded = EncodeRuns(BuildTransferLayout(raster, 300, rows, row.groups));

    const DecodedSwath swath = DecodeSwath(coded, row.bandBytes, SIZE_MAX);

    ASSERT_EQ(swath.error, SwathDecodeError::None);
    EXPECT_EQ(swath.groups, row.groups);
    ASSERT_EQ(swath.raster.rows, rows);
    ASSERT_EQ(swath.raster.rowBytes, 2 * row.groups);
    for (std::size_t r = 0; r < rows; ++r) {
        const Bytes expected(raster.begin() + static_cast<std::ptrdiff_t>(r * 300),
                             raster.begin() + static_cast<std::ptrdiff_t>(r * 300 + 2 * row.groups));
        const Bytes got(
            swath.raster.bits.begin() + static_cast<std::ptrdiff_t>(r * swath.raster.rowBytes),
            swath.raster.bits.begin() + static_cast<std::ptrdiff_t>((r + 1) * swath.raster.rowBytes));
        ASSERT_EQ(got, expected) << "row " << r;
    }
}

INSTANTIATE_TEST_SUITE_P(Swaths, SwathRoundTrip,
                         ::testing::Values(RoundTripRow{"OneGroupOneBandByte", 1, 1},
                                           RoundTripRow{"FullSwathOfTwoBandBytes", 2, 150},
                                           RoundTripRow{"LastSwathOfAWideBand", 50, 3},
                                           RoundTripRow{"FullSwathOverTwoAndAHalfRowBlocks", 20, 150},
                                           RoundTripRow{"NoColumns", 50, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SwathDecode, DotInTheTopLeftCornerComesLastInItsGroupAndDecodesBack) {
    Bytes raster(8 * 2, 0);  // B = 1: 8 rows of 2 bytes, one column group
    raster[0] = 0x80;        // row 0, column 0
    const Bytes layout = BuildTransferLayout(raster, 2, 8, 1);
    ASSERT_EQ(layout.size(), 16u);
    EXPECT_EQ(layout[14], 0x01);
    EXPECT_EQ(layout[15], 0x00);

    const DecodedSwath swath = DecodeSwath(EncodeRuns(layout), 1, SIZE_MAX);
    ASSERT_EQ(swath.error, SwathDecodeError::None);
    EXPECT_TRUE(swath.raster.ink(0, 0));
    EXPECT_FALSE(swath.raster.ink(1, 0));
    EXPECT_FALSE(swath.raster.ink(0, 1));
}

struct ErrorRow {
    const char* name;
    Bytes coded;
    std::uint32_t bandBytes;
    std::size_t limit;
    SwathDecodeError error;
};

class SwathDecodeErrors : public ::testing::TestWithParam<ErrorRow> {};

TEST_P(SwathDecodeErrors, AreReportedWithTheirReason) {
    const ErrorRow& row = GetParam();
    const DecodedSwath swath = DecodeSwath(row.coded, row.bandBytes, row.limit);
    EXPECT_EQ(swath.error, row.error);
    EXPECT_TRUE(swath.raster.bits.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Codes, SwathDecodeErrors,
    ::testing::Values(
        ErrorRow{"OddLength", Bytes{16, 0, 1}, 1, SIZE_MAX, SwathDecodeError::BadRunCode},
        ErrorRow{"CountOfZero", Bytes{16, 0, 0, 7}, 1, SIZE_MAX, SwathDecodeError::BadRunCode},
        // One band byte: a column group is 16 bytes; 17 are not whole groups.
        ErrorRow{"NotWholeGroups", Bytes{17, 0}, 1, SIZE_MAX, SwathDecodeError::PartialColumnGroup},
        ErrorRow{"DataForABandOfNoRows", Bytes{16, 0}, 0, SIZE_MAX, SwathDecodeError::PartialColumnGroup},
        // 255 × 255 pairs would expand to 65025 bytes; the limit refuses it before expanding.
        ErrorRow{"ExpandsPastTheLimit", Bytes(510, 255), 1, 65024, SwathDecodeError::TooLarge}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SwathDecode, CountsWhatACodeExpandsTo) {
    EXPECT_EQ(DecodedRunsSize(Bytes{}), 0u);
    EXPECT_EQ(DecodedRunsSize(Bytes{255, 0, 210, 0}), 465u);
    EXPECT_EQ(DecodedRunsSize(Bytes{1, 2, 3}), std::nullopt);
    EXPECT_EQ(DecodedRunsSize(Bytes{0, 2}), std::nullopt);
}

TEST(JoinSwaths, PutsEachSwathRightOfTheOneBefore) {
    RasterRows left{2, 2, Bytes{0x80, 0x00, 0x00, 0x01}};   // (0,0) and (15,1)
    RasterRows empty{0, 2, Bytes{}};                        // a swath without columns
    RasterRows right{2, 2, Bytes{0x00, 0x00, 0x40, 0x00}};  // (1,1)
    const std::vector<RasterRows> swaths{left, empty, right};

    const auto print = JoinSwaths(swaths);

    ASSERT_TRUE(print);
    EXPECT_EQ(print->rows, 2u);
    EXPECT_EQ(print->columns(), 32u);
    EXPECT_EQ(print->bits, (Bytes{0x80, 0x00, 0x00, 0x00, 0x00, 0x01, 0x40, 0x00}));
    EXPECT_TRUE(print->ink(0, 0));
    EXPECT_TRUE(print->ink(15, 1));
    EXPECT_TRUE(print->ink(17, 1));
}

TEST(JoinSwaths, RefusesSwathsOfDifferentHeights) {
    const std::vector<RasterRows> swaths{RasterRows{2, 1, Bytes{0, 0}}, RasterRows{2, 2, Bytes{0, 0, 0, 0}}};
    EXPECT_FALSE(JoinSwaths(swaths));
}

TEST(SwathDecode, SquareTestPrintDecodesToATwoDotSquareOutline) {
    // Measured lengths of exactly 1 m: xd = 11811 dots, 739 groups, yd = H = 7936 rows.
    const SquareTestGeometry geo = SquareTestGeometryFor(1.0, 1.0);
    const DecodedSwath swath = DecodeSwath(BuildSquareTestSwath(geo), geo.bandBytes, SIZE_MAX);

    ASSERT_EQ(swath.error, SwathDecodeError::None);
    ASSERT_EQ(swath.groups, 739u);
    const RasterRows& r = swath.raster;
    ASSERT_EQ(r.rows, 7936u);
    const std::size_t xd = geo.widthDots;
    const std::size_t yd = geo.heightRows;
    // Top and bottom two rows inked across every group (to the end of the last one).
    for (std::size_t x : {std::size_t{0}, std::size_t{5000}, xd - 1, r.columns() - 1}) {
        for (std::size_t y : {std::size_t{0}, std::size_t{1}, yd - 2, yd - 1}) {
            EXPECT_TRUE(r.ink(x, y)) << x << "," << y;
        }
    }
    // Between them only the two left and the two right dots.
    for (std::size_t y : {std::size_t{2}, yd / 2, yd - 3}) {
        EXPECT_TRUE(r.ink(0, y));
        EXPECT_TRUE(r.ink(1, y));
        EXPECT_FALSE(r.ink(2, y));
        EXPECT_FALSE(r.ink(xd / 2, y));
        EXPECT_FALSE(r.ink(xd - 3, y));
        EXPECT_TRUE(r.ink(xd - 2, y));
        EXPECT_TRUE(r.ink(xd - 1, y));
        EXPECT_FALSE(r.ink(xd, y));
    }
}

}  // namespace
}  // namespace vantorel
