#include "view/plot_renderer.h"

#include <QFont>
#include <QPainter>
#include <QPolygonF>
#include <array>
#include <cmath>
#include <numbers>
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

void DrawPath(QPainter& painter, const PointList& points, const ViewGeometry& g, QPolygonF& scratch,
              std::span<const double> pattern, const QRectF& clip) {
    scratch.clear();
    for (const CPoint& p : points) {
        scratch.append(Pixel(g, p));
    }
    if (pattern.empty()) {
        // Separate segments, each with both end pixels: a polyline's joins are drawn
        // once by Qt's stroker, and which segment draws a join changes where the
        // target's edge cuts the polyline, so a window would differ from the whole.
        for (qsizetype i = 1; i < scratch.size(); ++i) {
            painter.drawLine(scratch[i - 1], scratch[i]);
        }
    } else {
        DrawDashedPolyline(painter, scratch, pattern, clip);
    }
}

void DrawOrderNumber(QPainter& painter, const CMNPolyline& e, const ViewGeometry& g, QFont& font) {
    if (e.m_ptList.empty()) {
        return;  // pictures and circles have no first point to label
    }
    const CRect box = PolylineBoundingRect(e.m_ptList);
    const bool tall = box.height() > box.width();
    const double height = (tall ? 6.0 : 8.0) * g.g_dZoomY;
    const double width = (tall ? 4.0 : 5.0) * g.g_dZoomX;
    font.setPixelSize(std::max(1, static_cast<int>(height)));
    // Digits of the font are about half as wide as high: stretch them to the width.
    font.setStretch(
        std::clamp(static_cast<int>(std::lround(100.0 * width / (0.5 * std::max(1.0, height)))), 1, 4000));
    painter.setFont(font);
    painter.setPen(e.m_bSelected ? QColor(kSelectedColour) : QColor(Qt::white));
    const QPointF at = Pixel(g, e.m_ptList.front());
    const QString text = QString::number(e.m_nSerialNo + 1);
    painter.save();
    painter.translate(at);
    if (tall) {
        painter.rotate(90);  // turned by 270 degrees counter-clockwise: reads downwards
    }
    const QRectF extent = painter.fontMetrics().boundingRect(text);
    painter.fillRect(QRectF(0, 0, extent.width(), painter.fontMetrics().height()), Qt::black);
    painter.drawText(QPointF(0, painter.fontMetrics().ascent()), text);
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
    QPainter painter(&target);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    QFont orderFont(orderFontFamily());
    QPolygonF scratch;
    const QPen offsetPen(QColor(kSelectedColour), 0);
    const QRectF bounds(0, 0, target.width(), target.height());
    const QRectF clip = bounds.adjusted(-2, -2, 2, 2);
    const std::span<const double> pen1Pattern = LinePattern(options.lineType);

    const auto drawOne = [&](std::size_t i) {
        const CMNPolyline& e = plot.m_List[i];
        const int pen = i < pens.size() ? pens[i] : e.m_nPenNo;
        painter.setPen(PenFor(pen, e.m_bSelected != 0));
        if (options.showOrder) {
            DrawOrderNumber(painter, e, geometry, orderFont);
            painter.setPen(PenFor(pen, e.m_bSelected != 0));
        }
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
