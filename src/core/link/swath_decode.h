#pragma once
// Turning coded swaths back into raster rows: the run code expanded, the transfer
// layout undone, and the swaths of a print joined along x. The inverse of
// swath_code.h, shared by the simulator (which records what a machine would print),
// `vantorel-cli raster` and the tests.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "link/frames.h"

namespace vantorel {

/// Raster rows, top row first, `rowBytes` bytes per row, the leftmost dot of a byte
/// in its most significant bit, 1 = ink.
struct RasterRows {
    std::size_t rowBytes = 0;
    std::size_t rows = 0;
    Bytes bits;  ///< rows × rowBytes

    std::size_t columns() const { return 8 * rowBytes; }
    bool ink(std::size_t column, std::size_t row) const {
        return ((bits[row * rowBytes + column / 8] >> (7 - column % 8)) & 1) != 0;
    }
};

/// Bytes a run code expands to; nothing for an odd length or a pair with a count of
/// 0. Lets a reader refuse a code that would expand too far before expanding it.
std::optional<std::size_t> DecodedRunsSize(ByteView coded);

/// The inverse of `BuildTransferLayout`: `rows` rows of 2 × `groups` bytes from
/// transfer bytes that hold `groups` column groups of 2 × `rows` bytes each. Nothing
/// when the size does not match.
std::optional<RasterRows> RasterFromTransferLayout(ByteView transfer, std::size_t rows, std::size_t groups);

enum class SwathDecodeError {
    None,
    BadRunCode,          ///< odd length or a pair with a count of 0
    PartialColumnGroup,  ///< the expanded bytes are not whole column groups of 16 × band bytes
    TooLarge,            ///< it would expand past the caller's limit
};

struct DecodedSwath {
    SwathDecodeError error = SwathDecodeError::None;
    std::size_t groups = 0;  ///< column groups of 16 dots
    RasterRows raster;       ///< 8 × bandBytes rows of 2 × groups bytes
};

/// One coded swath of a raster job announced with `bandBytes` bytes per dot column
/// (the raster has 8 × bandBytes rows): expands the run code, takes as many column
/// groups as the expanded bytes hold and undoes the transfer layout. An empty code is
/// a swath without columns. `maxExpanded` bounds the expanded size.
DecodedSwath DecodeSwath(ByteView coded, std::uint32_t bandBytes, std::size_t maxExpanded);

/// Swaths side by side, the first one leftmost: one raster as wide as all of them
/// together. Nothing when their row counts differ.
std::optional<RasterRows> JoinSwaths(std::span<const RasterRows> swaths);

}  // namespace vantorel
