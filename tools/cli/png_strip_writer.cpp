/*
 * Wraps libpng's write path for one-bit palette pictures. open creates the file and libpng structs
 * and writes the header, writeRows passes strips, and finish writes the end and closes. Each
 * libpng call sits in a small helper that sets setjmp; onError copies the message into t_message
 * and longjmps back there. The public method then copies that message into m_error. m_failed
 * blocks any further writing, and m_rowsLeft makes the row count match the header.
 */
#include "png_strip_writer.h"

#include <csetjmp>

namespace vantorel::cli {

// libpng reports errors by longjmp back into the function that called it. The
// functions that call libpng therefore hold no object with a destructor, and keep
// the message in a plain buffer owned by the writer.
namespace {
// Kept thread_local because onError is static and cannot reach its writer; writers on different
// threads keep separate messages.
thread_local char t_message[256];
}

PngStripWriter::~PngStripWriter() {
    close();
}

// Copies the message, or "PNG error" when there is none, then jumps back to the active setjmp and
// never returns.
void PngStripWriter::onError(png_structp png, png_const_charp message) {
    std::snprintf(t_message, sizeof t_message, "%s", message != nullptr ? message : "PNG error");
    png_longjmp(png, 1);
}

// Each pointer is nulled after release, so close can run again, as the destructor does after
// finish or a failed open.
void PngStripWriter::close() {
    if (m_png != nullptr) {
        png_destroy_write_struct(&m_png, m_info != nullptr ? &m_info : nullptr);
        m_png = nullptr;
        m_info = nullptr;
    }
    if (m_file != nullptr) {
        std::fclose(m_file);
        m_file = nullptr;
    }
}

bool PngStripWriter::open(const std::filesystem::path& path, std::uint32_t width, std::uint32_t height) {
    m_file = std::fopen(path.c_str(), "wb");
    if (m_file == nullptr) {
        m_error = "cannot create the file";
        m_failed = true;
        return false;
    }
    m_png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, &PngStripWriter::onError,
                                    &PngStripWriter::onWarning);
    m_info = m_png != nullptr ? png_create_info_struct(m_png) : nullptr;
    // A null m_info also covers a failed png_create_write_struct, because m_info is left null
    // then.
    if (m_info == nullptr) {
        m_error = "out of memory";
        m_failed = true;
        close();
        return false;
    }
    // Set before the header is written so that writeRows and finish can count against the height.
    m_rowsLeft = height;
    if (!setUp(width, height)) {
        m_error = t_message;
        m_failed = true;
        close();
        return false;
    }
    return true;
}

bool PngStripWriter::setUp(std::uint32_t width, std::uint32_t height) {
    // setjmp returns nonzero when onError longjmps back during any libpng call below.
    if (setjmp(png_jmpbuf(m_png)) != 0) {
        return false;
    }
    png_init_io(m_png, m_file);
    png_set_IHDR(m_png, m_info, width, height, 1, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color palette[2] = {{255, 255, 255}, {0, 0, 0}};  // bit 1 = ink = black
    png_set_PLTE(m_png, m_info, palette, 2);
    // One-bit rows compress well without filters; a fast level keeps a large print
    // from spending its time in zlib.
    png_set_filter(m_png, 0, PNG_FILTER_NONE);
    png_set_compression_level(m_png, 3);
    png_write_info(m_png, m_info);
    return true;
}

bool PngStripWriter::writeRows(const std::uint8_t* rows, std::uint32_t count, std::size_t stride) {
    if (m_failed || m_png == nullptr) {
        return false;
    }
    // Refused before writing anything. With height 100 and 60 rows done, 40 are left, so a strip
    // of 50 fails whole.
    if (count > m_rowsLeft) {
        m_error = "more rows than the picture has";
        m_failed = true;
        return false;
    }
    if (!writeRowsChecked(rows, count, stride)) {
        m_error = t_message;
        m_failed = true;
        return false;
    }
    m_rowsLeft -= count;
    return true;
}

bool PngStripWriter::writeRowsChecked(const std::uint8_t* rows, std::uint32_t count, std::size_t stride) {
    if (setjmp(png_jmpbuf(m_png)) != 0) {
        return false;
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        png_write_row(m_png, rows + i * stride);
    }
    return true;
}

bool PngStripWriter::finish() {
    if (m_failed || m_png == nullptr) {
        close();
        return false;
    }
    // Missing rows fail the picture; the file is closed as it stands.
    if (m_rowsLeft != 0) {
        m_error = "picture ended before its last row";
        close();
        return false;
    }
    const bool ended = endChecked();
    if (!ended) {
        m_error = t_message;
    }
    png_destroy_write_struct(&m_png, &m_info);
    m_png = nullptr;
    m_info = nullptr;
    // The flush and error flag catch buffered write failures that had not shown up earlier.
    const bool flushed = std::fflush(m_file) == 0 && !std::ferror(m_file);
    const bool closed = std::fclose(m_file) == 0;
    m_file = nullptr;
    // When png_write_end failed, libpng's message stays in m_error instead of the file message.
    if (ended && !(flushed && closed)) {
        m_error = "cannot write the file";
    }
    return ended && flushed && closed;
}

bool PngStripWriter::endChecked() {
    if (setjmp(png_jmpbuf(m_png)) != 0) {
        return false;
    }
    png_write_end(m_png, nullptr);
    return true;
}

}  // namespace vantorel::cli
