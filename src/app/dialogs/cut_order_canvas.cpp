/*
 * Paints a cutting order onto a white widget. zoom fits the extents plus margins into the current
 * size, and map turns plot units into pixels with y flipped. paintEvent draws each sample's
 * polylines in order, then arrowhead strokes at each line's last point.
 */
#include "dialogs/cut_order_canvas.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "edit/cut_order.h"

namespace vantorel {

namespace {

constexpr int kMargin = 20;  // pixels

QColor LineColour(const CMNPolyline& e) {
    // Selection wins over the pen: a highlighted pen-3 line is red, not blue.
    if (e.m_bSelected) {
        return {255, 0, 0};
    }
    return e.m_nPenNo == 3 ? QColor(0, 0, 255) : QColor(0, 255, 0);
}

}  // namespace

CutOrderCanvas::CutOrderCanvas(const CutOrder& order, const CRect& extents, QWidget* parent)
    : QWidget(parent), m_order(order), m_extents(extents) {
    setMinimumSize(200, 150);
    // The widget promises to paint every pixel itself, which holds because paintEvent fills the
    // whole rect white first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

double CutOrderCanvas::zoom() const {
    // Whole millimetres of the extents, plus 40 for the two margins' worth.
    const double widthMM = static_cast<double>(m_extents.width() / kUnitsPerMM);
    const double heightMM = static_cast<double>(m_extents.height() / kUnitsPerMM);
    // The smaller ratio wins so that both axes fit: a 400×300 widget with 200×100 mm extents gives
    // min(400/240, 300/140) ≈ 1.67 pixels per mm.
    return std::min(width() / (widthMM + 40.0), height() / (heightMM + 40.0));
}

QPointF CutOrderCanvas::map(double x, double y) const {
    const double z = zoom();
    // y is measured down from the extents' bottom, so the plot's y axis points up on screen; x is
    // scaled from zero.
    return {kMargin + z * x / kUnitsPerMM, kMargin + z * (m_extents.bottom - y) / kUnitsPerMM};
}

void CutOrderCanvas::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    const double arrow = ArrowheadLength(m_extents);
    for (const CutSample& sample : m_order.samples()) {
        for (const CMNPolyline& line : sample.lines) {
            // A line without points has no start for its path.
            if (line.m_ptList.empty()) {
                continue;
            }
            painter.setPen(QPen(LineColour(line), 1));
            QPainterPath path(map(line.m_ptList.front().x, line.m_ptList.front().y));
            for (std::size_t k = 1; k < line.m_ptList.size(); ++k) {
                path.lineTo(map(line.m_ptList[k].x, line.m_ptList[k].y));
            }
            painter.drawPath(path);
            const QPointF last = map(line.m_ptList.back().x, line.m_ptList.back().y);
            // Each end from ArrowheadEnds gives one stroke from the line's last point, marking the
            // end the line is cut towards.
            for (const PointF& end : ArrowheadEnds(line.m_ptList, arrow)) {
                painter.drawLine(last, map(end.x, end.y));
            }
        }
    }
}

}  // namespace vantorel
