/*
 * Turns a raster of one of several pixel formats into a 1-bit black-and-white QImage. Each pixel
 * is laid on white, with one colour optionally mapped to white, and reduced to a grey byte in a
 * padded buffer stored bottom row first. Error diffusion then marks black pixels, and the marks
 * are packed into the image's rows. ToMonochrome returns null for bad sizes, strides or formats,
 * and when the image cannot be allocated.
 */
#include "plot/monochrome.h"

#include <QImage>

#include <algorithm>
#include <vector>

namespace vantorel {
namespace {

// Unknown formats give 0, which ToMonochrome rejects.
int BitsPerPixel(int32_t format) {
    switch (format) {
        case kFormatOneBitIndexed:
            return 1;
        case kFormat24bppRGB:
            return 24;
        case kFormat32bppRGB:
        case kFormat32bppARGB:
        case kFormat32bppPARGB:
            return 32;
        default:
            return 0;
    }
}

struct Rgb {
    uint8_t r, g, b;
};

// One source pixel laid on white, with the colour remap applied.
Rgb PixelOnWhite(const uint8_t* row, int32_t x, int32_t format, bool remap, uint32_t transparent) {
    Rgb c{};
    uint8_t alpha = 255;
    bool premultiplied = false;
    switch (format) {
        case kFormatOneBitIndexed: {
            // Bits are read most significant first; a set bit is white.
            const uint8_t v = ((row[x / 8] >> (7 - x % 8)) & 1) != 0 ? 255 : 0;
            c = {v, v, v};
            break;
        }
        case kFormat24bppRGB:
            // Bytes are stored blue, green, red. The packed word below puts red in the low byte,
            // so `transparent` is compared in 0x00BBGGRR order.
            c = {row[3 * x + 2], row[3 * x + 1], row[3 * x]};
            break;
        default:
            c = {row[4 * x + 2], row[4 * x + 1], row[4 * x]};
            if (format != kFormat32bppRGB) {
                alpha = row[4 * x + 3];
                premultiplied = format == kFormat32bppPARGB;
            }
            break;
    }
    const uint32_t word = c.r | (uint32_t{c.g} << 8) | (uint32_t{c.b} << 16);
    if (remap && word == (transparent & 0x00FFFFFF)) {
        return {255, 255, 255};
    }
    if (alpha != 255) {
        // Composites over white. Straight alpha is scaled first; for example v = 0 and alpha = 128
        // give 0 + 255 - 128 = 127.
        auto over = [&](uint8_t v) {
            const int src = premultiplied ? v : v * alpha / 255;
            return static_cast<uint8_t>(std::min(255, src + 255 - alpha));
        };
        c = {over(c.r), over(c.g), over(c.b)};
    }
    return c;
}

}  // namespace

PicturePtr ToMonochrome(uint32_t color1, uint32_t color2, int32_t width, int32_t height, int32_t stride,
                        int32_t format, std::span<const uint8_t> pixels) {
    const int bpp = BitsPerPixel(format);
    if (width <= 0 || height <= 0 || pixels.empty() || bpp == 0 ||
        int64_t{width} * height > kMaxMonochromePixels) {
        return nullptr;
    }
    // For example, a width of 10 at 1 bpp needs (10 + 7) / 8 = 2 bytes per row.
    const int64_t rowBytes = (int64_t{width} * bpp + 7) / 8;
    // Dividing the size by the stride avoids overflowing stride times height.
    if (stride < rowBytes || static_cast<int64_t>(pixels.size()) / stride < height) {
        return nullptr;
    }

    // Grey rows, 32-bit padded, bottom row first; padding stays white.
    const size_t greyStride = static_cast<size_t>(((int64_t{width} * 8 + 31) / 32) * 4);
    const size_t rows = static_cast<size_t>(height);
    std::vector<uint8_t> grey(greyStride * rows, 255);
    // A non-zero color1 only switches the remap on; color2 is the colour that becomes white.
    const bool remap = color1 != 0;
    for (size_t i = 0; i < rows; ++i) {
        const uint8_t* src = pixels.data() + (rows - 1 - i) * static_cast<size_t>(stride);
        uint8_t* dst = grey.data() + i * greyStride;
        for (int32_t x = 0; x < width; ++x) {
            const Rgb c = PixelOnWhite(src, x, format, remap, color2);
            dst[x] = GreyLevel(c.r, c.g, c.b);
        }
    }

    // Error diffusion over every byte in memory order. The row below is reached by
    // flat offsets (so j - 1 at a row start lands in the row just done and j + 1 at
    // a row end in the row after next); a target past the buffer is left out.
    const size_t total = grey.size();
    std::vector<bool> black(total, false);
    auto spread = [&](size_t at, int amount) {
        if (at < total) {
            grey[at] = static_cast<uint8_t>(std::clamp(grey[at] + amount, 0, 255));
        }
    };
    for (size_t p = 0; p < total; ++p) {
        const int v = grey[p];
        int e;
        // For example, v = 200 is white with e = -55, and the next byte gets -55 * 7 / 16 = -24
        // (truncated toward zero).
        if (v <= 128) {
            black[p] = true;
            e = v;
        } else {
            e = v - 255;
        }
        if (p + 1 < total) {
            spread(p + 1, e * 7 / 16);
        }
        // The last grey row has no row below, so only its right neighbour receives error.
        if (p / greyStride + 1 < rows) {
            const size_t below = p + greyStride;
            spread(below - 1, e * 3 / 16);
            spread(below, e * 5 / 16);
            spread(below + 1, e * 1 / 16);
        }
    }

    // One bit per pixel, top row first, 1 = white.
    auto image = std::make_shared<QImage>(width, height, QImage::Format_Mono);
    if (image->isNull()) {
        return nullptr;
    }
    // Index 0 is black and 1 is white. fill(1) starts every bit white, so only black pixels need
    // clearing.
    image->setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    image->fill(1);
    for (size_t i = 0; i < rows; ++i) {
        // Grey row i came from source row rows - 1 - i, so writing it back to that row keeps the
        // source's top-down order.
        uint8_t* out = image->scanLine(static_cast<int>(rows - 1 - i));
        const size_t rowStart = i * greyStride;
        for (int32_t x = 0; x < width; ++x) {
            if (black[rowStart + static_cast<size_t>(x)]) {
                out[x / 8] = static_cast<uint8_t>(out[x / 8] & ~(0x80u >> (x % 8)));
            }
        }
    }
    return image;
}

}  // namespace vantorel
