#pragma once
// One walk over a rendered swath that gives everything the producer needs from it:
// the inked dots for the ink counters and the run-coded transfer layout, with the
// bytes of InvertRaster + LayOutSwath + CodeSwath (raster_transfer.h) and the count
// of CountInkDots (ink.h), without writing the inverted raster or the transfer
// layout anywhere.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace vantorel {

/// Codes the swaths of one job. The walk goes over blocks of rows from the bottom
/// up; in each block every column group continues its own run code in a slot of its
/// own, and `copyCoded` joins the slots into the swath's code (a run that crosses
/// from one group into the next is one run on the wire). A group whose two bytes are
/// white on every row of a block takes its block as one run of white arithmetically.
/// One coder belongs to one thread.
class SwathCoder {
public:
    /// A coder for swaths of `rows` rows of 300 bytes. The slots (the worst case of
    /// every group, 2 × the raster) are reserved but only the coded bytes are ever
    /// written, so memory in use follows the code, not the raster.
    ///
    /// `wide` lets whole blocks go through the processor's 256-bit vector unit when it
    /// has one; `false` keeps every block on the plain path (tests compare the two).
    explicit SwathCoder(std::size_t rows, bool wide = true);

    /// Walks `rendered` (the surface's rows, top row first, 1 = white) and codes
    /// `groups` column groups (2 × groups ≤ 300). Returns the inked dots of the whole
    /// raster, every column included.
    std::int64_t code(std::span<const std::uint8_t> rendered, std::size_t groups);

    /// Bytes of the code of the last `code` call.
    std::size_t codedLength() const;

    /// Writes the code of the last `code` call to `out` (at least `codedLength()`
    /// bytes). Returns its length.
    std::size_t copyCoded(std::span<std::uint8_t> out) const;

private:
    friend struct WideBlocks;

    /// The run code of one column group: a finished first run, the pairs after it in
    /// the group's slot, and the run still open at the end.
    struct GroupCode {
        std::size_t first = 0;  ///< length of the first finished run, 0: none yet
        std::size_t open = 0;   ///< length so far of the open run
        std::size_t pairs = 0;  ///< bytes of pairs in the slot
        std::uint8_t firstValue = 0;
        std::uint8_t value = 0;  ///< the open run's byte
    };

    void finishRun(std::size_t g, std::uint8_t value, std::size_t count);
    void codeBlockOfGroup(const std::uint8_t* column, std::size_t top, std::size_t end, std::size_t g,
                          std::int64_t& dots);
    /// Joins the groups' codes into `out`, or only measures them when `out` is null.
    std::size_t join(std::uint8_t* out) const;

    std::size_t m_rows;
    bool m_wide;
    std::size_t m_slotBytes;
    std::unique_ptr<std::uint8_t[]> m_slots;
    std::vector<GroupCode> m_groups;
};

}  // namespace vantorel
