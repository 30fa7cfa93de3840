#include "output/swath_coder.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cstring>

#include "link/swath_code.h"  // BitReverse
#include "output/raster_job.h"

#if (defined(__x86_64__) || defined(__i386__)) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
#include <immintrin.h>
#define VANTOREL_WIDE_BLOCKS 1
#endif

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

bool HasWideVectors() {
#if defined(VANTOREL_WIDE_BLOCKS)
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");
#else
    return false;
#endif
}

}  // namespace

#if defined(VANTOREL_WIDE_BLOCKS)
// Whole blocks of 32 rows with 256-bit vectors: the white test of the block's bytes
// and, for a column group with ink, its 64 bytes of the block laid out, inverted and
// bit-reversed at once; runs are then found from a mask of the bytes that differ
// from the byte before them, so the work follows the runs, not the bytes.
struct WideBlocks {
    static_assert(kBlockRows == 32 && kRowBytes == 300);

    /// Reversed nibbles, in both halves of a vector: `up` moved into the high nibble.
    struct Nibbles {
        alignas(32) std::uint8_t up[32];
        alignas(32) std::uint8_t down[32];
    };
    static constexpr Nibbles kNibbles = [] {
        Nibbles n{};
        for (unsigned i = 0; i < 32; ++i) {
            const unsigned v = i % 16;
            const unsigned r = ((v & 1u) << 3) | ((v & 2u) << 1) | ((v & 4u) >> 1) | ((v & 8u) >> 3);
            n.down[i] = static_cast<std::uint8_t>(r);
            n.up[i] = static_cast<std::uint8_t>(r << 4);
        }
        return n;
    }();

    /// `white` gets, for each of the 300 byte columns, the AND of the block's rows.
    __attribute__((target("avx2"))) static void whiteOfBlock(const std::uint8_t* rows, std::uint8_t* white) {
        __m256i all[10];
        for (__m256i& a : all) {
            a = _mm256_set1_epi8(-1);
        }
        for (std::size_t r = 0; r < kBlockRows; ++r) {
            const std::uint8_t* row = rows + r * kRowBytes;
#pragma GCC unroll 9
            for (std::size_t w = 0; w < 9; ++w) {
                all[w] = _mm256_and_si256(all[w], _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + 32 * w)));
            }
            // The last 12 bytes, read as the last 32 of the row.
            all[9] = _mm256_and_si256(all[9], _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + 268)));
        }
        for (std::size_t w = 0; w < 9; ++w) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(white + 32 * w), all[w]);
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(white + 268), all[9]);
    }

    /// Bytes as they go on the wire: inverted, bits reversed (through the two nibbles).
    __attribute__((target("avx2"))) static __m256i toWire(__m256i v) {
        const __m256i lowNibble = _mm256_set1_epi8(0x0F);
        const __m256i reversedLow = _mm256_load_si256(reinterpret_cast<const __m256i*>(kNibbles.up));
        const __m256i reversedHigh = _mm256_load_si256(reinterpret_cast<const __m256i*>(kNibbles.down));
        const __m256i low = _mm256_shuffle_epi8(reversedLow, _mm256_and_si256(v, lowNibble));
        const __m256i high = _mm256_shuffle_epi8(reversedHigh, _mm256_and_si256(_mm256_srli_epi16(v, 4), lowNibble));
        return _mm256_xor_si256(_mm256_or_si256(low, high), _mm256_set1_epi8(-1));
    }

    /// Codes the block of 32 rows ending at row `end` of column group `g`.
    __attribute__((target("avx2,popcnt"))) static void groupBlock(SwathCoder& coder, const std::uint8_t* column,
                                                                   std::size_t end, std::size_t g,
                                                                   std::int64_t& dots) {
        // The group's bytes in wire order: bottom row first, two bytes a row.
        alignas(32) std::uint8_t bytes[2 * kBlockRows];
        for (std::size_t k = 0; k < kBlockRows; ++k) {
            std::memcpy(bytes + 2 * k, column + (end - 1 - k) * kRowBytes, 2);
        }
        const __m256i a = _mm256_load_si256(reinterpret_cast<const __m256i*>(bytes));
        const __m256i b = _mm256_load_si256(reinterpret_cast<const __m256i*>(bytes + 32));

        // Inked dots are the 0 bits.
        std::int64_t white = 0;
        for (std::size_t i = 0; i < sizeof bytes; i += 8) {
            std::uint64_t word = 0;
            std::memcpy(&word, bytes + i, 8);
            white += __builtin_popcountll(word);
        }
        dots += 8 * static_cast<std::int64_t>(sizeof bytes) - white;

        const __m256i wa = toWire(a);  // inverted, bits reversed
        const __m256i wb = toWire(b);

        // Each byte against the one before it; the first against the open run's byte.
        SwathCoder::GroupCode& c = coder.m_groups[g];
        const __m256i open = _mm256_set1_epi8(static_cast<char>(c.value));
        const __m256i beforeA = _mm256_alignr_epi8(wa, _mm256_permute2x128_si256(open, wa, 0x20), 15);
        const __m256i beforeB = _mm256_alignr_epi8(wb, _mm256_permute2x128_si256(wa, wb, 0x21), 15);
        const auto sameA = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(wa, beforeA)));
        const auto sameB = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(wb, beforeB)));
        std::uint64_t starts = ~(std::uint64_t{sameA} | (std::uint64_t{sameB} << 32));
        alignas(32) std::uint8_t wire[2 * kBlockRows];
        _mm256_store_si256(reinterpret_cast<__m256i*>(wire), wa);
        _mm256_store_si256(reinterpret_cast<__m256i*>(wire + 32), wb);

        std::uint8_t* const slot = coder.m_slots.get() + g * coder.m_slotBytes;
        std::uint8_t* out = slot + c.pairs;
        bool hasFirst = c.first != 0;
        std::uint8_t value = c.value;
        std::size_t before = c.open;  // bytes of the open run before this block
        std::size_t start = 0;        // where the open run starts in this block
        while (starts != 0) {
            const auto at = static_cast<std::size_t>(__builtin_ctzll(starts));
            starts &= starts - 1;
            const std::size_t count = before + (at - start);
            if (count != 0) {
                if (hasFirst) {
                    out = PutRun(out, value, count);
                } else {
                    c.first = count;
                    c.firstValue = value;
                    hasFirst = true;
                }
            }
            value = wire[at];
            start = at;
            before = 0;
        }
        c.pairs = static_cast<std::size_t>(out - slot);
        c.value = value;
        c.open = before + (sizeof wire - start);
    }
};
#endif

SwathCoder::SwathCoder(std::size_t rows, bool wide)
    : m_rows(rows),
      m_wide(wide && HasWideVectors()),
      m_slotBytes(4 * rows),
      m_slots(new std::uint8_t[kMaxGroups * 4 * rows]) {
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
#if defined(VANTOREL_WIDE_BLOCKS)
        const bool wideBlock = m_wide && end - top == kBlockRows;
#else
        constexpr bool wideBlock = false;
#endif
        if (wideBlock) {
#if defined(VANTOREL_WIDE_BLOCKS)
            WideBlocks::whiteOfBlock(rendered.data() + top * kRowBytes, white.data());
#endif
        } else {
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
        }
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
#if defined(VANTOREL_WIDE_BLOCKS)
                if (wideBlock) {
                    WideBlocks::groupBlock(*this, column, end, g, dots);
                    continue;
                }
#endif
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
