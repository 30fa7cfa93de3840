// Guards the swath coder: its code and ink count equal those of the separate passes
// (inversion, transfer layout, run code, dot count) on rendered rasters of every kind.

#include "output/swath_coder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "output/ink.h"
#include "output/raster_job.h"
#include "output/raster_transfer.h"

namespace vantorel {
namespace {

using ByteVector = std::vector<std::uint8_t>;

struct Passes {
    ByteVector coded;
    std::int64_t dots = 0;
};

/// The straightforward way: invert a copy, count, lay out, code.
Passes SeparatePasses(ByteVector raster, std::size_t rows, std::size_t groups) {
    InvertRaster(raster);
    Passes p;
    p.dots = CountInkDots(raster);
    ByteVector transfer(2 * rows * groups);
    transfer.resize(LayOutSwath(raster, kSwathRowBytes, rows, groups, transfer));
    p.coded.resize(2 * transfer.size());
    p.coded.resize(CodeSwath(transfer, p.coded));
    return p;
}

Passes ScanAndCode(SwathCoder& coder, const ByteVector& rendered, std::size_t groups) {
    Passes p;
    p.dots = coder.scan(rendered, groups);
    EXPECT_EQ(coder.maxCodedLength(), 4 * (rendered.size() / kSwathRowBytes) * groups);
    p.coded.assign(coder.maxCodedLength() + 16, 0xEE);  // anything written past the end shows
    const std::size_t length = coder.code(p.coded);
    EXPECT_LE(length, coder.maxCodedLength());
    EXPECT_EQ(std::count(p.coded.begin() + static_cast<std::ptrdiff_t>(coder.maxCodedLength()), p.coded.end(), 0xEE),
              16);
    p.coded.resize(length);
    return p;
}

enum class Kind { White, Black, Dots, Outlines, Noise, Stripes, EveryByteARun };

/// A rendered raster (1 = white) of `rows` rows: white, black, single dots, short
/// black stretches as outlines give, random bytes, or vertical stripes that make
/// runs cross from one column group into the next.
ByteVector Rendered(Kind kind, std::size_t rows, std::mt19937& rng) {
    ByteVector r(rows * kSwathRowBytes, 0xFF);
    std::uniform_int_distribution<std::size_t> at(0, r.size() - 1);
    std::uniform_int_distribution<int> byte(0, 255);
    switch (kind) {
        case Kind::White:
            break;
        case Kind::Black:
            std::fill(r.begin(), r.end(), 0x00);
            break;
        case Kind::Dots:
            for (int i = 0; i < 40; ++i) {
                r[at(rng)] = static_cast<std::uint8_t>(~(1u << (i % 8)));
            }
            break;
        case Kind::Outlines:
            for (int i = 0; i < 60; ++i) {
                const std::size_t start = at(rng);
                const std::size_t column = start % kSwathRowBytes;
                for (std::size_t k = start; k < r.size() && k < start + 40 * kSwathRowBytes; k += kSwathRowBytes) {
                    r[k] = i % 3 == 0 ? 0x00 : 0x3F;  // a vertical stroke
                }
                for (std::size_t k = 0; k < 12 && column + k < kSwathRowBytes; ++k) {
                    r[start + k] = 0x00;  // and a horizontal one
                }
            }
            break;
        case Kind::Noise:
            for (auto& b : r) {
                b = static_cast<std::uint8_t>(byte(rng));
            }
            break;
        case Kind::EveryByteARun:
            // No byte equals the one before it in the transfer layout: the longest code.
            for (std::size_t i = 0; i < r.size(); ++i) {
                r[i] = i % 2 == 0 ? 0x55 : 0xAA;
            }
            break;
        case Kind::Stripes:
            for (std::size_t i = 0; i < r.size(); ++i) {
                const std::size_t column = i % kSwathRowBytes;
                r[i] = column % 4 < 2 ? 0x00 : 0xFF;
            }
            break;
    }
    return r;
}

struct Case {
    std::string name;
    Kind kind;
    std::size_t rows;
    std::size_t groups;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class SwathCoderMatchesSeparatePasses : public testing::TestWithParam<Case> {};

TEST_P(SwathCoderMatchesSeparatePasses, OnRandomRasters) {
    const Case& c = GetParam();
    std::mt19937 rng(static_cast<unsigned>(c.rows * 1000 + c.groups));
    // Whole blocks on the vector path (where the processor has one) and on the plain one.
    SwathCoder wide(c.rows, true);
    SwathCoder plain(c.rows, false);
    // The same coders for every round: nothing of one swath may reach the next.
    for (int round = 0; round < 12; ++round) {
        const ByteVector rendered = Rendered(c.kind, c.rows, rng);
        const Passes expected = SeparatePasses(rendered, c.rows, c.groups);
        for (SwathCoder* coder : {&wide, &plain}) {
            const Passes got = ScanAndCode(*coder, rendered, c.groups);
            const char* path = coder == &wide ? "wide" : "plain";
            ASSERT_EQ(got.dots, expected.dots) << path << ", round " << round;
            ASSERT_EQ(got.coded, expected.coded) << path << ", round " << round;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rasters, SwathCoderMatchesSeparatePasses,
    testing::Values(Case{"WhiteFullSwath", Kind::White, 16, 150}, Case{"WhiteTallSwath", Kind::White, 400, 150},
                    Case{"BlackFullSwath", Kind::Black, 48, 150}, Case{"BlackTallSwath", Kind::Black, 400, 150},
                    Case{"BlackLastSwath", Kind::Black, 48, 37},
                    Case{"DotsOneBlock", Kind::Dots, 32, 150}, Case{"DotsPartBlock", Kind::Dots, 80, 150},
                    Case{"DotsLastSwath", Kind::Dots, 144, 61}, Case{"OutlinesTall", Kind::Outlines, 272, 150},
                    Case{"OutlinesLastSwath", Kind::Outlines, 272, 1}, Case{"NoiseFullSwath", Kind::Noise, 48, 150},
                    Case{"NoiseTallSwath", Kind::Noise, 160, 150},
                    Case{"NoiseNoGroups", Kind::Noise, 16, 0}, Case{"StripesAcrossGroups", Kind::Stripes, 96, 150},
                    Case{"StripesLastSwath", Kind::Stripes, 16, 149},
                    Case{"EveryByteARunFullSwath", Kind::EveryByteARun, 80, 150},
                    Case{"EveryByteARunLastSwath", Kind::EveryByteARun, 80, 7}),
    [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

TEST(SwathCoder, AllWhiteSwathIsOneRunAcrossEveryGroup) {
    // B = 2: 16 rows, 150 groups of 32 bytes: 4800 white bytes, 18 × (255, 0) + (210, 0).
    SwathCoder coder(16);
    const ByteVector rendered(16 * kSwathRowBytes, 0xFF);
    EXPECT_EQ(coder.scan(rendered, 150), 0);
    ByteVector coded(coder.maxCodedLength());
    coded.resize(coder.code(coded));
    ASSERT_EQ(coded.size(), 38u);
    EXPECT_EQ(coded[36], 210);
    EXPECT_EQ(coded[37], 0);
}

TEST(SwathCoder, CountsInkInColumnsPastTheLastGroup) {
    SwathCoder coder(16);
    ByteVector rendered(16 * kSwathRowBytes, 0xFF);
    rendered[5 * kSwathRowBytes + 299] = 0x00;  // 8 dots in the last byte of row 5
    EXPECT_EQ(coder.scan(rendered, 10), 8);
    ByteVector coded(coder.maxCodedLength());
    EXPECT_EQ(coder.code(coded), 4u);  // 320 white bytes: (255, 0) (65, 0)
}

}  // namespace
}  // namespace vantorel
