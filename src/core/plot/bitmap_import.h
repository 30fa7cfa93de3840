#pragma once
// Opening a BMP picture as a plot: one image element stretched over the paper.

#include <cstdint>
#include <filesystem>
#include <span>

#include "plot/plot_data.h"

namespace vantorel {

/// Largest picture `ImportBitmap` decodes, in pixels (width × height); a larger one is
/// treated as unreadable rather than allowed to take gigabytes.
inline constexpr int64_t kMaxBitmapPixels = int64_t{1} << 28;

/// Appends to `plot` the image element of a BMP picture: pen 0, placed over the paper
/// from (0, 0) to (L·r, W·r) plot units (L = `paperLengthMM`, W = `paperWidthMM`,
/// r = the plot's units per millimetre / 40), colour words 0 and white, the picture's
/// size in pixels, its rows' length in bytes as the file stores them and the one-bit
/// indexed format code. A file that is missing or not a readable BMP still gives the
/// element, with size 0 and no picture; nothing is reported. Returns whether a picture
/// was read. Any thread may call it.
bool ImportBitmap(const std::filesystem::path& file, CPlotData& plot, int paperLengthMM, int paperWidthMM);

/// As `ImportBitmap`, with the file's bytes already in memory.
bool ImportBitmapBytes(std::span<const uint8_t> bytes, CPlotData& plot, int paperLengthMM, int paperWidthMM);

}  // namespace vantorel
