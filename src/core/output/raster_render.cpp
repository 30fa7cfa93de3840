#include "output/raster_render.h"

#include <QLine>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QThread>
#include <QThreadPool>
#include <QTransform>
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <exception>
#include <functional>
#include <future>
#include <limits>
#include <mutex>
#include <numbers>

namespace vantorel {
namespace {

// Dash patterns in dots (300 per inch along x): a dash of 3 mm, a dot of 0.5 mm and
// gaps of 1.5 mm, so that the styles stay apart on paper at every line width.
constexpr std::array<double, 2> kDashes{36, 18};
constexpr std::array<double, 2> kDots{6, 12};
constexpr std::array<double, 4> kDashDot{36, 12, 6, 12};
constexpr std::array<double, 6> kDashDotDot{36, 12, 6, 12, 6, 12};

constexpr QRgb kBlack = 0xFF000000u;
constexpr QRgb kWhite = 0xFFFFFFFFu;

/// Truncation toward zero, saturated to the range QPainter's integer types take.
int ToDot(double v) {
    constexpr double kLimit = 1 << 30;
    if (!(v == v)) {
        return 0;
    }
    return static_cast<int>(std::clamp(v, -kLimit, kLimit));
}

/// The pixel mapping of a strip: plot units (x from the strip's left border, y
/// upwards) to surface columns and rows (rows downwards).
class DotMapping {
public:
    explicit DotMapping(const RasterGeometry& g)
        : m_xScale(g.xScale), m_yScale(g.yScale), m_half(g.lineWidth / 2), m_rows(g.R) {}

    double columnOf(int32_t x) const { return static_cast<double>(x) * kDotsPerUnitX * m_xScale + m_half; }
    double rowOf(int32_t y) const {
        return m_rows - (static_cast<double>(y) * kDotsPerUnitY * m_yScale + m_half);
    }

    int column(int32_t x) const { return ToDot(columnOf(x)); }
    int row(int32_t y) const { return ToDot(rowOf(y)); }

    /// A vertex of a line. Only a point on y = 0 at a line width below 2 maps onto
    /// row R, one past the last row, where its line would vanish from the print; it
    /// is drawn on the last row instead.
    QPoint vertex(const CPoint& p) const {
        const int r = row(p.y);
        return {column(p.x), r == m_rows ? m_rows - 1 : r};
    }

    /// A corner of a picture placement: columns are rounded (0.5 added before the
    /// truncation), rows as for lines.
    QPointF pictureCorner(const CPoint& p) const { return QPointF(ToDot(columnOf(p.x) + 0.5), row(p.y)); }

private:
    double m_xScale;
    double m_yScale;
    int m_half;
    int m_rows;
};

QPen LinePen(const RasterGeometry& g) {
    QPen pen(QColor::fromRgb(kBlack));
    const int width = std::max(g.lineWidth, 0);  // 0: the thinnest line, one dot
    pen.setWidth(width);
    pen.setJoinStyle(Qt::MiterJoin);
    const std::span<const double> dots = LineTypePattern(g.lineType);
    if (dots.empty()) {
        // Square ends cover the joins of the separate segments of a path.
        pen.setCapStyle(Qt::SquareCap);
        return pen;
    }
    // Qt counts dash lengths in line widths; the gaps stay white (the surface's
    // background does not fill them).
    pen.setCapStyle(Qt::FlatCap);
    QList<qreal> pattern;
    for (double d : dots) {
        pattern.append(d / std::max(width, 1));
    }
    pen.setDashPattern(pattern);
    return pen;
}

/// The direction of `p` seen from the centre of `box`, as the angle (degrees,
/// counter-clockwise on the raster) that QPainter's arcs of `box` use.
double ArcAngle(const QRectF& box, QPointF p) {
    const double a = box.width() / 2;
    const double b = box.height() / 2;
    const QPointF c = box.center();
    const double u = a > 0 ? (p.x() - c.x()) / a : 0.0;
    const double v = b > 0 ? -(p.y() - c.y()) / b : 0.0;
    return std::atan2(v, u) * 180.0 / std::numbers::pi;
}

/// The mapped square of a circle element: the box of its ellipse on the raster.
QRectF CircleBox(const CMNPolyline& e, const DotMapping& map) {
    const CPoint c = e.m_Arc.m_ptCenter;
    const int64_t r = e.m_Arc.m_nRadius;
    const auto clampUnits = [](int64_t v) {
        return static_cast<int32_t>(
            std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
    };
    const double left = map.column(clampUnits(c.x - r));
    const double right = map.column(clampUnits(c.x + r));
    const double top = map.row(clampUnits(c.y + r));  // the larger y is higher up
    const double bottom = map.row(clampUnits(c.y - r));
    return {left, top, right - left, bottom - top};
}

void DrawCircle(QPainter& painter, const CMNPolyline& e, const DotMapping& map) {
    const PlotArcInfo& arc = e.m_Arc;
    const QRectF box = CircleBox(e, map);
    if (arc.m_bWhole != 0) {
        painter.drawEllipse(box);
        return;
    }
    const double start = ArcAngle(box, QPointF(map.column(arc.m_ptStart.x), map.row(arc.m_ptStart.y)));
    const double end = ArcAngle(box, QPointF(map.column(arc.m_ptEnd.x), map.row(arc.m_ptEnd.y)));
    double span = end - start;
    if (span <= 0) {
        span += 360.0;  // the same direction twice: the whole ellipse
    }
    QPainterPath path;
    path.arcMoveTo(box, start);
    path.arcTo(box, start, span);
    painter.drawPath(path);
}

/// A copy of `picture` whose pure white pixels are fully transparent.
QImage WithWhiteTransparent(const QImage& picture) {
    if (picture.format() == QImage::Format_Mono || picture.format() == QImage::Format_MonoLSB ||
        picture.format() == QImage::Format_Indexed8) {
        QImage out = picture.copy();
        QList<QRgb> table = out.colorTable();
        for (QRgb& c : table) {
            if ((c | 0xFF000000u) == kWhite) {
                c = qRgba(255, 255, 255, 0);
            }
        }
        out.setColorTable(table);
        return out;
    }
    QImage out = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            if ((line[x] & 0x00FFFFFFu) == 0x00FFFFFFu && qAlpha(line[x]) == 255) {
                line[x] = qRgba(255, 255, 255, 0);
            }
        }
    }
    return out;
}

void BeginStrip(QPainter& painter, const RasterGeometry& g) {
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.setPen(LinePen(g));
    painter.setBrush(Qt::NoBrush);
}

/// Rows of the band that share a note of the pieces their strokes may have inked.
constexpr int kInkedRows = 8;
/// From this many inked pieces of 75 on, a band row is packed whole.
constexpr int kPiecesForWholeRow = 60;

// Qt's raster engine shares out long batches of spans among the threads of its global
// pool, unless the painting thread is one of them. On a one-bit surface two threads
// then write into the same byte and dots get lost, so every strip is drawn by a
// thread of that pool while the calling thread waits.
void DrawOnQtPool(const std::function<void()>& draw) {
    QThreadPool* pool = QThreadPool::globalInstance();
    if (pool == nullptr || pool->contains(QThread::currentThread())) {
        draw();  // no pool any more (shutdown), or already on one of its threads
        return;
    }
    // The task is handed over through a lock of our own as well: the pool passes it
    // on through Qt's locks, which a thread checker cannot see into, and would take
    // the painting for a race with the reading of the last swath. The lock is static
    // so that the task takes it before it reads anything this thread wrote.
    static std::mutex handOver;
    std::unique_lock<std::mutex> handing(handOver);
    std::promise<void> drawn;
    pool->start([&] {
        { const std::lock_guard<std::mutex> taken(handOver); }
        try {
            draw();
            drawn.set_value();
        } catch (...) {
            drawn.set_exception(std::current_exception());
        }
    });
    handing.unlock();
    drawn.get_future().get();
}

}  // namespace

std::span<const double> LineTypePattern(int lineType) {
    switch (lineType) {
        case 1:
            return kDashes;
        case 2:
            return kDots;
        case 3:
            return kDashDot;
        case 4:
            return kDashDotDot;
        default:
            return {};
    }
}

QImage MakeSwathSurface(int rows) {
    if (rows <= 0) {
        return {};
    }
    QImage surface(kSwathColumns, rows, QImage::Format_Mono);
    if (surface.isNull()) {
        return surface;
    }
    surface.setColorTable({kBlack, kWhite});
    surface.fill(1);
    return surface;
}

SwathRenderer::SwathRenderer(const RasterGeometry& geometry, int bandRows)
    : m_painter(geometry), m_rows(geometry.R), m_surface(MakeSwathSurface(geometry.R)) {
    if (bandRows > 0 && m_rows > 0) {
        m_band = QImage(kSwathColumns, std::min(bandRows, m_rows), QImage::Format_Alpha8);
    }
}

void SwathRenderer::render(const CPlotData& strip) {
    if (m_surface.isNull()) {
        return;
    }
    DrawOnQtPool([&] {
        if (m_band.isNull() || !m_painter.drawInBands(m_surface, m_band, strip)) {
            m_surface.fill(1);
            m_painter.draw(m_surface, strip);
        }
    });
}

std::span<std::uint8_t> SwathRenderer::rows() {
    if (m_surface.isNull()) {
        return {};
    }
    // 2400 dots are 300 bytes, a whole number of 32-bit words: no padding per row.
    return {m_surface.bits(), static_cast<std::size_t>(m_surface.sizeInBytes())};
}

const QImage& StripPainter::preparedPicture(const CMNPolyline& element) {
    const QImage& picture = *element.m_Image.m_pPicture;
    if (element.m_Image.m_crColor1 == 0) {
        return picture;
    }
    auto it = m_transparentWhite.find(&picture);
    if (it == m_transparentWhite.end()) {
        it = m_transparentWhite.emplace(&picture, WithWhiteTransparent(picture)).first;
    }
    return it->second;
}

void StripPainter::draw(QImage& surface, const CPlotData& strip) {
    if (surface.isNull()) {
        return;
    }
    const DotMapping map(m_geometry);
    QPainter painter(&surface);
    BeginStrip(painter, m_geometry);
    const bool dashed = !LineTypePattern(m_geometry.lineType).empty();
    const QRectF bounds(0, 0, surface.width(), surface.height());
    for (const CMNPolyline& e : strip.m_List) {
        if (e.m_nType == kElementImage) {
            const PicturePtr& picture = e.m_Image.m_pPicture;
            if (!picture || picture->isNull()) {
                continue;
            }
            // Upright: the picture's upper left corner at the placement's (left,
            // bottom), upper right at (right, bottom), lower left at (left, top).
            const QPointF ul = map.pictureCorner(e.m_Image.m_pt[4]);
            const QPointF ll = map.pictureCorner(e.m_Image.m_pt[5]);
            const QPointF ur = map.pictureCorner(e.m_Image.m_pt[6]);
            const double w = picture->width();
            const double h = picture->height();
            const QTransform toPlacement((ur.x() - ul.x()) / w, (ur.y() - ul.y()) / w, (ll.x() - ul.x()) / h,
                                         (ll.y() - ul.y()) / h, ul.x(), ul.y());
            if (!toPlacement.isInvertible() || !toPlacement.mapRect(QRectF(0, 0, w, h)).intersects(bounds)) {
                continue;
            }
            painter.save();
            painter.setTransform(toPlacement);
            painter.drawImage(QPointF(0, 0), preparedPicture(e));
            painter.restore();
            continue;
        }
        if (e.m_nPenNo != 1) {
            continue;  // knife lines are cut, not printed
        }
        if (e.m_nType == kElementCircle) {
            DrawCircle(painter, e, map);
            continue;
        }
        if (e.m_ptList.size() < 2) {
            continue;
        }
        if (dashed) {
            // A polyline, so that the dash pattern runs on across the vertices: a
            // curve of segments shorter than a dash keeps its gaps.
            m_polyline.clear();
            for (const CPoint& p : e.m_ptList) {
                m_polyline.append(map.vertex(p));
            }
            painter.drawPolyline(m_polyline);
            continue;
        }
        // Solid lines as separate segments with square ends, which cover the joins:
        // several times quicker than stroking the joins of a polyline.
        m_lines.clear();
        QPoint from = map.vertex(e.m_ptList.front());
        for (std::size_t i = 1; i < e.m_ptList.size(); ++i) {
            const QPoint to = map.vertex(e.m_ptList[i]);
            m_lines.emplace_back(from, to);
            from = to;
        }
        painter.drawLines(m_lines.data(), static_cast<int>(m_lines.size()));
    }
}

bool StripPainter::drawInBands(QImage& surface, QImage& band, const CPlotData& strip) {
    if (surface.isNull() || band.isNull() || band.width() != kSwathColumns ||
        band.format() != QImage::Format_Alpha8) {
        return false;
    }
    for (const CMNPolyline& e : strip.m_List) {
        if (e.m_nType == kElementImage && e.m_Image.m_pPicture && !e.m_Image.m_pPicture->isNull()) {
            return false;
        }
    }
    const int rows = surface.height();
    const int bandRows = band.height();
    const auto bands = static_cast<std::size_t>((rows + bandRows - 1) / bandRows);
    m_bandElements.resize(bands + 1);  // the last entry: drawn on the surface itself
    for (std::size_t b = 0; b <= bands; ++b) {
        m_bandElements[b].clear();
    }
    const DotMapping map(m_geometry);
    const bool dashed = !LineTypePattern(m_geometry.lineType).empty();
    // Rows a stroke may reach beyond its vertices or its box, with a dot to spare:
    // less than the width with square ends, up to twice the width at the miter joins
    // of a dashed polyline.
    const std::int64_t width = std::max(m_geometry.lineWidth, 1);
    m_margin = (dashed ? 2 * width : width) + 2;
    m_bandRows = bandRows;
    m_rowCount = rows;
    m_bands = bands;
    m_vertices.clear();
    m_firstVertex.assign(1, 0);
    m_inOneBand.assign(strip.m_List.size(), false);
    for (const CMNPolyline& e : strip.m_List) {
        if (e.m_nType != kElementImage && e.m_nType != kElementCircle && e.m_nPenNo == 1) {
            for (const CPoint& p : e.m_ptList) {
                m_vertices.push_back(map.vertex(p));
            }
        }
        m_firstVertex.push_back(m_vertices.size());
    }
    for (std::size_t i = 0; i < strip.m_List.size(); ++i) {
        const CMNPolyline& e = strip.m_List[i];
        if (e.m_nType == kElementImage || e.m_nPenNo != 1) {
            continue;
        }
        if (e.m_nType == kElementCircle) {
            const QRectF box = CircleBox(e, map);
            const std::size_t b = bandOf(static_cast<std::int64_t>(std::floor(std::min(box.top(), box.bottom()))),
                                         static_cast<std::int64_t>(std::ceil(std::max(box.top(), box.bottom()))));
            if (b <= bands) {
                m_bandElements[b].push_back(i);
            }
            continue;
        }
        if (e.m_ptList.size() < 2) {
            continue;
        }
        const std::span<const QPoint> vertices = verticesOf(i);
        int low = std::numeric_limits<int>::max();
        int high = std::numeric_limits<int>::min();
        for (const QPoint& v : vertices) {
            low = std::min(low, v.y());
            high = std::max(high, v.y());
        }
        const std::size_t b = bandOf(low, high);
        if (dashed || b > bands) {
            if (b <= bands) {
                m_bandElements[b].push_back(i);
                m_inOneBand[i] = true;
            }
            continue;
        }
        if (b < bands) {
            m_bandElements[b].push_back(i);  // all its segments in one band
            m_inOneBand[i] = true;
            continue;
        }
        // A solid path over band borders is listed in every band it meets and, when a
        // segment of it crosses a border, on the surface; each segment is drawn once.
        const std::int64_t first = std::max<std::int64_t>(low - m_margin, 0) / bandRows;
        const std::int64_t last = std::min<std::int64_t>(high + m_margin, rows - 1) / bandRows;
        for (std::int64_t k = first; k <= last; ++k) {
            m_bandElements[static_cast<std::size_t>(k)].push_back(i);
        }
        for (std::size_t k = 1; k < vertices.size(); ++k) {
            const QPoint from = vertices[k - 1];
            const QPoint to = vertices[k];
            if (bandOf(std::min(from.y(), to.y()), std::max(from.y(), to.y())) == bands) {
                m_bandElements[bands].push_back(i);
                break;
            }
        }
    }
    // Every row is written from its band; the strokes over borders come last.
    // Row pointers are taken once: a non-const scanLine() checks for a detach on
    // every call.
    std::uint8_t* const bandBits = band.bits();
    std::uint8_t* const surfaceBits = surface.bits();
    const auto bandStride = static_cast<std::size_t>(band.bytesPerLine());
    const auto surfaceStride = static_cast<std::size_t>(surface.bytesPerLine());
    std::memset(bandBits, 0, static_cast<std::size_t>(band.sizeInBytes()));
    for (std::size_t b = 0; b < bands; ++b) {
        const int top = static_cast<int>(b) * bandRows;
        const int count = std::min(bandRows, rows - top);
        std::uint8_t* const surfaceTop = surfaceBits + static_cast<std::size_t>(top) * surfaceStride;
        if (m_bandElements[b].empty()) {
            for (int r = 0; r < count; ++r) {
                std::memset(surfaceTop + static_cast<std::size_t>(r) * surfaceStride, 0xFF, kSwathRowBytes);
            }
            continue;
        }
        m_inked.assign(static_cast<std::size_t>((bandRows + kInkedRows - 1) / kInkedRows), {});
        {
            // The band is drawn as rows top .. top + count − 1 of an image whose
            // earlier rows are never touched, so that Qt works on the same coordinates
            // as on the surface: moved by a whole number of rows, its floating-point
            // arithmetic can round a stroke's edge that falls exactly between two
            // rows the other way. The clip keeps every write inside the band.
            const auto origin = reinterpret_cast<std::uintptr_t>(bandBits) - static_cast<std::uintptr_t>(top) * bandStride;
            QImage window(reinterpret_cast<uchar*>(origin), kSwathColumns, top + count,
                          static_cast<qsizetype>(bandStride), QImage::Format_Alpha8);
            QPainter painter(&window);
            painter.setClipRect(0, top, kSwathColumns, count);
            drawListed(painter, strip, b);
        }
        for (int first = 0; first < count; first += kInkedRows) {
            const BandPieces& pieces = m_inked[static_cast<std::size_t>(first / kInkedRows)];
            const int inked = std::popcount(pieces[0]) + std::popcount(pieces[1]);
            for (int r = first; r < std::min(first + kInkedRows, count); ++r) {
                std::uint8_t* const dots = bandBits + static_cast<std::size_t>(r) * bandStride;
                std::uint8_t* const out = surfaceTop + static_cast<std::size_t>(r) * surfaceStride;
                if (inked == 0) {
                    std::memset(out, 0xFF, kSwathRowBytes);
                } else if (inked < kPiecesForWholeRow) {
                    PackBandRowPieces(dots, out, pieces, true);
                } else {
                    PackBandRow(dots, out, true);
                }
            }
        }
    }
    if (!m_bandElements[bands].empty()) {
        QPainter painter(&surface);
        drawListed(painter, strip, bands);
    }
    return true;
}

std::span<const QPoint> StripPainter::verticesOf(std::size_t element) const {
    return std::span<const QPoint>(m_vertices).subspan(m_firstVertex[element],
                                                        m_firstVertex[element + 1] - m_firstVertex[element]);
}

// Qt cuts a stroke at the edge of its surface in floating point, so a stroke cut
// anywhere else than at the edge of the whole surface could come out a dot off: a
// stroke over a band border is drawn on the surface itself.
std::size_t StripPainter::bandOf(std::int64_t low, std::int64_t high) const {
    low -= m_margin;
    high += m_margin;
    if (high < 0 || low >= m_rowCount) {
        return m_bands + 1;  // nothing of it on the surface
    }
    if (low < 0 || high >= m_rowCount || low / m_bandRows != high / m_bandRows) {
        return m_bands;
    }
    return static_cast<std::size_t>(low / m_bandRows);
}

void StripPainter::markInked(std::size_t band, std::int64_t x0, std::int64_t x1, std::int64_t y0, std::int64_t y1) {
    const std::int64_t top = static_cast<std::int64_t>(band) * m_bandRows;
    const std::int64_t r0 = std::max<std::int64_t>(y0 - m_margin - top, 0);
    const std::int64_t r1 = std::min<std::int64_t>(y1 + m_margin - top, m_bandRows - 1);
    const std::int64_t c0 = std::max<std::int64_t>(x0 - m_margin, 0);
    const std::int64_t c1 = std::min<std::int64_t>(x1 + m_margin, kSwathColumns - 1);
    if (r0 > r1 || c0 > c1) {
        return;
    }
    // Pieces p0..p1 as bits of the two words.
    const std::int64_t p0 = c0 / 32;
    const std::int64_t p1 = c1 / 32;
    BandPieces bits{};
    for (std::int64_t w = 0; w < 2; ++w) {
        const std::int64_t from = std::max<std::int64_t>(p0 - 64 * w, 0);
        const std::int64_t to = std::min<std::int64_t>(p1 - 64 * w, 63);
        if (from <= to) {
            const std::uint64_t upTo = to == 63 ? ~std::uint64_t{0} : (std::uint64_t{1} << (to + 1)) - 1;
            bits[static_cast<std::size_t>(w)] = upTo & ~((std::uint64_t{1} << from) - 1);
        }
    }
    for (std::int64_t g = r0 / kInkedRows; g <= r1 / kInkedRows; ++g) {
        m_inked[static_cast<std::size_t>(g)][0] |= bits[0];
        m_inked[static_cast<std::size_t>(g)][1] |= bits[1];
    }
}

void StripPainter::drawListed(QPainter& painter, const CPlotData& strip, std::size_t index) {
    const DotMapping map(m_geometry);
    BeginStrip(painter, m_geometry);
    const bool dashed = !LineTypePattern(m_geometry.lineType).empty();
    // Strokes on a band are noted where they may have inked it, so that only those
    // pieces of it are packed.
    const bool onBand = index < m_bands;
    // The solid segments of this band (or of none) as one batch.
    m_lines.clear();
    for (const std::size_t i : m_bandElements[index]) {
        const CMNPolyline& e = strip.m_List[i];
        if (e.m_nType == kElementCircle) {
            DrawCircle(painter, e, map);
            if (onBand) {
                const QRectF box = CircleBox(e, map);
                markInked(index, static_cast<std::int64_t>(std::floor(std::min(box.left(), box.right()))),
                          static_cast<std::int64_t>(std::ceil(std::max(box.left(), box.right()))),
                          static_cast<std::int64_t>(std::floor(std::min(box.top(), box.bottom()))),
                          static_cast<std::int64_t>(std::ceil(std::max(box.top(), box.bottom()))));
            }
            continue;
        }
        const std::span<const QPoint> vertices = verticesOf(i);
        if (dashed) {
            m_polyline.clear();
            for (const QPoint& v : vertices) {
                m_polyline.append(v);
            }
            painter.drawPolyline(m_polyline);
            if (onBand) {
                const QRect box = m_polyline.boundingRect();
                markInked(index, box.left(), box.right(), box.top(), box.bottom());
            }
            continue;
        }
        const bool whole = m_inOneBand[i];
        for (std::size_t k = 1; k < vertices.size(); ++k) {
            const QPoint from = vertices[k - 1];
            const QPoint to = vertices[k];
            if (whole || bandOf(std::min(from.y(), to.y()), std::max(from.y(), to.y())) == index) {
                m_lines.emplace_back(from, to);
                if (onBand) {
                    markInked(index, std::min(from.x(), to.x()), std::max(from.x(), to.x()), std::min(from.y(), to.y()),
                              std::max(from.y(), to.y()));
                }
            }
        }
    }
    if (!m_lines.empty()) {
        painter.drawLines(m_lines.data(), static_cast<int>(m_lines.size()));
    }
}

void DrawStrip(QImage& surface, const CPlotData& strip, const RasterGeometry& geometry) {
    DrawOnQtPool([&] { StripPainter(geometry).draw(surface, strip); });
}

std::vector<std::uint8_t> RenderSwath(const RasterGeometry& geometry, const CPlotData& strip) {
    SwathRenderer renderer(geometry);
    renderer.render(strip);
    const std::span<const std::uint8_t> rows = renderer.rows();
    return {rows.begin(), rows.end()};
}

}  // namespace vantorel
