#pragma once
// A one-bit PNG written a strip of rows at a time, so that a print far larger than
// memory can be saved: only the rows being written are held.

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

namespace vantorel::cli {

/// Writes a two-colour PNG (palette: index 0 white, index 1 black), one bit per dot,
/// the leftmost dot in the most significant bit, top row first. Each step reports
/// failure through its result and `error()`; after a failure nothing more is written.
class PngStripWriter {
public:
    PngStripWriter() = default;
    ~PngStripWriter();
    PngStripWriter(const PngStripWriter&) = delete;
    PngStripWriter& operator=(const PngStripWriter&) = delete;

    /// Creates `path` (truncating it) and writes the header of a `width` × `height`
    /// dots picture.
    bool open(const std::filesystem::path& path, std::uint32_t width, std::uint32_t height);
    /// Writes the next `count` rows, `stride` bytes apart, each (width + 7) / 8 bytes.
    bool writeRows(const std::uint8_t* rows, std::uint32_t count, std::size_t stride);
    /// Ends the picture and closes the file. True only when every row was written and
    /// the file is complete on disk.
    bool finish();

    const std::string& error() const { return m_error; }

private:
    bool setUp(std::uint32_t width, std::uint32_t height);
    bool writeRowsChecked(const std::uint8_t* rows, std::uint32_t count, std::size_t stride);
    bool endChecked();
    static void onError(png_structp png, png_const_charp message);
    static void onWarning(png_structp, png_const_charp) {}
    void close();

    std::FILE* m_file = nullptr;
    png_structp m_png = nullptr;
    png_infop m_info = nullptr;
    std::uint32_t m_rowsLeft = 0;
    bool m_failed = false;
    std::string m_error;
};

}  // namespace vantorel::cli
