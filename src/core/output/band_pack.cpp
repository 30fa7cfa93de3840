#include "output/band_pack.h"

#include <bit>
#include <cstring>

#include "output/raster_job.h"

#if (defined(__x86_64__) || defined(__i386__)) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
#include <immintrin.h>
#endif

namespace vantorel {
namespace {

/// Surface bytes of 8 band dots whose ink flags (the dots' top bits) are `m`, the
/// first dot in bit 0: the first dot goes to the most significant bit, 1 = white.
constexpr std::array<std::uint8_t, 256> kPackedDots = [] {
    std::array<std::uint8_t, 256> t{};
    for (unsigned m = 0; m < 256; ++m) {
        unsigned reversed = 0;
        for (unsigned k = 0; k < 8; ++k) {
            reversed |= ((m >> k) & 1u) << (7 - k);
        }
        t[m] = static_cast<std::uint8_t>(~reversed);
    }
    return t;
}();

/// Four surface bytes of 32 band dots whose ink flags (top bits) are `m`, dot 0 in bit 0.
inline void StorePacked(std::uint32_t m, std::uint8_t* out) {
    out[0] = kPackedDots[m & 0xFFu];
    out[1] = kPackedDots[(m >> 8) & 0xFFu];
    out[2] = kPackedDots[(m >> 16) & 0xFFu];
    out[3] = kPackedDots[m >> 24];
}

// Packing one band row (a byte per dot, 0 = white, 255 = ink: antialiasing is off, so
// the top bit of a byte is its ink) into one surface row, 2400 dots in 75 pieces of 32,
// leaving the band row white again; white pieces of the band are only read.
#if (defined(__x86_64__) || defined(__i386__)) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
__attribute__((target("avx2"))) void PackRowAvx2(std::uint8_t* dots, std::uint8_t* out) {
    // Reversing the dots of each group of 8 puts the first dot of a group into the
    // top bit of its mask byte, so the mask bytes are the surface bytes (inverted).
    const __m256i reverse = _mm256_setr_epi8(7, 6, 5, 4, 3, 2, 1, 0, 15, 14, 13, 12, 11, 10, 9, 8,  //
                                             7, 6, 5, 4, 3, 2, 1, 0, 15, 14, 13, 12, 11, 10, 9, 8);
    const __m256i zero = _mm256_setzero_si256();
    // Two pieces a step (2400 dots are 37 steps and one piece).
    int i = 0;
    for (; i + 64 <= kSwathColumns; i += 64) {
        auto* piece = reinterpret_cast<__m256i*>(dots + i);
        const __m256i v0 = _mm256_shuffle_epi8(_mm256_loadu_si256(piece), reverse);
        const __m256i v1 = _mm256_shuffle_epi8(_mm256_loadu_si256(piece + 1), reverse);
        // Little-endian: the mask's low byte is the piece's first surface byte.
        const std::uint64_t m = ~(std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(v0))} |
                                  (std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(v1))} << 32));
        std::memcpy(out + i / 8, &m, 8);
        _mm256_storeu_si256(piece, zero);  // unconditional: cheaper than a branch on ink
        _mm256_storeu_si256(piece + 1, zero);
    }
    for (; i < kSwathColumns; i += 32) {
        auto* piece = reinterpret_cast<__m256i*>(dots + i);
        const __m256i v = _mm256_shuffle_epi8(_mm256_loadu_si256(piece), reverse);
        const auto m = ~static_cast<std::uint32_t>(_mm256_movemask_epi8(v));
        std::memcpy(out + i / 8, &m, 4);
        _mm256_storeu_si256(piece, zero);
    }
}
#endif

void PackRow(std::uint8_t* dots, std::uint8_t* out) {
    for (int i = 0; i < kSwathColumns; i += 32) {
#if defined(__SSE2__)
        auto* piece = reinterpret_cast<__m128i*>(dots + i);
        const auto m = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_loadu_si128(piece))) |
                       (static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_loadu_si128(piece + 1))) << 16);
#else
        std::uint32_t m = 0;
        for (int k = 0; k < 32; ++k) {
            m |= static_cast<std::uint32_t>(dots[i + k] >> 7) << k;
        }
#endif
        if (m == 0) {
            std::memset(out + i / 8, 0xFF, 4);
            continue;
        }
        StorePacked(m, out + i / 8);
        std::memset(dots + i, 0, 32);
    }
}

#if (defined(__x86_64__) || defined(__i386__)) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
__attribute__((target("avx2"))) void PackPiecesAvx2(std::uint8_t* dots, std::uint8_t* out,
                                                    const BandPieces& pieces) {
    const __m256i reverse = _mm256_setr_epi8(7, 6, 5, 4, 3, 2, 1, 0, 15, 14, 13, 12, 11, 10, 9, 8,  //
                                             7, 6, 5, 4, 3, 2, 1, 0, 15, 14, 13, 12, 11, 10, 9, 8);
    std::memset(out, 0xFF, kSwathRowBytes);
    for (std::size_t word = 0; word < 2; ++word) {
        for (std::uint64_t m = pieces[word]; m != 0; m &= m - 1) {
            const std::size_t i = 32 * (64 * word + static_cast<std::size_t>(__builtin_ctzll(m)));
            auto* piece = reinterpret_cast<__m256i*>(dots + i);
            const __m256i v = _mm256_shuffle_epi8(_mm256_loadu_si256(piece), reverse);
            const auto ink = ~static_cast<std::uint32_t>(_mm256_movemask_epi8(v));
            std::memcpy(out + i / 8, &ink, 4);
            _mm256_storeu_si256(piece, _mm256_setzero_si256());
        }
    }
}
#endif

void PackPieces(std::uint8_t* dots, std::uint8_t* out, const BandPieces& pieces) {
    std::memset(out, 0xFF, kSwathRowBytes);
    for (std::size_t word = 0; word < 2; ++word) {
        for (std::uint64_t m = pieces[word]; m != 0; m &= m - 1) {
            const std::size_t i = 32 * (64 * word + static_cast<std::size_t>(std::countr_zero(m)));
            std::uint32_t ink = 0;
            for (std::size_t k = 0; k < 32; ++k) {
                ink |= static_cast<std::uint32_t>(dots[i + k] >> 7) << k;
            }
            if (ink != 0) {
                StorePacked(ink, out + i / 8);
                std::memset(dots + i, 0, 32);
            }
        }
    }
}

using PackRowFunction = void (*)(std::uint8_t*, std::uint8_t*);
using PackPiecesFunction = void (*)(std::uint8_t*, std::uint8_t*, const BandPieces&);

PackPiecesFunction BestPackPieces() {
#if (defined(__x86_64__) || defined(__i386__)) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    if (__builtin_cpu_supports("avx2")) {
        return PackPiecesAvx2;
    }
#endif
    return PackPieces;
}

PackRowFunction BestPackRow() {
#if (defined(__x86_64__) || defined(__i386__)) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    if (__builtin_cpu_supports("avx2")) {
        return PackRowAvx2;
    }
#endif
    return PackRow;
}

}  // namespace

void PackBandRow(std::uint8_t* dots, std::uint8_t* out, bool wide) {
    (wide ? BestPackRow() : PackRow)(dots, out);
}

void PackBandRowPieces(std::uint8_t* dots, std::uint8_t* out, const BandPieces& pieces, bool wide) {
    (wide ? BestPackPieces() : PackPieces)(dots, out, pieces);
}

}  // namespace vantorel
