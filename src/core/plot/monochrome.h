#pragma once
// Raster pictures to one-bit pictures: grey levels and error diffusion.

#include <cstdint>
#include <span>

#include "plot/plot_data.h"

namespace vantorel {

/// Pixel format codes of the pictures embedded in packed plot files, as the files
/// carry them. Rows are top row first.
inline constexpr int32_t kFormat24bppRGB = 137224;    ///< B, G, R bytes
inline constexpr int32_t kFormat32bppRGB = 139273;    ///< B, G, R, unused
inline constexpr int32_t kFormat32bppARGB = 2498570;  ///< B, G, R, A (straight alpha)
inline constexpr int32_t kFormat32bppPARGB = 925707;  ///< B, G, R, A (premultiplied)
// kFormatOneBitIndexed (plot_data.h): bit 7 first, 0 = black, 1 = white.

/// Largest picture `ToMonochrome` converts, in pixels (width × height).
inline constexpr int64_t kMaxMonochromePixels = int64_t{1} << 28;

/// The grey level of a pixel: (117 blue + 601 green + 306 red) >> 10.
constexpr uint8_t GreyLevel(uint8_t red, uint8_t green, uint8_t blue) {
    return static_cast<uint8_t>((117u * blue + 601u * green + 306u * red) >> 10);
}

/// Turns a raster picture into a one-bit `QImage::Format_Mono` picture (colour 0
/// black, 1 white): the picture is laid on white (when `color1` is not 0, pixels of
/// colour `color2` (0x00BBGGRR) count as transparent), every pixel becomes its
/// grey level, and error diffusion decides black (level 128 or less, after the
/// spread errors) or white. The diffusion runs over rows of 32-bit padded grey
/// bytes from the bottom row up (the row order of a device-independent bitmap);
/// that order and the padding bytes decide where the dots fall.
///
/// Null when the width, height or data is missing, the format is not one of the
/// codes above, `stride` is too small for the width, `pixels` holds fewer than
/// `stride` × `height` bytes, or the picture exceeds `kMaxMonochromePixels`.
PicturePtr ToMonochrome(uint32_t color1, uint32_t color2, int32_t width, int32_t height, int32_t stride,
                        int32_t format, std::span<const uint8_t> pixels);

}  // namespace vantorel
