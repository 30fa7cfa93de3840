// Guards the bytes of a swath on the wire: transfer layout and run code as the shared link code defines them,
// and their round trip.

#include "output/raster_transfer.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "link/swath_code.h"
#include "link/swath_decode.h"
#include "output/raster_job.h"

namespace vantorel {
namespace {

using ByteVector = std::vector<std::uint8_t>;

ByteVector Coded(const ByteVector& transfer) {
    // Sized for the worst case, where each byte becomes its own count–value pair, plus two bytes
    // of room; it is then cut to the length CodeSwath reports.
    ByteVector out(2 * transfer.size() + 2);
    out.resize(CodeSwath(transfer, out));
    return out;
}

ByteVector LaidOut(const ByteVector& raster, std::size_t rows, std::size_t groups) {
    // Each column group carries two bytes per row, and LayOutSwath must report filling exactly
    // that many bytes.
    ByteVector out(2 * rows * groups);
    EXPECT_EQ(LayOutSwath(raster, kSwathRowBytes, rows, groups, out), out.size());
    return out;
}

TEST(SwathCode, AllWhiteSwathIsRunsOf255AndOneShorterRun) {
    // B = 2: 16 rows, 150 column groups of 32 bytes, 4800 transfer bytes.
    const ByteVector raster(16 * kSwathRowBytes, 0);
    const ByteVector coded = Coded(LaidOut(raster, 16, 150));
    // 18 pairs of 255 cover 4590 bytes and a final pair of 210 covers the remaining bytes, 4800 in
    // all, so 38 coded bytes.
    ASSERT_EQ(coded.size(), 38u);
    for (std::size_t i = 0; i < 36; i += 2) {
        EXPECT_EQ(coded[i], 255);
        EXPECT_EQ(coded[i + 1], 0);
    }
    EXPECT_EQ(coded[36], 210);
    EXPECT_EQ(coded[37], 0);
}

TEST(SwathCode, DotInRowZeroColumnZeroEndsTheFirstColumnGroup) {
    ByteVector raster(16 * kSwathRowBytes, 0);
    raster[0] = 0x80;  // leftmost dot of the top row
    const ByteVector transfer = LaidOut(raster, 16, 150);
    // The top row's two bytes are the last two of the first group's 32 bytes.
    EXPECT_EQ(transfer[30], 0x01);  // bit-reversed: the leftmost dot in the lowest bit
    EXPECT_EQ(transfer[31], 0x00);
    for (std::size_t i = 0; i < transfer.size(); ++i) {
        if (i != 30) {
            EXPECT_EQ(transfer[i], 0) << "byte " << i;
        }
    }
}

TEST(SwathCode, SwathWithoutColumnGroupsCodesToNothing) {
    const ByteVector raster(16 * kSwathRowBytes, 0xFF);
    ByteVector out(16);
    // Zero groups lay out zero bytes, and an empty transfer codes to zero bytes.
    EXPECT_EQ(LayOutSwath(raster, kSwathRowBytes, 16, 0, out), 0u);
    EXPECT_EQ(CodeSwath({}, out), 0u);
}

/// Random raster bytes with long runs, as drawings give: mostly white, some black
/// stretches, some single dots.
ByteVector RandomRaster(std::mt19937& rng, std::size_t size) {
    ByteVector bytes(size, 0);
    std::uniform_int_distribution<int> kind(0, 9);
    std::uniform_int_distribution<int> byte(0, 255);
    // Runs of 1 to 700 bytes: six kinds in ten are 0x00, two are 0xFF and two are fresh random
    // bytes for every position.
    std::uniform_int_distribution<std::size_t> length(1, 700);
    std::size_t i = 0;
    while (i < size) {
        const std::size_t n = std::min(size - i, length(rng));
        const int k = kind(rng);
        for (std::size_t j = 0; j < n; ++j) {
            bytes[i + j] = k < 6 ? 0 : k < 8 ? 0xFF : static_cast<std::uint8_t>(byte(rng));
        }
        i += n;
    }
    return bytes;
}

TEST(SwathCode, CodedSwathsMatchTheSharedCoderAndDecodeToTheRaster) {
    // A fixed seed keeps every round reproducible.
    std::mt19937 rng(20240607);
    for (int round = 0; round < 40; ++round) {
        const std::size_t rows = 16 * static_cast<std::size_t>(1 + round % 7);
        // Row counts step through 16..112, and the group counts include 0 in round 0 and reach up
        // to 150.
        const std::size_t groups = static_cast<std::size_t>(round * 37 % 151);
        const ByteVector raster = RandomRaster(rng, rows * kSwathRowBytes);
        const ByteVector transfer = LaidOut(raster, rows, groups);
        ASSERT_EQ(transfer, BuildTransferLayout(raster, kSwathRowBytes, rows, groups)) << "round " << round;
        const ByteVector coded = Coded(transfer);
        ASSERT_EQ(coded, EncodeRuns(transfer)) << "round " << round;
        for (std::size_t i = 0; i < coded.size(); i += 2) {
            // Every pair's count is 1 to 255; a count of 0 would mean an empty pair.
            ASSERT_NE(coded[i], 0) << "pair with count 0, round " << round;
        }
        const auto expanded = DecodeRuns(coded);
        ASSERT_TRUE(expanded.has_value());
        ASSERT_EQ(*expanded, transfer);
        const auto back = RasterFromTransferLayout(*expanded, rows, groups);
        ASSERT_TRUE(back.has_value());
        for (std::size_t r = 0; r < rows; ++r) {
            // Only the first 2 × groups bytes of each row are compared, since only those columns
            // are laid out.
            for (std::size_t b = 0; b < 2 * groups; ++b) {
                ASSERT_EQ(back->bits[r * back->rowBytes + b], raster[r * kSwathRowBytes + b])
                    << "round " << round << " row " << r << " byte " << b;
            }
        }
    }
}

TEST(SwathCode, RunsLongerThan255AreCutAndEveryByteMayBeItsOwnPair) {
    ByteVector transfer(600, 0xAA);
    transfer.push_back(0x01);
    transfer.push_back(0x02);
    transfer.push_back(0x02);
    // 600 equal bytes split as 255 + 255 + 90; the lone 0x01 becomes its own pair, and the two
    // 0x02 bytes join into one pair of count 2.
    EXPECT_EQ(Coded(transfer), (ByteVector{255, 0xAA, 255, 0xAA, 90, 0xAA, 1, 0x01, 2, 0x02}));
    ByteVector alternating(100);
    for (std::size_t i = 0; i < alternating.size(); ++i) {
        alternating[i] = static_cast<std::uint8_t>(i % 2);
    }
    // Bytes alternating 0 and 1 never repeat, so each of the 100 becomes a pair of count 1.
    EXPECT_EQ(Coded(alternating).size(), 200u);  // the worst case: twice the transfer bytes
}

}  // namespace
}  // namespace vantorel
