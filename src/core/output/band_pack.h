#pragma once
// Packing the rows of the 8-bit band that strips are drawn on (a byte per dot) into
// rows of the one-bit swath surface.

#include <array>
#include <cstdint>

namespace vantorel {

/// Pieces of 32 dots of a band row: piece i (dots 32i .. 32i + 31 of 2400) in bit
/// i % 64 of word i / 64.
using BandPieces = std::array<std::uint64_t, 2>;

/// Packs one band row of 2400 dots (a byte per dot, ink in its top bit) into the 300
/// bytes of a surface row (first dot in the most significant bit, 1 = white) and
/// leaves the band row white. `wide` uses the AVX2 form when the processor has it;
/// both forms give the same bytes.
void PackBandRow(std::uint8_t* dots, std::uint8_t* out, bool wide);

/// The same for the pieces whose bits are set in `pieces`; the other pieces of the
/// band row must be white, are not read, and come out white.
void PackBandRowPieces(std::uint8_t* dots, std::uint8_t* out, const BandPieces& pieces, bool wide);

}  // namespace vantorel
