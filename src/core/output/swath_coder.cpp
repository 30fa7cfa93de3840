#include "output/swath_coder.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cstring>

#include "link/swath_code.h"  // BitReverse
#include "output/raster_job.h"

namespace vantorel {
namespace {

struct ByteTables {
    std::array<std::uint8_t, 256> wire{};  ///< a rendered byte as it goes on the wire: inverted, bits reversed
    std::array<std::uint8_t, 256> ink{};   ///< inked dots of a rendered byte: its 0 bits
};

ByteTables MakeByteTables() {
    ByteTables t;
    for (int b = 0; b < 256; ++b) {
        const auto inverted = static_cast<std::uint8_t>(~b);
        t.wire[b] = BitReverse(inverted);
        t.ink[b] = static_cast<std::uint8_t>(std::popcount(inverted));
    }
    return t;
}

const ByteTables kTables = MakeByteTables();

/// Rows per block: a block of 32 rows of 300 bytes stays in the first-level cache
/// while its column groups are coded, and is short enough that most groups of a
/// sparse drawing find it white.
constexpr std::size_t kBlockRows = 32;
constexpr std::size_t kRowBytes = kSwathRowBytes;
constexpr std::size_t kMaxGroups = kRowBytes / 2;

/// Writes a run of `count` bytes `value` as pairs (count, value), at most 255 each.
std::uint8_t* PutRun(std::uint8_t* out, std::uint8_t value, std::size_t count) {
    for (; count > 255; count -= 255) {
        *out++ = 255;
        *out++ = value;
    }
    if (count > 0) {
        *out++ = static_cast<std::uint8_t>(count);
        *out++ = value;
    }
    return out;
}

std::size_t RunBytes(std::size_t count) { return 2 * ((count + 254) / 255); }

}  // namespace

SwathCoder::SwathCoder(std::size_t rows)
    : m_rows(rows), m_slotBytes(4 * rows), m_slots(new std::uint8_t[kMaxGroups * 4 * rows]) {
    m_groups.reserve(kMaxGroups);
}

void SwathCoder::finishRun(std::size_t g, std::uint8_t value, std::size_t count) {
    GroupCode& c = m_groups[g];
    if (count == 0) {
        return;
    }
    if (c.first == 0) {
        c.first = count;
        c.firstValue = value;
        return;
    }
    std::uint8_t* slot = m_slots.get() + g * m_slotBytes;
    c.pairs = static_cast<std::size_t>(PutRun(slot + c.pairs, value, count) - slot);
}

void SwathCoder::codeBlockOfGroup(const std::uint8_t* column, std::size_t top, std::size_t end, std::size_t g,
                                  std::int64_t& dots) {
    GroupCode& c = m_groups[g];
    std::uint8_t* const slot = m_slots.get() + g * m_slotBytes;
    std::uint8_t* out = slot + c.pairs;
    bool hasFirst = c.first != 0;
    std::uint8_t value = c.value;
    std::size_t open = c.open;
    std::int64_t inked = 0;
    for (std::size_t r = end; r-- > top;) {
        const std::uint8_t* pair = column + r * kRowBytes;
        if ((pair[0] & pair[1]) == 0xFF && value == 0) {
            open += 2;  // white on white, the common case even in a block with ink
            continue;
        }
        const std::uint8_t wire[2] = {kTables.wire[pair[0]], kTables.wire[pair[1]]};
        inked += kTables.ink[pair[0]] + kTables.ink[pair[1]];
        for (const std::uint8_t b : wire) {
            if (b == value) {
                ++open;
                continue;
            }
            if (open != 0) {
                if (hasFirst) {
                    out = PutRun(out, value, open);
                } else {
                    c.first = open;
                    c.firstValue = value;
                    hasFirst = true;
                }
            }
            value = b;
            open = 1;
        }
    }
    c.pairs = static_cast<std::size_t>(out - slot);
    c.value = value;
    c.open = open;
    dots += inked;
}

std::int64_t SwathCoder::code(std::span<const std::uint8_t> rendered, std::size_t groups) {
    assert(groups <= kMaxGroups && rendered.size() >= m_rows * kRowBytes);
    m_groups.assign(groups, GroupCode{});
    std::int64_t dots = 0;
    // A byte of `white` stays 0xFF when that byte is white on every row of the block;
    // the rows are combined eight bytes at a time (37 words and a half per row).
    constexpr std::size_t kWords = kRowBytes / 8;
    constexpr std::size_t kTail = kRowBytes % 8;
    std::array<std::uint64_t, kWords + 1> all{};
    std::array<std::uint8_t, 8 * (kWords + 1)> white{};
    for (std::size_t end = m_rows; end > 0;) {
        const std::size_t top = end > kBlockRows ? end - kBlockRows : 0;
        all.fill(~std::uint64_t{0});
        for (std::size_t r = top; r < end; ++r) {
            const std::uint8_t* row = rendered.data() + r * kRowBytes;
            for (std::size_t w = 0; w < kWords; ++w) {
                std::uint64_t word = 0;
                std::memcpy(&word, row + 8 * w, 8);
                all[w] &= word;
            }
            std::uint64_t tail = ~std::uint64_t{0};
            std::memcpy(&tail, row + 8 * kWords, kTail);
            all[kWords] &= tail;
        }
        std::memcpy(white.data(), all.data(), white.size());
        for (std::size_t g = 0; g < kMaxGroups; ++g) {
            if ((white[2 * g] & white[2 * g + 1]) == 0xFF) {
                if (g < groups) {
                    GroupCode& c = m_groups[g];
                    if (c.value != 0) {
                        finishRun(g, c.value, c.open);
                        c.value = 0;
                        c.open = 0;
                    }
                    c.open += 2 * (end - top);
                }
                continue;
            }
            const std::uint8_t* column = rendered.data() + 2 * g;
            if (g < groups) {
                codeBlockOfGroup(column, top, end, g, dots);
                continue;
            }
            // Columns past the last group of the last swath are not sent, but their
            // dots are counted as the whole raster's.
            for (std::size_t r = top; r < end; ++r) {
                dots += kTables.ink[column[r * kRowBytes]] + kTables.ink[column[r * kRowBytes + 1]];
            }
        }
        end = top;
    }
    return dots;
}

std::size_t SwathCoder::join(std::uint8_t* out) const {
    std::size_t length = 0;
    std::uint8_t value = 0;
    std::size_t count = 0;
    const auto flush = [&] {
        if (out != nullptr) {
            PutRun(out + length, value, count);
        }
        length += RunBytes(count);
        count = 0;
    };
    // Runs at the ends of the groups continue across them: a group's first run joins
    // the open run before it, and a group of one run joins both neighbours.
    const auto add = [&](std::uint8_t v, std::size_t n) {
        if (count != 0 && v != value) {
            flush();
        }
        value = v;
        count += n;
    };
    for (std::size_t g = 0; g < m_groups.size(); ++g) {
        const GroupCode& c = m_groups[g];
        if (c.first != 0) {
            add(c.firstValue, c.first);
            flush();
            if (out != nullptr) {
                std::memcpy(out + length, m_slots.get() + g * m_slotBytes, c.pairs);
            }
            length += c.pairs;
        }
        if (c.open != 0) {
            add(c.value, c.open);
        }
    }
    flush();
    return length;
}

std::size_t SwathCoder::codedLength() const { return join(nullptr); }

std::size_t SwathCoder::copyCoded(std::span<std::uint8_t> out) const {
    assert(out.size() >= codedLength());
    return join(out.data());
}

}  // namespace vantorel
