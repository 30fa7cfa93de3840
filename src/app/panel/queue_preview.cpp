/*
 * Holds an optional copy of a plot and shows it on request. setPlot stores the plot and schedules
 * a repaint. paintEvent clears the widget to white and draws a border, then fits the plot's
 * rectangle into the widget's size and draws it with the panel pens for the line type set on the
 * widget.
 */
#include "panel/queue_preview.h"

#include <QPainter>

#include "panel/plot_sketch.h"

namespace vantorel {

QueuePreviewArea::QueuePreviewArea(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("queuePreview"));
    // This attribute holds because paintEvent fills the whole rectangle before drawing anything
    // else.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumHeight(120);
}

void QueuePreviewArea::setPlot(std::optional<CPlotData> plot) {
    m_plotWork = std::move(plot);
    update();
}

void QueuePreviewArea::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    if (!m_plotWork) {
        return;
    }
    const SketchMapping mapping =
        SketchMapping::Fit(GetPlotRect(*m_plotWork), size(), m_plotWork->m_dUnitsPerMM);
    DrawPlotSketch(painter, *m_plotWork, mapping, SketchPens::Panel(m_lineType));
}

}  // namespace vantorel
