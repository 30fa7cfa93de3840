#include "output/raster_transfer.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstring>

#include "link/swath_code.h"  // BitReverse

namespace vantorel {
namespace {

std::array<std::uint8_t, 256> MakeReversedBytes() {
    std::array<std::uint8_t, 256> table{};
    for (int b = 0; b < 256; ++b) {
        table[b] = BitReverse(static_cast<std::uint8_t>(b));
    }
    return table;
}

const std::array<std::uint8_t, 256> kReversed = MakeReversedBytes();

/// Rows per block of the layout: a block of 64 rows of 300 bytes stays in the cache
/// while its column groups are written out.
constexpr std::size_t kBlockRows = 64;

}  // namespace

void InvertRaster(std::span<std::uint8_t> rows) {
    std::size_t i = 0;
    for (; i + 8 <= rows.size(); i += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, rows.data() + i, 8);
        word = ~word;
        std::memcpy(rows.data() + i, &word, 8);
    }
    for (; i < rows.size(); ++i) {
        rows[i] = static_cast<std::uint8_t>(~rows[i]);
    }
}

std::size_t LayOutSwath(std::span<const std::uint8_t> raster, std::size_t rowBytes, std::size_t rows,
                        std::size_t groups, std::span<std::uint8_t> out) {
    const std::size_t groupBytes = 2 * rows;
    assert(2 * groups <= rowBytes && raster.size() >= rowBytes * rows && out.size() >= groupBytes * groups);
    for (std::size_t top = 0; top < rows; top += kBlockRows) {
        const std::size_t end = std::min(rows, top + kBlockRows);
        for (std::size_t g = 0; g < groups; ++g) {
            // Row r of group g lands at 2 × (rows − 1 − r): the bottom row first.
            std::uint8_t* o = out.data() + g * groupBytes + 2 * (rows - end);
            const std::uint8_t* in = raster.data() + 2 * g;
            for (std::size_t r = end; r-- > top;) {
                const std::uint8_t* pair = in + r * rowBytes;
                o[0] = kReversed[pair[0]];
                o[1] = kReversed[pair[1]];
                o += 2;
            }
        }
    }
    return groupBytes * groups;
}

std::size_t CodeSwath(std::span<const std::uint8_t> transfer, std::span<std::uint8_t> out) {
    // The coder of `EncodeRuns`, writing straight into the job's buffer.
    assert(out.size() >= 2 * transfer.size());
    std::uint8_t* o = out.data();
    const std::uint8_t* in = transfer.data();
    const std::uint8_t* const end = in + transfer.size();
    while (in != end) {
        const std::uint8_t value = *in;
        const std::uint8_t* run = in + 1;
        // Long runs (white, mostly) are compared eight bytes at a time.
        const std::uint64_t eight = 0x0101010101010101u * value;
        while (end - run >= 8) {
            std::uint64_t word = 0;
            std::memcpy(&word, run, 8);
            if (word != eight) {
                break;
            }
            run += 8;
        }
        while (run != end && *run == value) {
            ++run;
        }
        std::size_t count = static_cast<std::size_t>(run - in);
        for (; count > 255; count -= 255) {
            *o++ = 255;
            *o++ = value;
        }
        *o++ = static_cast<std::uint8_t>(count);
        *o++ = value;
        in = run;
    }
    return static_cast<std::size_t>(o - out.data());
}

}  // namespace vantorel
