/*
 * Converts swath data to and from its wire form. BuildTransferLayout reorders and bit-reverses row
 * bytes, EncodeRuns compresses bytes into (count, value) pairs through AppendRun, and DecodeRuns
 * expands such pairs back.
 */
#include "link/swath_code.h"

#include <cassert>
#include <cstring>

namespace vantorel {

void AppendRun(Bytes& out, std::size_t count, std::uint8_t value) {
    // 600 copies give counts 255, 255, then 90.
    while (count >= 255) {
        out.push_back(255);
        out.push_back(value);
        count -= 255;
    }
    if (count > 0) {
        out.push_back(static_cast<std::uint8_t>(count));
        out.push_back(value);
    }
}

Bytes EncodeRuns(ByteView data) {
    Bytes out;
    std::size_t i = 0;
    // j stops at the first differing byte, so each run is maximal before AppendRun splits it.
    while (i < data.size()) {
        std::size_t j = i + 1;
        while (j < data.size() && data[j] == data[i]) {
            ++j;
        }
        AppendRun(out, j - i, data[i]);
        i = j;
    }
    return out;
}

std::optional<Bytes> DecodeRuns(ByteView coded) {
    if (coded.size() % 2 != 0) {
        return std::nullopt;
    }
    // The first pass checks every pair and sums the counts, so a bad code returns before anything
    // is allocated.
    std::size_t total = 0;
    for (std::size_t i = 0; i < coded.size(); i += 2) {
        if (coded[i] == 0) {
            return std::nullopt;
        }
        total += coded[i];
    }
    // Sized once: a swath expands to megabytes, which growing step by step copies again and again.
    Bytes out(total);
    std::uint8_t* at = out.data();
    for (std::size_t i = 0; i < coded.size(); i += 2) {
        std::memset(at, coded[i + 1], coded[i]);
        at += coded[i];
    }
    return out;
}

Bytes BuildTransferLayout(ByteView raster, std::size_t rowBytes, std::size_t rows, std::size_t groups) {
    assert(2 * groups <= rowBytes && raster.size() >= rowBytes * rows);
    Bytes out;
    out.reserve(2 * rows * groups);
    for (std::size_t g = 0; g < groups; ++g) {
        // r-- > 0 counts from rows-1 down to 0 without unsigned wrap, so the bottom row goes
        // first.
        for (std::size_t r = rows; r-- > 0;) {
            const std::size_t row = r * rowBytes;
            out.push_back(BitReverse(raster[row + 2 * g]));
            out.push_back(BitReverse(raster[row + 2 * g + 1]));
        }
    }
    return out;
}

}  // namespace vantorel
