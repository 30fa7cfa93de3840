/*
 * Implements how the view's editing tools react to the mouse. Each tool reads the view's shared
 * pointer state (the down, up and mouse points and the button and pending-click flags), converts
 * client pixels to plot units through the view geometry, and calls the core edit functions on the
 * plot state. It then reports a plot edit or a mode change back to the view. Selection tools act
 * on a pending click, drag and rotation act on mouse moves, and zoom acts once when it is switched
 * on. The rotate tool keeps its click count and pivot between events and resets them whenever it
 * is switched on or off.
 */
#include "view/view_tools.h"

#include <QPainter>

#include "edit/drag_rotate.h"
#include "edit/selection.h"
#include "plot/plot_data.h"
#include "view/plot_view.h"

namespace vantorel {

void SelectTool::pendingClick(PlotView& view) {
    // The flag is cleared first, so the click is handled only once.
    view.pointer().clickPending = false;
    const QPoint up = view.pointer().up;
    // The release point, in plot units, decides which element toggles.
    ClickSelect(view.plotState(), view.viewGeometry().ClientToPlot(up.x(), up.y()));
    view.plotEdited();
}

void FrameSelectTool::move(PlotView& view) {
    if (view.pointer().buttonDown) {
        // The view repaints only while the button is held, so the rubber band drawn by
        // paintOverlay follows the mouse.
        view.viewport()->update();
    }
}

void FrameSelectTool::pendingClick(PlotView& view) {
    view.pointer().clickPending = false;
    const QPoint a = view.pointer().down;
    const QPoint b = view.pointer().up;
    const ViewGeometry& g = view.viewGeometry();
    // The min and max give the same frame in any drag direction: a press at (50,10) and a release
    // at (20,40) give the corners (20,10) and (50,40).
    const CPoint p = g.ClientToPlot(std::min(a.x(), b.x()), std::min(a.y(), b.y()));
    const CPoint q = g.ClientToPlot(std::max(a.x(), b.x()), std::max(a.y(), b.y()));
    // Screen top is the larger plot y.
    const CRect frame{p.x, q.y, q.x, p.y};
    FrameSelect(view.plotState(), frame);
    view.plotEdited();
}

void FrameSelectTool::paintOverlay(QPainter& painter, const PlotView& view) const {
    if (!view.pointer().buttonDown) {
        return;
    }
    painter.setPen(QPen(Qt::black, 0));
    painter.setBrush(Qt::NoBrush);
    // The rectangle is normalized, so a drag up or to the left still draws.
    painter.drawRect(QRect(view.pointer().down, view.pointer().mouse).normalized());
}

void ZoomTool::activated(PlotView& view) {
    // The zoom is applied once and both zoom flags are cleared, so the mode does not stay checked.
    // modesChanged lets the view pick that up.
    view.zoomStep(m_step);
    view.editFlags().m_bZoomInMode = false;
    view.editFlags().m_bZoomOutMode = false;
    view.modesChanged();
}

void DragTool::move(PlotView& view) {
    PlotView::PointerState& p = view.pointer();
    // No drag happens while the button is up or while a click is still waiting to be handled.
    if (!p.buttonDown || p.clickPending) {
        return;
    }
    // Each step is measured from the last handled point, then the down point moves to the mouse.
    // With down (100,100) and mouse (103,98) the delta is (3,-2), and the next step starts at
    // (103,98).
    const QPoint delta = p.mouse - p.down;
    const CPoint step = view.viewGeometry().MouseDeltaToPlot(delta.x(), delta.y());
    DragStep(view.plotState(), step.x, step.y);
    p.down = p.mouse;
    view.plotEdited();
}

void RotateTool::activated(PlotView& /*view*/) {
    m_clicks = 0;
}

void RotateTool::deactivated(PlotView& /*view*/) {
    m_clicks = 0;
}

void RotateTool::release(PlotView& view) {
    // The first release fixes the pivot at the release point. The second release turns rotate mode
    // off.
    if (m_clicks == 0) {
        m_clicks = 1;
        const QPoint up = view.pointer().up;
        m_pivot = view.viewGeometry().ClientToPlot(up.x(), up.y());
    } else {
        m_clicks = 0;
        view.editFlags().m_bRotateMode = false;
        view.modesChanged();
    }
    // The view repaints so the pivot line appears or disappears.
    view.viewport()->update();
}

void RotateTool::move(PlotView& view) {
    // Rotation follows the mouse only between the first and the second click.
    if (m_clicks != 1) {
        return;
    }
    const QPoint up = view.pointer().up;
    const QPoint mouse = view.pointer().mouse;
    // The angle is the direction from the first click's point to the mouse. The view is told of an
    // edit only when a rotation is shown.
    if (RotateFromSnapshot(view.plotState(), m_pivot, {up.x(), up.y()}, {mouse.x(), mouse.y()})) {
        view.plotEdited();
    }
}

void RotateTool::paintOverlay(QPainter& painter, const PlotView& view) const {
    if (m_clicks != 1) {
        return;
    }
    // The pivot is mapped with the bottom edge of the plot as the snapshot had it.
    ViewGeometry g = view.viewGeometry();
    if (const CPlotData* snapshot = LatestUndoSnapshot(view.plotState())) {
        g.bottom = GetPlotRect(*snapshot).bottom;
    }
    const PixelPoint from = g.PlotToClient(m_pivot);
    painter.setPen(QPen(Qt::black, 0));
    painter.drawLine(QPointF(static_cast<double>(from.x), static_cast<double>(from.y)),
                     QPointF(view.pointer().mouse));
}

}  // namespace vantorel
