/*
 * Draws the plot on a borderless window in the table's proportions. The constructor places the
 * window over the given monitors with ProjectionPlacement. paintEvent fills a white drawing area
 * inside a one-pixel frame and hands each element of the plot to ProjectionPainter, which maps
 * plot points through ProjectionPoint and draws paths, circles, arcs and placed pictures. Pictures
 * whose white is made transparent are prepared once and kept in the window's cache. A left-button
 * drag moves the window by the pointer's global motion, and Esc closes it.
 */
#include "view/progection_dlg.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTransform>
#include <cmath>
#include <numbers>

#include "edit/projection_layout.h"
#include "plot/plot_data.h"
#include "util/string_table.h"

namespace vantorel {

namespace {

constexpr int kTextTitle = 5202;

// Selection wins over the pen, so a selected pen-3 element is red; any pen other than 1 or 3 is
// green.
QColor ElementColour(const CMNPolyline& e) {
    if (e.m_bSelected) {
        return {255, 0, 0};
    }
    switch (e.m_nPenNo) {
        case 1:
            return {0, 0, 0};
        case 3:
            return {0, 0, 255};
        default:
            return {0, 255, 0};
    }
}

// CRect's right and bottom are exclusive and QRect's are inclusive, so CRect {0, 0, 800, 600}
// becomes the QRect from (0, 0) to (799, 599), still 800 × 600; ToCRect undoes this exactly.
QRect ToQRect(const CRect& r) {
    return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
}

CRect ToCRect(const QRect& r) {
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

using TransparentPictures = std::map<const QImage*, std::pair<std::weak_ptr<const QImage>, QImage>>;

/// The picture with its pure white pixels fully transparent, kept in `cache`.
const QImage& TransparentPicture(const PicturePtr& picture, TransparentPictures& cache) {
    // The map is keyed by address, and the weak pointer tells whether that address still holds the
    // same picture. A hit on an expired entry, such as a new picture at a freed address, falls
    // through and is rebuilt.
    auto it = cache.find(picture.get());
    if (it != cache.end() && !it->second.first.expired()) {
        return it->second.second;
    }
    // Entries of released pictures are pruned only on a miss, before the new entry is added.
    std::erase_if(cache, [](const auto& entry) { return entry.second.first.expired(); });
    QImage prepared = picture->convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < prepared.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(prepared.scanLine(y));
        for (int x = 0; x < prepared.width(); ++x) {
            // Only the colour bits are compared: every pixel with red, green and blue all at 255
            // becomes 0, fully transparent, whatever its alpha was.
            if ((row[x] & 0x00FFFFFFu) == 0x00FFFFFFu) {
                row[x] = 0;
            }
        }
    }
    return cache
        .insert_or_assign(picture.get(), std::make_pair(std::weak_ptr<const QImage>(picture), prepared))
        .first->second.second;
}

/// Draws the elements on a drawing of `size` pixels.
class ProjectionPainter {
public:
    ProjectionPainter(QPainter& painter, QSize size, double unitsPerMM, TransparentPictures& transparent)
        : m_painter(painter), m_size(size), m_unitsPerMM(unitsPerMM), m_transparent(transparent) {}

    QPointF map(const CPoint& p) const {
        const PointF q = ProjectionPoint(p, m_size.width(), m_size.height(), m_unitsPerMM);
        return {q.x, q.y};
    }

    void draw(const CMNPolyline& e) {
        m_painter.setPen(QPen(ElementColour(e), 1));
        switch (e.m_nType) {
            case kElementImage:
                drawImage(e.m_Image);
                break;
            case kElementCircle:
                drawCircle(e.m_Arc);
                break;
            default:
                drawPath(e.m_ptList);
                break;
        }
    }

private:
    void drawPath(const PointList& points) {
        if (points.empty()) {
            return;
        }
        QPainterPath path(map(points.front()));
        for (std::size_t k = 1; k < points.size(); ++k) {
            path.lineTo(map(points[k]));
        }
        m_painter.drawPath(path);
    }

    void drawCircle(const PlotArcInfo& arc) {
        const QPointF c = map(arc.m_ptCenter);
        // This is pixels per table millimetre times the radius in millimetres. At 0.5 pixels per
        // mm and 40 units per mm, a radius of 800 units is 20 mm, which is 10 pixels. Each axis is
        // scaled separately.
        const double rx = m_size.width() / double(kTableLengthMM) * arc.m_nRadius / m_unitsPerMM;
        const double ry = m_size.height() / double(kTableWidthMM) * arc.m_nRadius / m_unitsPerMM;
        const QRectF box(c.x() - rx, c.y() - ry, 2 * rx, 2 * ry);
        if (arc.m_bWhole) {
            m_painter.drawEllipse(box);
            return;
        }
        // Counter-clockwise on the screen from the start to the end, as plot angles (y up).
        auto angle = [&arc](const CPoint& p) {
            return std::atan2(double(p.y) - arc.m_ptCenter.y, double(p.x) - arc.m_ptCenter.x) * 180.0 /
                   std::numbers::pi;
        };
        const double start = angle(arc.m_ptStart);
        double sweep = angle(arc.m_ptEnd) - start;
        // The sweep stays in (0, 360]. A start of 350° and an end of 10° give -340, raised to 20;
        // equal ends give a full turn.
        if (sweep <= 0) {
            sweep += 360.0;
        }
        QPainterPath path;
        // Without the move, the path would start at (0, 0) and arcTo would draw a line from there
        // to the arc.
        path.arcMoveTo(box, start);
        path.arcTo(box, start, sweep);
        m_painter.drawPath(path);
    }

    void drawImage(const PlotImageInfo& image) {
        if (!image.m_pPicture || image.m_pPicture->isNull()) {
            return;
        }
        const QImage& picture = *image.m_pPicture;
        // Corner 0 takes the picture's upper left, corner 2 its upper right, corner 1
        // its lower left.
        const QPointF p0 = map(image.m_pt[0]), p1 = map(image.m_pt[1]), p2 = map(image.m_pt[2]);
        const double w = picture.width(), h = picture.height();
        // Maps picture pixel (u, v) to p0 + u·(p2 − p0)/w + v·(p1 − p0)/h, so rotation or shear
        // between the corners carries over to the picture.
        const QTransform placement((p2.x() - p0.x()) / w, (p2.y() - p0.y()) / w, (p1.x() - p0.x()) / h,
                                   (p1.y() - p0.y()) / h, p0.x(), p0.y());
        m_painter.save();
        m_painter.setTransform(placement, true);
        // A non-zero first colour selects the copy with white made transparent.
        m_painter.drawImage(QPointF(0, 0), image.m_crColor1 != 0
                                               ? TransparentPicture(image.m_pPicture, m_transparent)
                                               : picture);
        m_painter.restore();
    }

    QPainter& m_painter;
    QSize m_size;
    double m_unitsPerMM;
    TransparentPictures& m_transparent;
};

}  // namespace

CProgectionDlg::CProgectionDlg(const CPlotData& plot, const std::vector<QRect>& monitors, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), m_plot(plot) {
    // Qt deletes the window once it is closed, so an owner's pointer to it is stale after
    // closed().
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setWindowTitle(QString::fromStdString(LoadText(kTextTitle)));
    std::vector<CRect> rects;
    for (const QRect& m : monitors) {
        rects.push_back(ToCRect(m));
    }
    const CRect place = ProjectionPlacement(rects);
    // An empty placement falls back to an 800 × 600 window at the desktop origin.
    setGeometry(place.isEmpty() ? QRect(0, 0, 800, 600) : ToQRect(place));
}

CProgectionDlg::~CProgectionDlg() = default;

void CProgectionDlg::closeEvent(QCloseEvent* event) {
    emit closed();
    QWidget::closeEvent(event);
}

std::vector<QRect> CProgectionDlg::platformMonitors() {
    std::vector<QRect> monitors;
    QScreen* primary = QGuiApplication::primaryScreen();
    if (primary) {
        monitors.push_back(primary->geometry());
    }
    // The primary screen is skipped here so it is listed once; without a primary, every screen is
    // listed.
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen != primary) {
            monitors.push_back(screen->geometry());
        }
    }
    return monitors;
}

QRect CProgectionDlg::drawingArea() const {
    return ToQRect(ProjectionArea(width(), height()));
}

void CProgectionDlg::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    const QRect area = drawingArea();
    // The frame takes one pixel on each side, so at 2 pixels or less nothing is left inside it.
    if (area.width() <= 2 || area.height() <= 2) {
        return;
    }
    const QRect drawing = area.adjusted(1, 1, -1, -1);
    painter.setPen(Qt::darkGray);
    // The rectangle is shrunk by one because a one-pixel pen outlines a rectangle one pixel wider
    // and taller.
    painter.drawRect(area.adjusted(0, 0, -1, -1));
    painter.fillRect(drawing, Qt::white);
    // Elements are drawn relative to the white area and clipped to it, so anything off the table
    // is cut at its edge.
    painter.translate(drawing.topLeft());
    painter.setClipRect(QRect(QPoint(0, 0), drawing.size()));
    ProjectionPainter elements(painter, drawing.size(), m_plot.m_dUnitsPerMM, m_transparent);
    for (const CMNPolyline& e : m_plot.m_List) {
        elements.draw(e);
    }
}

void CProgectionDlg::mousePressEvent(QMouseEvent* event) {
    if (event->buttons() == Qt::LeftButton && event->modifiers() == Qt::NoModifier) {
        m_dragging = true;
        m_lastGlobal = event->globalPosition().toPoint();
        // The grab keeps move events coming when a fast drag leaves the window.
        grabMouse();
    }
}

void CProgectionDlg::mouseMoveEvent(QMouseEvent* event) {
    if (!m_dragging) {
        return;
    }
    // Global positions are used because the window moves under the pointer, and local ones would
    // shift with each move.
    const QPoint global = event->globalPosition().toPoint();
    move(pos() + (global - m_lastGlobal));
    m_lastGlobal = global;
}

void CProgectionDlg::mouseReleaseEvent(QMouseEvent* /*event*/) {
    if (m_dragging) {
        m_dragging = false;
        releaseMouse();
    }
}

void CProgectionDlg::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        // close() runs closeEvent, which emits closed(); then the window is deleted.
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace vantorel
