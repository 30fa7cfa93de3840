#include "output/ink.h"

#include <bit>
#include <cstring>
#include <limits>

namespace vantorel {

std::array<std::int64_t, 4> InkCounters::values() const {
    std::array<std::int64_t, 4> out{};
    for (int i = 0; i < 4; ++i) {
        out[i] = (*this)[i];
    }
    return out;
}

void InkCounters::assign(const std::array<std::int64_t, 4>& boxes) {
    for (int i = 0; i < 4; ++i) {
        m_box[i].store(boxes[i], std::memory_order_relaxed);
    }
}

namespace {

/// Set bits of a word by halves, quarters and bytes: without a population-count
/// instruction in the baseline target, std::popcount is a library call per word.
int BitsInWord(std::uint64_t x) {
    x -= (x >> 1) & 0x5555555555555555u;
    x = (x & 0x3333333333333333u) + ((x >> 2) & 0x3333333333333333u);
    x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
    return static_cast<int>((x * 0x0101010101010101u) >> 56);
}

}  // namespace

std::int64_t CountInkDots(std::span<const std::uint8_t> raster) {
    std::int64_t dots = 0;
    std::size_t i = 0;
    for (; i + 8 <= raster.size(); i += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, raster.data() + i, 8);
        dots += BitsInWord(word);
    }
    for (; i < raster.size(); ++i) {
        dots += std::popcount(raster[i]);
    }
    return dots;
}

std::int64_t DebitInk(std::span<const std::uint8_t> raster, int lineWidth, InkHeads heads, InkCounters& ink) {
    return DebitInkDots(CountInkDots(raster), lineWidth, heads, ink);
}

std::int64_t DebitInkDots(std::int64_t dots, int lineWidth, InkHeads heads, InkCounters& ink) {
    const std::int64_t D = dots * lineWidth;
    if (!heads.valid()) {
        return D;
    }
    const std::int64_t N = heads.headCount;
    const std::int64_t share = D * kInkPerDot / N;
    for (int i = heads.headFirst; i < heads.headFirst + heads.headCount; ++i) {
        ink.debit(i, share);
    }
    for (int i = heads.headFirst; i < heads.headFirst + static_cast<int>(D % N); ++i) {
        ink.debit(i, 1);
    }
    return D;
}

int InkPercent(std::int64_t counter) {
    if (counter <= 0) {
        return 0;
    }
    // Whole percent of 64000000000 units; the two truncating divisions of the
    // definition give the same result as one division by their product.
    const std::int64_t percent = counter / 10000000 / (kInkBoxFull / 1000000000);
    return percent > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max()
                                                     : static_cast<int>(percent);
}

}  // namespace vantorel
