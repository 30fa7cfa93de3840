#pragma once
// From a rendered swath raster to the bytes that go to the machine: the transfer
// layout (column groups, rows bottom-up, bits reversed) and the (count, value) run
// code, written into buffers allocated once per job. The wire form is the one of
// link/swath_code.h; these variants only avoid allocating per swath.

#include <cstddef>
#include <cstdint>
#include <span>

namespace vantorel {

/// Turns rendered rows (1 = white) into the swath raster (1 = ink), in place.
void InvertRaster(std::span<std::uint8_t> rows);

/// The transfer layout of `groups` column groups of a raster of `rows` rows of
/// `rowBytes` bytes (1 = ink) into `out`: the bytes of `BuildTransferLayout`. `out`
/// holds at least 2 × rows × groups bytes and 2 × groups ≤ rowBytes. Returns the
/// number of bytes written.
std::size_t LayOutSwath(std::span<const std::uint8_t> raster, std::size_t rowBytes, std::size_t rows,
                        std::size_t groups, std::span<std::uint8_t> out);

/// Codes `transfer` as pairs (count, value), the bytes of `EncodeRuns`, into `out`,
/// which holds at least 2 × transfer.size() bytes. Returns the coded length.
std::size_t CodeSwath(std::span<const std::uint8_t> transfer, std::span<std::uint8_t> out);

}  // namespace vantorel
