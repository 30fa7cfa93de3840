// Guards ToMonochrome: grey levels, error diffusion, orientation, colour remap and refused sizes.
#include "plot/monochrome.h"

#include <gtest/gtest.h>
#include <QImage>

#include <vector>

namespace vantorel {
namespace {

// A uniform 24-bit picture (B, G, R; rows padded to 4 bytes, top row first).
std::vector<uint8_t> Rgb24(int w, int h, uint8_t r, uint8_t g, uint8_t b, int& stride) {
    // Rows are padded to a multiple of 4 bytes: 13 pixels take 39 bytes, so the stride is 40,
    // while 4 pixels take exactly 12.
    stride = (w * 3 + 3) / 4 * 4;
    // Only the first 3 * w bytes of each row are overwritten, so the padding keeps 0xEE.
    std::vector<uint8_t> px(static_cast<size_t>(stride) * h, 0xEE);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            px[y * stride + 3 * x] = b;
            px[y * stride + 3 * x + 1] = g;
            px[y * stride + 3 * x + 2] = r;
        }
    }
    return px;
}

bool IsBlack(const QImage& img, int x, int y) {
    // Palette index 0 is black, as the uniform test's colour table checks.
    return img.pixelIndex(x, y) == 0;
}

int CountBlack(const QImage& img) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            n += IsBlack(img, x, y) ? 1 : 0;
        }
    }
    return n;
}

TEST(GreyLevel, WeighsBlueGreenRed) {
    // The first argument carries a weight of 76 out of 255, the second 149 and the third 29. White
    // still maps to 255 although these add to 254, and black maps to 0.
    EXPECT_EQ(GreyLevel(255, 255, 255), 255);
    EXPECT_EQ(GreyLevel(0, 0, 0), 0);
    EXPECT_EQ(GreyLevel(255, 0, 0), 76);
    EXPECT_EQ(GreyLevel(0, 255, 0), 149);
    EXPECT_EQ(GreyLevel(0, 0, 255), 29);
}

struct UniformCase {
    const char* name;
    uint8_t level;
    int expectedBlack;  // of 13 x 7 pixels; -1 = a pattern of roughly half
};

class UniformPicture : public ::testing::TestWithParam<UniformCase> {};

TEST_P(UniformPicture, Converts) {
    const UniformCase& c = GetParam();
    int stride = 0;
    const std::vector<uint8_t> px = Rgb24(13, 7, c.level, c.level, c.level, stride);
    // Colour word 1 is 0, so no colour is remapped.
    const PicturePtr img = ToMonochrome(0, 0, 13, 7, stride, kFormat24bppRGB, px);
    ASSERT_TRUE(img);
    EXPECT_EQ(img->format(), QImage::Format_Mono);
    EXPECT_EQ(img->size(), QSize(13, 7));
    EXPECT_EQ(img->color(0), qRgb(0, 0, 0));
    EXPECT_EQ(img->color(1), qRgb(255, 255, 255));
    const int black = CountBlack(*img);
    if (c.expectedBlack >= 0) {
        EXPECT_EQ(black, c.expectedBlack);
    } else {
        // A 128 grey must dither to roughly half black: strictly between 36 and 54 of the 91
        // pixels, using integer division.
        EXPECT_GT(black, 13 * 7 * 2 / 5);
        EXPECT_LT(black, 13 * 7 * 3 / 5);
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, UniformPicture,
                         ::testing::Values(UniformCase{"White", 255, 0}, UniformCase{"Black", 0, 13 * 7},
                                           UniformCase{"Grey128IsAPattern", 128, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ToMonochrome, Grey128RowDithersBlackWhiteBlackWhite) {
    // 128 -> black (error 128, next gets +56 = 184) -> white (error -71, next gets
    // -31 = 97) -> black (error 97, next gets +42 = 170) -> white.
    int stride = 0;
    const std::vector<uint8_t> px = Rgb24(4, 1, 128, 128, 128, stride);
    const PicturePtr img = ToMonochrome(0, 0, 4, 1, stride, kFormat24bppRGB, px);
    ASSERT_TRUE(img);
    // Bit 7 is the first pixel and 0 means black, so black, white, black, white reads 0101 in the
    // top nibble. The low nibble is row padding and is masked off.
    EXPECT_EQ(img->constScanLine(0)[0] & 0xF0, 0x50);
}

TEST(ToMonochrome, FirstPixelThresholdIs128) {
    // On a lone pixel no diffused error reaches it, so 128 is the highest level that still gives
    // black.
    for (const auto& [level, black] : {std::pair{128, true}, std::pair{129, false}}) {
        int stride = 0;
        const std::vector<uint8_t> px = Rgb24(1, 1, level, level, level, stride);
        const PicturePtr img = ToMonochrome(0, 0, 1, 1, stride, kFormat24bppRGB, px);
        ASSERT_TRUE(img);
        EXPECT_EQ(IsBlack(*img, 0, 0), black) << level;
    }
}

TEST(ToMonochrome, DiffusesFromTheBottomRowUpAndKeepsTheTopRowOnTop) {
    // Top row black, the rest white: the one-bit picture has its black row on top.
    int stride = 0;
    std::vector<uint8_t> px = Rgb24(8, 3, 255, 255, 255, stride);
    // The first 24 bytes are the top row (8 pixels of 3 bytes), and they are set to black.
    std::fill(px.begin(), px.begin() + 8 * 3, 0);
    const PicturePtr img = ToMonochrome(0, 0, 8, 3, stride, kFormat24bppRGB, px);
    ASSERT_TRUE(img);
    EXPECT_EQ(img->constScanLine(0)[0], 0x00);
    EXPECT_EQ(img->constScanLine(1)[0], 0xFF);
    EXPECT_EQ(img->constScanLine(2)[0], 0xFF);
    // The diffusion starts at the bottom row: a grey picture's first black dot is
    // the bottom left pixel.
    px = Rgb24(5, 4, 128, 128, 128, stride);
    const PicturePtr grey = ToMonochrome(0, 0, 5, 4, stride, kFormat24bppRGB, px);
    ASSERT_TRUE(grey);
    // The bottom row, y = 3, is black at x = 0 and white at x = 1, the same result a lone 128
    // pixel gives at the start of the diffusion.
    EXPECT_TRUE(IsBlack(*grey, 0, 3));
    EXPECT_FALSE(IsBlack(*grey, 1, 3));
}

TEST(ToMonochrome, OtherFormatsAndTheColourRemap) {
    // One bit per pixel: 0 black, 1 white.
    const std::vector<uint8_t> mono = {0x0F, 0, 0, 0};
    // Eight pixels fit in one byte of a 4-byte stride, and 0x0F makes the first four black and the
    // last four white.
    PicturePtr img = ToMonochrome(0, 0, 8, 1, 4, kFormatOneBitIndexed, mono);
    ASSERT_TRUE(img);
    EXPECT_EQ(img->constScanLine(0)[0], 0x0F);
    // With colour word 1 set, pixels of colour word 2 (black here) become white.
    img = ToMonochrome(1, 0x000000, 8, 1, 4, kFormatOneBitIndexed, mono);
    ASSERT_TRUE(img);
    EXPECT_EQ(img->constScanLine(0)[0], 0xFF);
    // 32 bits with alpha: a transparent black pixel lies on white.
    const std::vector<uint8_t> argb = {0, 0, 0, 0, 0, 0, 0, 255};
    img = ToMonochrome(0, 0, 2, 1, 8, kFormat32bppARGB, argb);
    ASSERT_TRUE(img);
    EXPECT_FALSE(IsBlack(*img, 0, 0));
    EXPECT_TRUE(IsBlack(*img, 1, 0));
    // With the same bytes in the RGB format the zero alpha byte is ignored, so the first pixel is
    // black.
    img = ToMonochrome(0, 0, 2, 1, 8, kFormat32bppRGB, argb);
    ASSERT_TRUE(img);
    EXPECT_TRUE(IsBlack(*img, 0, 0)) << "no alpha in the 32-bit RGB format";
}

struct RefusedCase {
    const char* name;
    int32_t width, height, stride, format;
    size_t bytes;
};

class RefusedPicture : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedPicture, GivesNoPicture) {
    const RefusedCase& c = GetParam();
    const std::vector<uint8_t> px(c.bytes, 0);
    // A refused input yields an empty PicturePtr, which tests false.
    EXPECT_FALSE(ToMonochrome(0, 0, c.width, c.height, c.stride, c.format, px));
}

// A 4-pixel 24-bit row needs 12 bytes, so four rows need 48, and 47 bytes or a stride of 11 is
// refused. HugeSize asks for a 2^20 by 2^20 picture with a 4 MiB stride but supplies only 64
// bytes.
INSTANTIATE_TEST_SUITE_P(Inputs, RefusedPicture,
                         ::testing::Values(RefusedCase{"ZeroWidth", 0, 4, 12, kFormat24bppRGB, 48},
                                           RefusedCase{"ZeroHeight", 4, 0, 12, kFormat24bppRGB, 48},
                                           RefusedCase{"NegativeSize", -4, -4, 12, kFormat24bppRGB, 48},
                                           RefusedCase{"NoData", 4, 4, 12, kFormat24bppRGB, 0},
                                           RefusedCase{"DataShorterThanRows", 4, 4, 12, kFormat24bppRGB, 47},
                                           RefusedCase{"StrideTooSmall", 4, 4, 11, kFormat24bppRGB, 48},
                                           RefusedCase{"NegativeStride", 4, 4, -12, kFormat24bppRGB, 48},
                                           RefusedCase{"UnknownFormat", 4, 4, 12, 12345, 48},
                                           RefusedCase{"HugeSize", 1 << 20, 1 << 20, 1 << 22, kFormat32bppRGB,
                                                       64}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantorel
