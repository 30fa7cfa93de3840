/*
 * Draws a plot scaled into a widget area. SketchMapping::Fit picks pixels per millimetre, and map
 * turns plot points into pixels with the y axis flipped and a margin added. DrawPlotSketch walks
 * the plot's elements, choosing each element's pen from SketchPens and drawing polylines, circles
 * and pictures. Panel and View are two pen sets for the same drawing.
 */
#include "plot_sketch.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QTransform>
#include <algorithm>
#include <cmath>

namespace vantorel {
namespace {

// Cosmetic, so the line stays one pixel wide even under the transform that drawPicture sets.
QPen onePixel(QColor colour, Qt::PenStyle style = Qt::SolidLine) {
    QPen pen(colour);
    pen.setWidth(1);
    pen.setStyle(style);
    pen.setCosmetic(true);
    return pen;
}

// Line type 0 or below is solid. Types 1 to 4 give dotted, dashed, dash-dot and dash-dot-dot, and
// 5 or above clamps to the last entry, dashed.
Qt::PenStyle styleOf(int lineType) {
    static constexpr Qt::PenStyle kStyles[] = {Qt::SolidLine,   Qt::DotLine,        Qt::DashLine,
                                               Qt::DashDotLine, Qt::DashDotDotLine, Qt::DashLine};
    if (lineType <= 0) {
        return Qt::SolidLine;
    }
    return kStyles[std::min<std::size_t>(static_cast<std::size_t>(lineType), std::size(kStyles) - 1)];
}

void drawPicture(QPainter& painter, const CMNPolyline& e, const SketchMapping& m) {
    const PlotImageInfo& info = e.m_Image;
    if (!info.m_pPicture || info.m_pPicture->isNull()) {
        return;
    }
    // Corner 0 takes the picture's upper left, 2 its upper right, 1 its lower left.
    const QPointF ul = m.map(info.m_pt[4]);
    const QPointF ur = m.map(info.m_pt[6]);
    const QPointF ll = m.map(info.m_pt[5]);
    const QImage& picture = *info.m_pPicture;
    const double w = picture.width();
    const double h = picture.height();
    // This affine map sends picture pixel (0,0) to ul, (w,0) to ur and (0,h) to ll, so the picture
    // is scaled, rotated or sheared into its mapped placement.
    const QTransform t((ur.x() - ul.x()) / w, (ur.y() - ul.y()) / w, (ll.x() - ul.x()) / h,
                       (ll.y() - ul.y()) / h, ul.x(), ul.y());
    painter.save();
    painter.setTransform(t, true);
    // With a non-zero m_crColor1, every pixel whose RGB is pure white becomes fully transparent,
    // whatever its alpha, in an ARGB32 copy.
    if (info.m_crColor1 != 0) {
        QImage transparent = picture.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < transparent.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(transparent.scanLine(y));
            for (int x = 0; x < transparent.width(); ++x) {
                if ((row[x] & 0xFFFFFFu) == 0xFFFFFFu) {
                    row[x] = 0;
                }
            }
        }
        painter.drawImage(QPointF(0, 0), transparent);
    } else {
        painter.drawImage(QPointF(0, 0), picture);
    }
    painter.restore();
}

void drawCircle(QPainter& painter, const CMNPolyline& e, const SketchMapping& m) {
    const PlotArcInfo& arc = e.m_Arc;
    const QPointF c = m.map(arc.m_ptCenter);
    // The radius goes from plot units to pixels with the same scale that map applies to
    // coordinates.
    const double r = m.zoom * arc.m_nRadius / m.unitsPerMM;
    const QRectF box(c.x() - r, c.y() - r, 2 * r, 2 * r);
    if (arc.m_bWhole != 0) {
        painter.drawEllipse(box);
        return;
    }
    // Counter-clockwise on the screen from the start to the end point.
    const QPointF s = m.map(arc.m_ptStart);
    const QPointF t = m.map(arc.m_ptEnd);
    // Angles are in Qt's degrees, counter-clockwise from the positive x axis. The y difference is
    // centre minus point because screen y grows downwards.
    const double a0 = std::atan2(c.y() - s.y(), s.x() - c.x()) * 180.0 / M_PI;
    double a1 = std::atan2(c.y() - t.y(), t.x() - c.x()) * 180.0 / M_PI;
    double span = a1 - a0;
    // A non-positive span wraps by 360, so equal start and end points draw a full circle. For
    // example, a0 = 90 and a1 = 0 give a span of 270.
    if (span <= 0) {
        span += 360.0;
    }
    QPainterPath path;
    path.arcMoveTo(box, a0);
    path.arcTo(box, a0, span);
    painter.drawPath(path);
}

}  // namespace

SketchMapping SketchMapping::Fit(const CRect& rect, QSize area, double unitsPerMM) {
    SketchMapping m;
    m.rect = rect;
    // A non-positive unitsPerMM falls back to 40.
    m.unitsPerMM = unitsPerMM > 0 ? unitsPerMM : 40.0;
    const double widthMM = (rect.right + 2.0 * kSketchMargin) / 40.0;
    const double heightMM = (rect.bottom + 2.0 * kSketchMargin) / 40.0;
    if (area.isEmpty() || widthMM <= 0 || heightMM <= 0) {
        return m;
    }
    // For example, right 4000 and bottom 2000 give 120 by 70 mm with margins, and a 600 by 350
    // area then gives zoom min(5, 5) = 5. An empty area leaves zoom at 0, so DrawPlotSketch draws
    // nothing.
    m.zoom = std::min(area.width() / widthMM, area.height() / heightMM);
    return m;
}

QPointF SketchMapping::map(CPoint p) const {
    // y is measured down from rect.bottom, so a point at y = bottom lands at the top margin,
    // zoom·400/unitsPerMM pixels down.
    return {zoom * (kSketchMargin + p.x) / unitsPerMM,
            zoom * (kSketchMargin + (rect.bottom - p.y)) / unitsPerMM};
}

double SketchMapping::mapMM(double mm) const {
    return zoom * (mm + kSketchMargin / 40.0);
}

SketchPens SketchPens::Panel(int lineType) {
    SketchPens p;
    p.byPenNo = {onePixel(Qt::black, styleOf(lineType)),
                 onePixel(QColor(0, 255, 0)),
                 onePixel(QColor(0, 0, 255)),
                 onePixel(QColor(255, 0, 0)),
                 onePixel(QColor(0x80, 0x80, 0x40)),
                 onePixel(QColor(255, 0, 255)),
                 onePixel(QColor(0xC0, 0xC0, 0xC0)),
                 onePixel(QColor(0, 0x80, 0)),
                 onePixel(QColor(0, 255, 255)),
                 onePixel(QColor(255, 255, 0))};
    // Until an element names a pen 0..9, the panel draws with pen 0's pen.
    p.initial = p.byPenNo[0];
    return p;
}

SketchPens SketchPens::View(int lineType) {
    SketchPens p;
    p.byPenNo = {onePixel(QColor(128, 128, 128)), onePixel(Qt::black, styleOf(lineType)),
                 onePixel(QColor(128, 128, 64)),  onePixel(QColor(0, 0, 255)),
                 onePixel(QColor(0, 255, 0)),     onePixel(QColor(255, 0, 255)),
                 onePixel(QColor(192, 192, 192)), onePixel(QColor(0, 128, 0)),
                 onePixel(QColor(0, 255, 255)),   onePixel(QColor(255, 255, 0))};
    // The view instead draws in red until an element names a pen 0..9.
    p.initial = onePixel(QColor(255, 0, 0));
    return p;
}

void DrawPlotSketch(QPainter& painter, const CPlotData& plot, const SketchMapping& mapping,
                    const SketchPens& pens) {
    if (mapping.zoom <= 0) {
        return;
    }
    painter.save();
    painter.setPen(pens.initial);
    painter.setBrush(Qt::NoBrush);
    QPolygonF line;
    for (const CMNPolyline& e : plot.m_List) {
        // Pen numbers outside 0..9 keep whatever pen was set last.
        if (e.m_nPenNo >= 0 && e.m_nPenNo < 10) {
            painter.setPen(pens.byPenNo[static_cast<std::size_t>(e.m_nPenNo)]);
        }
        if (e.m_nType == kElementImage) {
            drawPicture(painter, e, mapping);
        } else if (e.m_nType == kElementCircle) {
            drawCircle(painter, e, mapping);
        } else if (e.m_ptList.size() >= 2) {
            line.clear();
            line.reserve(static_cast<qsizetype>(e.m_ptList.size()));
            for (const CPoint& p : e.m_ptList) {
                line.append(mapping.map(p));
            }
            painter.drawPolyline(line);
        }
    }
    painter.restore();
}

}  // namespace vantorel
