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

/// A rendered byte as it goes on the wire: inverted, bits reversed.
const std::array<std::uint8_t, 256> kWire = [] {
    std::array<std::uint8_t, 256> t{};
    for (unsigned b = 0; b < 256; ++b) {
        t[b] = BitReverse(static_cast<std::uint8_t>(~b));
    }
    return t;
}();

/// Rows per block: a block of 32 rows of 300 bytes stays in the first-level cache
/// while it is scanned, and is short enough that most groups of a sparse drawing
/// find it white.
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

using GroupCode = SwathCoder::GroupCode;

/// Ends a run of the group. Its first run is kept apart, so that the join can merge
/// it with the run open at the end of the group before; the group's pairs start
/// after the room that run takes when written out, which keeps the in-place join
/// from overtaking them.
inline std::uint8_t* FinishRun(GroupCode& c, std::uint8_t* out, std::uint8_t value, std::size_t count) {
    if (count == 0) {
        return out;
    }
    if (c.pairs == nullptr) {
        c.first = count;
        c.firstValue = value;
        c.pairs = c.region + RunBytes(count);
        return c.pairs;
    }
    return PutRun(out, value, count);
}

/// A white block of `count` bytes of the group.
inline void WhiteBlock(GroupCode& c, std::size_t count) {
    if (c.value != 0) {
        c.end = FinishRun(c, c.end, c.value, c.open);
        c.value = 0;
        c.open = 0;
    }
    c.open += count;
}

/// Codes rows end − 1 down to top of the column group whose first byte is `column`.
void CodeRowsOfGroup(const std::uint8_t* column, std::size_t top, std::size_t end, GroupCode& c) {
    std::uint8_t* out = c.end;
    std::uint8_t value = c.value;
    std::size_t open = c.open;
    for (std::size_t r = end; r-- > top;) {
        const std::uint8_t* pair = column + r * kRowBytes;
        if ((pair[0] & pair[1]) == 0xFF && value == 0) {
            open += 2;  // white on white, the common case even in a block with ink
            continue;
        }
        for (const std::uint8_t b : {kWire[pair[0]], kWire[pair[1]]}) {
            if (b == value) {
                ++open;
                continue;
            }
            out = FinishRun(c, out, value, open);
            value = b;
            open = 1;
        }
    }
    c.end = out;
    c.value = value;
    c.open = open;
}

/// Inked dots (0 bits) of rows top .. end − 1 in the byte columns that are not white
/// over all of them; `white` holds the AND of those rows for each byte column.
[[gnu::always_inline]] inline std::int64_t InkOfBlock(const std::uint8_t* rendered, std::size_t top,
                                                      std::size_t end, const std::uint8_t* white) {
    constexpr std::size_t kWords = kRowBytes / 8;  // 37 words and 4 bytes a row
    std::int64_t dots = 0;
    for (std::size_t w = 0; w < kWords; ++w) {
        std::uint64_t all = 0;
        std::memcpy(&all, white + 8 * w, 8);
        if (all == ~std::uint64_t{0}) {
            continue;
        }
        for (std::size_t r = top; r < end; ++r) {
            std::uint64_t word = 0;
            std::memcpy(&word, rendered + r * kRowBytes + 8 * w, 8);
            dots += std::popcount(~word);
        }
    }
    std::uint32_t tail = 0;
    std::memcpy(&tail, white + 8 * kWords, 4);
    if (tail != ~std::uint32_t{0}) {
        for (std::size_t r = top; r < end; ++r) {
            std::memcpy(&tail, rendered + r * kRowBytes + 8 * kWords, 4);
            dots += std::popcount(~tail);
        }
    }
    return dots;
}

std::int64_t InkOfBlockPlain(const std::uint8_t* rendered, std::size_t top, std::size_t end,
                             const std::uint8_t* white) {
    return InkOfBlock(rendered, top, end, white);
}

/// The AND of rows top .. end − 1 for each of the 300 byte columns.
void WhiteOfRows(const std::uint8_t* rendered, std::size_t top, std::size_t end, std::uint8_t* white) {
    std::fill(white, white + kRowBytes, std::uint8_t{0xFF});
    for (std::size_t r = top; r < end; ++r) {
        const std::uint8_t* row = rendered + r * kRowBytes;
        for (std::size_t i = 0; i < kRowBytes; ++i) {
            white[i] &= row[i];
        }
    }
}

#if defined(VANTOREL_WIDE_BLOCKS)
bool HasWideVectors() { return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt"); }

// Whole blocks of 32 rows with 256-bit vectors: the white test of the block's bytes
// and, for a column group with ink, its 64 bytes of the block laid out, inverted and
// bit-reversed at once; runs are then found from a mask of the bytes that differ
// from the byte before them, so the work follows the runs, not the bytes.
static_assert(kBlockRows == 32 && kRowBytes == 300);

/// `white` gets, for each of the 300 byte columns, the AND of the block's rows.
__attribute__((target("avx2"))) void WhiteOfBlockWide(const std::uint8_t* rows, std::uint8_t* white) {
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

/// The same count with the processor's population count instruction.
__attribute__((target("popcnt"))) std::int64_t InkOfBlockWide(const std::uint8_t* rendered, std::size_t top,
                                                               std::size_t end, const std::uint8_t* white) {
    return InkOfBlock(rendered, top, end, white);
}

/// Reversed nibbles, in both halves of a vector: `up` moved into the high nibble.
struct Nibbles {
    alignas(32) std::uint8_t up[32];
    alignas(32) std::uint8_t down[32];
};
constexpr Nibbles kNibbles = [] {
    Nibbles n{};
    for (unsigned i = 0; i < 32; ++i) {
        const unsigned v = i % 16;
        const unsigned r = ((v & 1u) << 3) | ((v & 2u) << 1) | ((v & 4u) >> 1) | ((v & 8u) >> 3);
        n.down[i] = static_cast<std::uint8_t>(r);
        n.up[i] = static_cast<std::uint8_t>(r << 4);
    }
    return n;
}();

/// Bytes as they go on the wire: inverted, bits reversed (through the two nibbles).
__attribute__((target("avx2"))) __m256i ToWire(__m256i v) {
    const __m256i lowNibble = _mm256_set1_epi8(0x0F);
    const __m256i reversedLow = _mm256_load_si256(reinterpret_cast<const __m256i*>(kNibbles.up));
    const __m256i reversedHigh = _mm256_load_si256(reinterpret_cast<const __m256i*>(kNibbles.down));
    const __m256i low = _mm256_shuffle_epi8(reversedLow, _mm256_and_si256(v, lowNibble));
    const __m256i high = _mm256_shuffle_epi8(reversedHigh, _mm256_and_si256(_mm256_srli_epi16(v, 4), lowNibble));
    return _mm256_xor_si256(_mm256_or_si256(low, high), _mm256_set1_epi8(-1));
}

/// Codes the block of 32 rows ending at row `end` of the column group whose first
/// byte is `column`.
__attribute__((target("avx2"))) void CodeBlockOfGroupWide(const std::uint8_t* column, std::size_t end,
                                                          GroupCode& c) {
    // The group's bytes in wire order: bottom row first, two bytes a row.
    alignas(32) std::uint8_t wire[2 * kBlockRows];
    for (std::size_t k = 0; k < kBlockRows; ++k) {
        std::memcpy(wire + 2 * k, column + (end - 1 - k) * kRowBytes, 2);
    }
    const __m256i a = ToWire(_mm256_load_si256(reinterpret_cast<const __m256i*>(wire)));
    const __m256i b = ToWire(_mm256_load_si256(reinterpret_cast<const __m256i*>(wire + 32)));
    _mm256_store_si256(reinterpret_cast<__m256i*>(wire), a);
    _mm256_store_si256(reinterpret_cast<__m256i*>(wire + 32), b);

    // Each byte against the one before it; the first against the open run's byte.
    const __m256i open = _mm256_set1_epi8(static_cast<char>(c.value));
    const __m256i beforeA = _mm256_alignr_epi8(a, _mm256_permute2x128_si256(open, a, 0x20), 15);
    const __m256i beforeB = _mm256_alignr_epi8(b, _mm256_permute2x128_si256(a, b, 0x21), 15);
    const auto sameA = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(a, beforeA)));
    const auto sameB = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(b, beforeB)));
    std::uint64_t starts = ~(std::uint64_t{sameA} | (std::uint64_t{sameB} << 32));

    std::uint8_t* out = c.end;
    std::uint8_t value = c.value;
    std::size_t before = c.open;  // bytes of the open run before this block
    std::size_t start = 0;        // where the open run starts in this block
    while (starts != 0) {
        const auto at = static_cast<std::size_t>(__builtin_ctzll(starts));
        starts &= starts - 1;
        out = FinishRun(c, out, value, before + (at - start));
        value = wire[at];
        start = at;
        before = 0;
    }
    c.end = out;
    c.value = value;
    c.open = before + (sizeof wire - start);
}
#else
bool HasWideVectors() { return false; }
#endif

}  // namespace

SwathCoder::SwathCoder(std::size_t rows, bool wide)
    : m_rows(rows), m_wide(wide && HasWideVectors()), m_blocks((rows + kBlockRows - 1) / kBlockRows) {
    static_assert(kWhiteWords * 64 >= kMaxGroups);
    m_whiteGroups.resize(m_blocks * kWhiteWords);
    m_codes.reserve(kMaxGroups);
}

std::int64_t SwathCoder::scan(std::span<const std::uint8_t> rendered, std::size_t groups) {
    assert(groups <= kMaxGroups && rendered.size() >= m_rows * kRowBytes);
    m_rendered = rendered.data();
    m_groups = groups;
    std::fill(m_whiteGroups.begin(), m_whiteGroups.end(), 0);
    std::int64_t dots = 0;
    std::array<std::uint8_t, kRowBytes> white{};
    for (std::size_t k = 0; k < m_blocks; ++k) {
        const std::size_t end = m_rows - k * kBlockRows;
        const std::size_t top = end > kBlockRows ? end - kBlockRows : 0;
#if defined(VANTOREL_WIDE_BLOCKS)
        if (m_wide && end - top == kBlockRows) {
            WhiteOfBlockWide(m_rendered + top * kRowBytes, white.data());
        } else {
            WhiteOfRows(m_rendered, top, end, white.data());
        }
#else
        WhiteOfRows(m_rendered, top, end, white.data());
#endif
        std::uint64_t* bits = m_whiteGroups.data() + k * kWhiteWords;
        for (std::size_t g = 0; g < kMaxGroups; ++g) {
            if ((white[2 * g] & white[2 * g + 1]) == 0xFF) {
                bits[g / 64] |= std::uint64_t{1} << (g % 64);
            }
        }
        // Every column's dots count, those past the last group of the last swath too.
#if defined(VANTOREL_WIDE_BLOCKS)
        dots += m_wide ? InkOfBlockWide(m_rendered, top, end, white.data())
                       : InkOfBlockPlain(m_rendered, top, end, white.data());
#else
        dots += InkOfBlockPlain(m_rendered, top, end, white.data());
#endif
    }
    return dots;
}

std::size_t SwathCoder::maxCodedLength() const { return 4 * m_rows * m_groups; }

std::size_t SwathCoder::code(std::span<std::uint8_t> out) {
    assert(out.size() >= maxCodedLength());
    m_codes.assign(m_groups, GroupCode{});
    for (std::size_t g = 0; g < m_groups; ++g) {
        m_codes[g].region = out.data() + g * 4 * m_rows;
    }
    for (std::size_t k = 0; k < m_blocks; ++k) {
        const std::size_t end = m_rows - k * kBlockRows;
        const std::size_t top = end > kBlockRows ? end - kBlockRows : 0;
#if defined(VANTOREL_WIDE_BLOCKS)
        const bool wideBlock = m_wide && end - top == kBlockRows;
#endif
        for (std::size_t g = 0; g < m_groups; ++g) {
            GroupCode& c = m_codes[g];
            if (isWhite(k, g)) {
                WhiteBlock(c, 2 * (end - top));
                continue;
            }
            const std::uint8_t* column = m_rendered + 2 * g;
#if defined(VANTOREL_WIDE_BLOCKS)
            if (wideBlock) {
                CodeBlockOfGroupWide(column, end, c);
                continue;
            }
#endif
            CodeRowsOfGroup(column, top, end, c);
        }
    }
    return join(out.data());
}

std::size_t SwathCoder::join(std::uint8_t* out) const {
    std::size_t length = 0;
    std::uint8_t value = 0;
    std::size_t count = 0;
    const auto flush = [&] {
        PutRun(out + length, value, count);
        length += RunBytes(count);
        count = 0;
    };
    // Runs at the ends of the groups continue across them: a group's first run joins
    // the open run before it, and a group of one run joins both neighbours. What is
    // written never reaches a group's pairs before they are moved: up to group g it
    // is at most the code of the groups before it (4 × rows each at most) and the
    // room of g's first run, which is where g's pairs start in its region.
    const auto add = [&](std::uint8_t v, std::size_t n) {
        if (count != 0 && v != value) {
            flush();
        }
        value = v;
        count += n;
    };
    for (const GroupCode& c : m_codes) {
        if (c.pairs != nullptr) {
            add(c.firstValue, c.first);
            flush();
            assert(out + length <= c.pairs);
            const auto bytes = static_cast<std::size_t>(c.end - c.pairs);
            std::memmove(out + length, c.pairs, bytes);
            length += bytes;
        }
        if (c.open != 0) {
            add(c.value, c.open);
        }
    }
    flush();
    return length;
}

}  // namespace vantorel
