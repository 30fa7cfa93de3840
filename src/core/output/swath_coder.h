#pragma once
// The two walks over a rendered swath that give everything the producer needs from
// it: the inked dots for the ink counters, and then the run-coded transfer layout,
// with the bytes of InvertRaster + LayOutSwath + CodeSwath (raster_transfer.h) and
// the count of CountInkDots (ink.h), without writing the inverted raster or the
// transfer layout anywhere.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace vantorel {

/// Codes the swaths of one job. `scan` goes over the rendered rows in blocks of 32,
/// from the bottom up, marks the column groups that are white over a whole block and
/// counts the ink. `code` then walks the blocks again in the same order, taking a
/// white block of a group as one run without reading it; every column group
/// continues its own run code in a region of its own of the buffer that goes to the
/// machine, and the regions are finally joined in place (a run that crosses from one
/// group into the next is one run on the wire). So the code needs no memory beyond
/// that buffer. One coder belongs to one thread.
class SwathCoder {
public:
    /// A coder for swaths of `rows` rows of 300 bytes. `wide` lets whole blocks go
    /// through the processor's 256-bit vector unit when it has one; `false` keeps every
    /// block on the plain path (tests compare the two).
    explicit SwathCoder(std::size_t rows, bool wide = true);

    /// Reads `rendered` (the surface's rows, top row first, 1 = white) for a swath of
    /// `groups` column groups (2 × groups ≤ 300). Returns the inked dots of the whole
    /// raster, every column included. `rendered` must stay as it is until `code`.
    std::int64_t scan(std::span<const std::uint8_t> rendered, std::size_t groups);

    /// The most bytes `code` can write for the scanned swath (every byte a run of its
    /// own): 4 × rows × groups.
    std::size_t maxCodedLength() const;

    /// Writes the run code of the scanned swath to `out` (at least `maxCodedLength()`
    /// bytes; all of it may be written to). Returns its length.
    std::size_t code(std::span<std::uint8_t> out);

    /// The run code of one column group while the blocks are walked: a finished first
    /// run, the pairs after it in the group's region, and the run still open.
    struct GroupCode {
        std::uint8_t* region = nullptr;  ///< the group's 4 × rows bytes of the buffer
        std::uint8_t* pairs = nullptr;   ///< where its pairs start, once the first run is finished
        std::uint8_t* end = nullptr;     ///< one past its last pair
        std::size_t first = 0;           ///< length of the first finished run
        std::size_t open = 0;            ///< length so far of the open run
        std::uint8_t firstValue = 0;
        std::uint8_t value = 0;  ///< the open run's byte
    };

private:
    bool isWhite(std::size_t block, std::size_t group) const {
        return ((m_whiteGroups[block * kWhiteWords + group / 64] >> (group % 64)) & 1u) != 0;
    }
    /// Joins the groups' codes at the start of the buffer whose regions they are in.
    std::size_t join(std::uint8_t* out) const;

    static constexpr std::size_t kWhiteWords = 3;  ///< words of 64 bits for 150 groups

    std::size_t m_rows;
    bool m_wide;
    std::size_t m_blocks;
    /// Per block (from the bottom), kWhiteWords words: bit g set when column group g
    /// is white on every row of the block.
    std::vector<std::uint64_t> m_whiteGroups;
    const std::uint8_t* m_rendered = nullptr;
    std::size_t m_groups = 0;
    std::vector<GroupCode> m_codes;
};

}  // namespace vantorel
