#pragma once
// The wire form of raster swath data: the transfer layout the heads consume and the
// (count, value) run code the machine expands. Plain functions, shared by the
// inkjet raster output, the square test print, the simulator and the tests.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "link/frames.h"

namespace vantorel {

/// Swaps bit 0 with bit 7, 1 with 6 and so on: the leftmost dot of a raster byte
/// (its most significant bit) becomes the least significant bit on the wire.
constexpr std::uint8_t BitReverse(std::uint8_t byte) {
    std::uint8_t out = 0;
    for (int i = 0; i < 8; ++i) {
        out = static_cast<std::uint8_t>((out << 1) | ((byte >> i) & 1));
    }
    return out;
}

/// Appends `count` copies of `value` as pairs (count, value): pairs of 255 while
/// more than 255 remain, then one shorter pair. Nothing for a count of 0.
void AppendRun(Bytes& out, std::size_t count, std::uint8_t value);

/// Codes `data` as pairs (count, value) over maximal runs of equal bytes, each cut
/// into pieces of at most 255. The result is twice the number of pairs long; no pair
/// has a count of 0; empty data give an empty code.
Bytes EncodeRuns(ByteView data);

/// Expands a run code. Nothing when the code has an odd length or a pair with a
/// count of 0 (the machine would not take it).
std::optional<Bytes> DecodeRuns(ByteView coded);

/// The transfer layout of one swath: for each column group g = 0..groups-1, for each
/// raster row r from rows-1 down to 0, the bit-reversed bytes 2g and 2g+1 of row r.
/// `raster` holds `rows` rows of `rowBytes` bytes, top row first, 1 = ink; `groups`
/// must satisfy 2 × groups ≤ rowBytes. The result is 2 × rows × groups bytes.
Bytes BuildTransferLayout(ByteView raster, std::size_t rowBytes, std::size_t rows, std::size_t groups);

}  // namespace vantorel
