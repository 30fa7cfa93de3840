/*
 * Builds an image element that covers the paper and fills it from a BMP file or from bytes in
 * memory. The corners come from the paper size in millimetres, scaled to the plot's units. Qt
 * decodes the picture, and the stored row length is worked out from the file's own header bytes.
 * The element is appended whether or not the picture could be read, so a failed read still leaves
 * a placed, empty image.
 */
#include "plot/bitmap_import.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QImageReader>

#include <algorithm>
#include <cmath>
#include <limits>

namespace vantorel {

namespace {

constexpr uint32_t kWhite = 0x00FFFFFF;

// A negative product gives 0 and one past the int32 range gives its maximum, instead of an
// undefined cast.
int32_t PaperUnits(int mm, double unitsPerMM) {
    const double units = static_cast<double>(mm) * unitsPerMM;
    return static_cast<int32_t>(
        std::clamp(units, 0.0, static_cast<double>(std::numeric_limits<int32_t>::max())));
}

// Little-endian value of the n bytes starting at `at`. Span indexing is not checked, so the caller
// must keep at + n within the span.
uint32_t ReadLe(std::span<const uint8_t> b, std::size_t at, std::size_t n) {
    uint32_t v = 0;
    for (std::size_t k = 0; k < n; ++k) {
        v |= uint32_t{b[at + k]} << (8 * k);
    }
    return v;
}

/// Bits per pixel from the file's header (core or info header); 0 when unknown.
int BitsPerPixel(std::span<const uint8_t> b) {
    if (b.size() < 30) {
        return 0;
    }
    // Offset 14 holds the header's size. A 12-byte core header keeps the bit count at offset 24,
    // and larger headers keep it at 28.
    const uint32_t headerSize = ReadLe(b, 14, 4);
    return static_cast<int>(headerSize == 12 ? ReadLe(b, 24, 2) : ReadLe(b, 28, 2));
}

/// Row length in bytes of the stored picture: rows padded to 32 bits.
int32_t StoredRowBytes(int32_t width, int bitsPerPixel) {
    // Example: width 1001 at 1 bit is 1001 bits, and (1001 + 31) / 32 = 32 words gives 128 bytes.
    // The product is taken in 64 bits and capped at the int32 maximum.
    const int64_t bits = int64_t{width} * bitsPerPixel;
    return static_cast<int32_t>(std::min<int64_t>((bits + 31) / 32 * 4, std::numeric_limits<int32_t>::max()));
}

CMNPolyline PaperImageElement(const CPlotData& plot, int paperLengthMM, int paperWidthMM) {
    const double r = plot.m_dUnitsPerMM / kUnitsPerMM;
    const int32_t right = PaperUnits(paperLengthMM, kUnitsPerMM * r);
    const int32_t bottom = PaperUnits(paperWidthMM, kUnitsPerMM * r);
    CMNPolyline e;
    e.m_nType = kElementImage;
    e.m_nPenNo = 0;
    const std::array<CPoint, 4> corners{CPoint{0, bottom}, CPoint{0, 0}, CPoint{right, bottom},
                                        CPoint{right, 0}};
    for (std::size_t k = 0; k < 4; ++k) {
        e.m_Image.m_pt[k] = corners[k];
        e.m_Image.m_pt[k + 4] = corners[k];
    }
    e.m_Image.m_crColor1 = 0;
    e.m_Image.m_crColor2 = kWhite;
    e.m_Image.m_nWidth = 0;
    e.m_Image.m_nHeight = 0;
    e.m_Image.m_nStride = 0;
    e.m_Image.m_nFormat = kFormatOneBitIndexed;
    e.m_Image.m_nReserved = 0;
    return e;
}

/// Reads the picture from `device` (positioned at the file's start) into `e`.
bool ReadPicture(QIODevice& device, CMNPolyline& e) {
    // The header is peeked before the reader consumes the device, so it can still be read
    // afterwards. With fewer than 30 bytes, the bit count and thus the stride come out 0.
    const QByteArray header = device.peek(30);
    QImageReader reader(&device, "bmp");
    reader.setAutoTransform(false);
    const QSize size = reader.size();
    QImage picture;
    // The size comes from the header first, so an oversized or empty picture is refused before any
    // pixels are decoded.
    if (size.isValid() && size.width() > 0 && size.height() > 0 &&
        int64_t{size.width()} * size.height() <= kMaxBitmapPixels) {
        picture = reader.read();
    }
    if (picture.isNull()) {
        return false;
    }
    const auto* h = reinterpret_cast<const uint8_t*>(header.constData());
    e.m_Image.m_nWidth = picture.width();
    e.m_Image.m_nHeight = picture.height();
    e.m_Image.m_nStride =
        StoredRowBytes(picture.width(), BitsPerPixel(std::span(h, static_cast<std::size_t>(header.size()))));
    e.m_Image.m_pPicture = std::make_shared<const QImage>(std::move(picture));
    return true;
}

}  // namespace

bool ImportBitmapBytes(std::span<const uint8_t> bytes, CPlotData& plot, int paperLengthMM, int paperWidthMM) {
    CMNPolyline e = PaperImageElement(plot, paperLengthMM, paperWidthMM);
    QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    const bool read = buffer.open(QIODevice::ReadOnly) && ReadPicture(buffer, e);
    plot.m_List.push_back(std::move(e));
    return read;
}

bool ImportBitmap(const std::filesystem::path& file, CPlotData& plot, int paperLengthMM, int paperWidthMM) {
    CMNPolyline e = PaperImageElement(plot, paperLengthMM, paperWidthMM);
    QFile in(file);
    const bool read = in.open(QIODevice::ReadOnly) && ReadPicture(in, e);
    plot.m_List.push_back(std::move(e));
    return read;
}

}  // namespace vantorel
