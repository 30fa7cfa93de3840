/*
 * Turns coded swaths back into raster rows. DecodeSwath first sizes the run code with
 * DecodedRunsSize and refuses it, before expanding anything, when it is too large or is not whole
 * column groups. It then expands the code and passes the bytes to RasterFromTransferLayout, which
 * reorders them into top-first rows and reverses each byte's bits. JoinSwaths places decoded
 * swaths of equal row count side by side.
 */
#include "link/swath_decode.h"

#include <algorithm>
#include <array>

#include "link/swath_code.h"

namespace vantorel {
namespace {

// Bit-reversed value of every byte, built at compile time so each byte in the row loop costs one
// lookup.
constexpr std::array<std::uint8_t, 256> kReversed = [] {
    std::array<std::uint8_t, 256> table{};
    for (std::size_t b = 0; b < table.size(); ++b) {
        table[b] = BitReverse(static_cast<std::uint8_t>(b));
    }
    return table;
}();

}  // namespace

std::optional<std::size_t> DecodedRunsSize(ByteView coded) {
    // Codes are (count, value) pairs, so the size is the sum of the even-indexed bytes: 03 AA 02
    // 00 expands to 5 bytes.
    if (coded.size() % 2 != 0) {
        return std::nullopt;
    }
    std::size_t total = 0;
    for (std::size_t i = 0; i < coded.size(); i += 2) {
        if (coded[i] == 0) {
            return std::nullopt;
        }
        total += coded[i];
    }
    return total;
}

std::optional<RasterRows> RasterFromTransferLayout(ByteView transfer, std::size_t rows, std::size_t groups) {
    // Rejecting here, before 2 × rows × groups is computed, keeps that product from overflowing
    // and wrapping round to the transfer size. With rows 0, only an empty transfer passes the next
    // check.
    if (rows != 0 && groups > transfer.size() / (2 * rows)) {
        return std::nullopt;
    }
    if (transfer.size() != 2 * rows * groups) {
        return std::nullopt;
    }
    RasterRows raster;
    raster.rowBytes = 2 * groups;
    raster.rows = rows;
    raster.bits.resize(raster.rowBytes * rows);
    // Group g holds rows rows-1 .. 0, two bytes each. The rows are undone a block at a
    // time, so that the block's rows stay in the cache while every group writes into
    // them (a whole swath is megabytes, and each group touches every row).
    constexpr std::size_t kBlockRows = 64;
    std::uint8_t* bits = raster.bits.data();
    for (std::size_t r0 = 0; r0 < rows; r0 += kBlockRows) {
        const std::size_t r1 = std::min(rows, r0 + kBlockRows);
        for (std::size_t g = 0; g < groups; ++g) {
            // Row r of group g comes from transfer bytes 2 × (g × rows + rows − 1 − r).
            const std::uint8_t* in = transfer.data() + 2 * (g * rows + rows - r1);
            for (std::size_t r = r1; r-- > r0; in += 2) {
                std::uint8_t* out = bits + r * raster.rowBytes + 2 * g;
                out[0] = kReversed[in[0]];
                out[1] = kReversed[in[1]];
            }
        }
    }
    return raster;
}

DecodedSwath DecodeSwath(ByteView coded, std::uint32_t bandBytes, std::size_t maxExpanded) {
    DecodedSwath result;
    const auto size = DecodedRunsSize(coded);
    if (!size) {
        result.error = SwathDecodeError::BadRunCode;
        return result;
    }
    if (*size > maxExpanded) {
        result.error = SwathDecodeError::TooLarge;
        return result;
    }
    const std::size_t rows = 8 * std::size_t{bandBytes};
    const std::size_t groupBytes = 2 * rows;
    // With bandBytes 992 a group is 15872 bytes, so 31744 expanded bytes give 2 groups and 31745
    // are refused. bandBytes 0 refuses any non-empty code, and an empty code passes for any
    // bandBytes.
    if (*size != 0 && (groupBytes == 0 || *size % groupBytes != 0)) {
        result.error = SwathDecodeError::PartialColumnGroup;
        return result;
    }
    result.groups = *size == 0 ? 0 : *size / groupBytes;
    const auto expanded = DecodeRuns(coded);
    auto raster = RasterFromTransferLayout(*expanded, rows, result.groups);
    result.raster = std::move(*raster);
    return result;
}

std::optional<RasterRows> JoinSwaths(std::span<const RasterRows> swaths) {
    RasterRows print;
    if (swaths.empty()) {
        return print;
    }
    print.rows = swaths.front().rows;
    for (const RasterRows& s : swaths) {
        if (s.rows != print.rows) {
            return std::nullopt;
        }
        print.rowBytes += s.rowBytes;
    }
    print.bits.resize(print.rowBytes * print.rows);
    std::size_t left = 0;
    for (const RasterRows& s : swaths) {
        if (s.rowBytes == 0) {
            continue;  // a swath without columns adds nothing
        }
        for (std::size_t r = 0; r < print.rows; ++r) {
            // Widths add up. For swaths of 4 and 6 row bytes, row r of the second lands at bytes r
            // × 10 + 4 through r × 10 + 9.
            std::copy_n(s.bits.begin() + static_cast<std::ptrdiff_t>(r * s.rowBytes), s.rowBytes,
                        print.bits.begin() + static_cast<std::ptrdiff_t>(r * print.rowBytes + left));
        }
        left += s.rowBytes;
    }
    return print;
}

}  // namespace vantorel
