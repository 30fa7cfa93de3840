#include "view/plot_renderer.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPolygonF>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>
#include <span>

#include "geometry/offset.h"
#include "geometry/point_helpers.h"

namespace vantorel {
namespace {

// Pen numbers 0..9 (red, green, blue).
constexpr std::array<QRgb, 10> kPenColours{
    qRgb(128, 128, 128), qRgb(0, 0, 0),       qRgb(128, 128, 64), qRgb(0, 0, 255),   qRgb(0, 255, 0),
    qRgb(255, 0, 255),   qRgb(192, 192, 192), qRgb(0, 128, 0),    qRgb(0, 255, 255), qRgb(255, 255, 0)};
constexpr QRgb kSelectedColour = qRgb(255, 0, 0);

// Dash patterns in pixels (on, off, ...), as the platform's cosmetic line styles.
constexpr std::array<double, 2> kDash{18, 6};
constexpr std::array<double, 2> kDot{3, 3};
constexpr std::array<double, 4> kDashDot{9, 6, 3, 6};
constexpr std::array<double, 6> kDashDotDot{9, 3, 3, 3, 3, 3};

std::span<const double> LinePattern(int lineType) {
    switch (lineType) {
        case 1:
            return kDash;
        case 2:
            return kDot;
        case 3:
            return kDashDot;
        case 4:
            return kDashDotDot;
        default:
            return {};
    }
}

/// The part [t0, t1] of segment a-b (0..1) inside `clip`, or false (Liang-Barsky).
bool ClipSegment(QPointF a, QPointF b, const QRectF& clip, double& t0, double& t1) {
    t0 = 0.0;
    t1 = 1.0;
    const double dx = b.x() - a.x();
    const double dy = b.y() - a.y();
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x() - clip.left(), clip.right() - a.x(), a.y() - clip.top(),
                         clip.bottom() - a.y()};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.0) {
            if (q[i] < 0.0) {
                return false;
            }
            continue;
        }
        const double r = q[i] / p[i];
        if (p[i] < 0.0) {
            t0 = std::max(t0, r);
        } else {
            t1 = std::min(t1, r);
        }
    }
    return t0 <= t1;
}

/// Draws a polyline with a dash pattern that runs on from its first point, as solid
/// pieces. The pieces depend only on the points, never on where the target's edge
/// cuts the line, so a window into the scroll area shows the same dashes as the whole
/// area; pieces outside `clip` are skipped without walking through them.
void DrawDashedPolyline(QPainter& painter, const QPolygonF& points, std::span<const double> pattern,
                        const QRectF& clip) {
    double period = 0.0;
    for (double d : pattern) {
        period += d;
    }
    double travelled = 0.0;  // pixels along the polyline up to the current segment
    for (qsizetype i = 1; i < points.size(); ++i) {
        const QPointF a = points[i - 1];
        const QPointF b = points[i];
        const double length = std::hypot(b.x() - a.x(), b.y() - a.y());
        double t0 = 0.0;
        double t1 = 0.0;
        if (length > 0.0 && ClipSegment(a, b, clip, t0, t1)) {
            // Walk the pattern from the first dash boundary at or before t0.
            double s = t0 * length;
            const double end = t1 * length;
            double phase = std::fmod(travelled + s, period);
            std::size_t k = 0;
            while (phase >= pattern[k]) {
                phase -= pattern[k];
                k = (k + 1) % pattern.size();
            }
            s -= phase;
            while (s < end) {
                const double next = s + pattern[k];
                if (k % 2 == 0) {
                    const double from = std::max(s, t0 * length) / length;
                    const double to = std::min(next, end) / length;
                    if (to > from) {
                        painter.drawLine(a + (b - a) * from, a + (b - a) * to);
                    }
                }
                s = next;
                k = (k + 1) % pattern.size();
            }
        }
        travelled += length;
    }
}

QPen PenFor(int penNo, bool selected) {
    if (selected) {
        return QPen(QColor(kSelectedColour), 0);
    }
    if (penNo < 0 || penNo > 9) {
        return QPen(Qt::black, 0);
    }
    return QPen(QColor(kPenColours[static_cast<std::size_t>(penNo)]), 0);
}

QPointF Pixel(const ViewGeometry& g, CPoint p) {
    const PixelPoint px = g.PlotToClient(p);
    return {static_cast<double>(px.x), static_cast<double>(px.y)};
}

/// The angle (degrees, counter-clockwise on the screen) of `p` seen from the centre of `box`.
double ArcAngle(const QRectF& box, QPointF p) {
    const QPointF c = box.center();
    return std::atan2(-(p.y() - c.y()), p.x() - c.x()) * 180.0 / std::numbers::pi;
}

void DrawCircle(QPainter& painter, const CMNPolyline& e, const ViewGeometry& g) {
    const CPoint c = e.m_Arc.m_ptCenter;
    const int64_t r = e.m_Arc.m_nRadius;
    const auto clamp = [](int64_t v) {
        return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
    };
    const QPointF a = Pixel(g, {clamp(c.x - r), clamp(c.y - r)});
    const QPointF b = Pixel(g, {clamp(c.x + r), clamp(c.y + r)});
    const QRectF box = QRectF(a, b).normalized();
    if (e.m_Arc.m_bWhole) {
        painter.drawEllipse(box);
        return;
    }
    const double start = ArcAngle(box, Pixel(g, e.m_Arc.m_ptStart));
    double span = ArcAngle(box, Pixel(g, e.m_Arc.m_ptEnd)) - start;
    while (span <= 0) {
        span += 360.0;
    }
    painter.drawArc(box, static_cast<int>(std::lround(start * 16)), static_cast<int>(std::lround(span * 16)));
}

/// Scratch space of one render, and the target's pixels for the short segments.
struct PathScratch {
    QPolygonF points;
    std::vector<QLine> lines;
    QRgb* pixels = nullptr;  ///< the target's first row (Format_RGB32)
    qsizetype stride = 0;    ///< pixels per row
    int width = 0;
    int height = 0;
    QRgb colour = 0;  ///< the current pen's colour, for solid segments

    bool inside(const PixelPoint& p) const { return p.x >= 0 && p.y >= 0 && p.x < width && p.y < height; }
    void plot(const PixelPoint& p) { pixels[p.y * stride + p.x] = colour; }
};

void DrawPath(QPainter& painter, const PointList& points, const ViewGeometry& g, PathScratch& scratch,
              std::span<const double> pattern, const QRectF& clip) {
    if (!pattern.empty()) {
        scratch.points.clear();
        for (const CPoint& p : points) {
            scratch.points.append(Pixel(g, p));
        }
        DrawDashedPolyline(painter, scratch.points, pattern, clip);
        return;
    }
    // Separate segments, each with both end pixels: a polyline's joins are drawn once
    // by Qt's stroker, and which segment draws a join changes where the target's edge
    // cuts the polyline, so a window would differ from the whole area. Points that map
    // to the pixel of the point before add nothing (the segment between them is that
    // one pixel, drawn by the next segment's start), so they are left out: at a low
    // zoom most points of a marker fall together.
    constexpr int64_t kIntLimit = int64_t{1} << 30;
    scratch.lines.clear();
    PixelPoint last{};
    bool first = true;
    for (const CPoint& p : points) {
        const PixelPoint px = g.PlotToClient(p);
        if (first) {
            last = px;
            first = false;
            continue;
        }
        if (px == last) {
            continue;
        }
        // A step to a neighbouring pixel is its two end pixels: set them directly (a
        // marker at a low zoom is almost all such steps).
        if (scratch.pixels != nullptr && std::llabs(px.x - last.x) <= 1 && std::llabs(px.y - last.y) <= 1 &&
            scratch.inside(px) && scratch.inside(last)) {
            scratch.plot(last);
            scratch.plot(px);
            last = px;
            continue;
        }
        if (std::llabs(px.x) >= kIntLimit || std::llabs(px.y) >= kIntLimit ||
            std::llabs(last.x) >= kIntLimit || std::llabs(last.y) >= kIntLimit) {
            painter.drawLine(QLineF(static_cast<double>(last.x), static_cast<double>(last.y),
                                    static_cast<double>(px.x), static_cast<double>(px.y)));
        } else {
            scratch.lines.emplace_back(static_cast<int>(last.x), static_cast<int>(last.y),
                                       static_cast<int>(px.x), static_cast<int>(px.y));
        }
        last = px;
    }
    if (!first && scratch.lines.empty() && points.size() >= 2 && scratch.pixels != nullptr &&
        scratch.inside(last)) {
        scratch.plot(last);  // every point on one pixel: the path is that pixel
    }
    if (!scratch.lines.empty()) {
        painter.drawLines(scratch.lines.data(), static_cast<int>(scratch.lines.size()));
    }
}

/// The order numbers' font for a character cell `height` pixels high whose digits are
/// `width` pixels wide (the cell, not the em, is the height, as the platform's font
/// request takes it).
QFont OrderFont(double height, double width) {
    QFont font(PlotRenderer::orderFontFamily());
    const int cell = std::max(1, static_cast<int>(height));
    font.setPixelSize(cell);
    const QFontMetricsF probe(font);
    if (probe.height() > 0) {
        font.setPixelSize(std::max(1, static_cast<int>(std::lround(cell * cell / probe.height()))));
    }
    const double digit = QFontMetricsF(font).horizontalAdvance(QLatin1Char('0'));
    if (digit > 0) {
        font.setStretch(
            std::clamp(static_cast<int>(std::lround(100.0 * std::max(1.0, width) / digit)), 1, 4000));
    }
    return font;
}

/// The two fonts of one zoom: elements wider than high, and tall ones.
struct OrderFonts {
    explicit OrderFonts(const ViewGeometry& g)
        : wide(OrderFont(8.0 * g.g_dZoomY, 5.0 * g.g_dZoomX)),
          tall(OrderFont(6.0 * g.g_dZoomY, 4.0 * g.g_dZoomX)) {}
    QFont wide;
    QFont tall;
};

void DrawOrderNumber(QPainter& painter, const CMNPolyline& e, const ViewGeometry& g,
                     const OrderFonts& fonts) {
    if (e.m_ptList.empty()) {
        return;  // pictures and circles have no first point to label
    }
    const CRect box = PolylineBoundingRect(e.m_ptList);
    const bool tall = box.height() > box.width();
    painter.setFont(tall ? fonts.tall : fonts.wide);
    painter.setPen(e.m_bSelected ? QColor(kSelectedColour) : QColor(Qt::white));
    const QPointF at = Pixel(g, e.m_ptList.front());
    const QString text = QString::number(e.m_nSerialNo + 1);
    painter.save();
    painter.translate(at);
    if (tall) {
        painter.rotate(90);  // turned by 270 degrees counter-clockwise: reads downwards
    }
    const QFontMetricsF metrics = painter.fontMetrics();
    // The text's cell on a black background, from its upper left corner.
    painter.fillRect(QRectF(0, 0, metrics.horizontalAdvance(text), metrics.height()), Qt::black);
    painter.drawText(QPointF(0, metrics.ascent()), text);
    painter.restore();
}

}  // namespace

std::vector<int> EffectivePens(const CPlotData& plot) {
    std::vector<int> pens;
    pens.reserve(plot.m_List.size());
    int current = -1;
    for (const CMNPolyline& e : plot.m_List) {
        if (e.m_nPenNo >= 0 && e.m_nPenNo <= 9) {
            current = e.m_nPenNo;
        }
        pens.push_back(current);
    }
    return pens;
}

QString PlotRenderer::orderFontFamily() {
    return QStringLiteral("AR PL UKai CN");
}

const QImage& PlotRenderer::preparedPicture(const CMNPolyline& e) {
    const PicturePtr& picture = e.m_Image.m_pPicture;
    auto it = m_pictures.find(picture.get());
    if (it != m_pictures.end() && !it->second.first.expired()) {
        return it->second.second;
    }
    // Forget pictures whose elements are gone.
    std::erase_if(m_pictures, [](const auto& entry) { return entry.second.first.expired(); });
    QImage prepared = picture->convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < prepared.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(prepared.scanLine(y));
        for (int x = 0; x < prepared.width(); ++x) {
            if ((row[x] & 0x00FFFFFFu) == 0x00FFFFFFu) {
                row[x] = 0;  // white shows the plot behind
            }
        }
    }
    return m_pictures
        .insert_or_assign(picture.get(), std::make_pair(std::weak_ptr<const QImage>(picture), prepared))
        .first->second.second;
}

void PlotRenderer::render(QImage& target, const CPlotData& plot, const std::vector<int>& pens,
                          const ViewGeometry& geometry, const std::vector<int>* visible,
                          const RenderOptions& options) {
    target.fill(Qt::white);
    PathScratch scratch;
    if (target.format() == QImage::Format_RGB32 || target.format() == QImage::Format_ARGB32 ||
        target.format() == QImage::Format_ARGB32_Premultiplied) {
        scratch.pixels = reinterpret_cast<QRgb*>(target.bits());  // before the painter: no detach later
        scratch.stride = target.bytesPerLine() / static_cast<qsizetype>(sizeof(QRgb));
        scratch.width = target.width();
        scratch.height = target.height();
    }
    QPainter painter(&target);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    const std::optional<OrderFonts> orderFonts =
        options.showOrder ? std::optional<OrderFonts>(OrderFonts(geometry)) : std::nullopt;
    const QPen offsetPen(QColor(kSelectedColour), 0);
    const QRectF bounds(0, 0, target.width(), target.height());
    const QRectF clip = bounds.adjusted(-2, -2, 2, 2);
    const std::span<const double> pen1Pattern = LinePattern(options.lineType);

    const auto drawOne = [&](std::size_t i) {
        const CMNPolyline& e = plot.m_List[i];
        const int pen = i < pens.size() ? pens[i] : e.m_nPenNo;
        const QPen elementPen = PenFor(pen, e.m_bSelected != 0);
        if (options.showOrder) {
            DrawOrderNumber(painter, e, geometry, *orderFonts);
        }
        painter.setPen(elementPen);
        scratch.colour = elementPen.color().rgb();
        // Pen 1 takes the line type's dashes (a selected element is drawn solid red).
        const std::span<const double> pattern =
            pen == 1 && !e.m_bSelected ? pen1Pattern : std::span<const double>();
        if (e.m_nType == kElementImage) {
            const PicturePtr& picture = e.m_Image.m_pPicture;
            if (!picture || picture->isNull()) {
                return;
            }
            const QPointF ul = Pixel(geometry, e.m_Image.m_pt[4]);
            const QPointF ll = Pixel(geometry, e.m_Image.m_pt[5]);
            const QPointF ur = Pixel(geometry, e.m_Image.m_pt[6]);
            const double w = picture->width();
            const double h = picture->height();
            const QTransform toPlacement((ur.x() - ul.x()) / w, (ur.y() - ul.y()) / w, (ll.x() - ul.x()) / h,
                                         (ll.y() - ul.y()) / h, ul.x(), ul.y());
            if (!toPlacement.isInvertible() || !toPlacement.mapRect(QRectF(0, 0, w, h)).intersects(bounds)) {
                return;
            }
            painter.save();
            painter.setTransform(toPlacement);
            painter.drawImage(QPointF(0, 0), e.m_Image.m_crColor1 != 0 ? preparedPicture(e) : *picture);
            painter.restore();
        } else if (e.m_nType == kElementCircle) {
            DrawCircle(painter, e, geometry);
        } else if (!e.m_ptList.empty()) {
            DrawPath(painter, e.m_ptList, geometry, scratch, pattern, clip);
        }
        if ((e.m_nCompSide == 1 || e.m_nCompSide == 2) && e.m_ptList.size() >= 2) {
            PointList source = e.m_ptList;
            PointList offset;
            const double d = options.radiusMM * 40.0;
            OffsetPolyline(source, d, d, e.m_nCompSide == 1, offset, 0.0, true);
            painter.setPen(offsetPen);
            DrawPath(painter, offset, geometry, scratch, kDash, clip);
        }
    };

    if (visible != nullptr) {
        for (int i : *visible) {
            drawOne(static_cast<std::size_t>(i));
        }
    } else {
        for (std::size_t i = 0; i < plot.m_List.size(); ++i) {
            drawOne(i);
        }
    }
}

}  // namespace vantorel
