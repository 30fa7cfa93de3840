/*
 * A scroll-area view of the current plot. Derived plot data (bounding rectangle, spatial index,
 * effective pens) is cached behind m_plotDirty. A zoom/scroll geometry is mirrored into the Qt
 * scroll bars, and an image buffer is redrawn only when invalidated. Edits, zooms and scrolls mark
 * these stale, reclamp the scroll position, announce the ruler scales and schedule a repaint.
 * Mouse events are recorded in m_pointer and forwarded to the tool registered for the active edit
 * mode, but only while a file is open in edit mode.
 */
#include "view/plot_view.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <cmath>

#include "edit/command_ids.h"
#include "edit/selection.h"
#include "settings/parameter_set.h"

namespace vantorel {
namespace {

constexpr int kScrollLineStep = 20;  // pixels per scroll bar arrow click
// How far outside the window an element may still draw into it: a pixel of line, and
// an order number (up to five digits of 5 mm) to the right and below its first point.
constexpr int kLinePixels = 2;
// 30 mm at 40 plot units per mm, which is more than five digits of 5 mm.
constexpr int32_t kOrderNumberUnits = 30 * 40;

int ToScrollBar(int64_t v) {
    // The scroll bars take int, so the 64-bit position is clamped to 0..kMaxScrollExtent.
    return static_cast<int>(std::clamp<int64_t>(v, 0, kMaxScrollExtent));
}

}  // namespace

PlotView::PlotView(PlotState& state, EditFlags& flags, const ParameterSet& params, QWidget* parent)
    : QAbstractScrollArea(parent), m_state(state), m_flags(flags), m_params(params) {
    viewport()->setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);  // the buffer covers every pixel
    viewport()->setAttribute(Qt::WA_NoSystemBackground);
    horizontalScrollBar()->setSingleStep(kScrollLineStep);
    verticalScrollBar()->setSingleStep(kScrollLineStep);
    // Sets the ranges for the starting state, whether or not a file is open.
    updateScrollBars();
}

PlotView::~PlotView() = default;

void PlotView::setTool(EditMode mode, std::unique_ptr<ViewTool> tool) {
    // Replaces any tool already registered for the mode, destroying the old one.
    m_tools[mode] = std::move(tool);
}

ViewTool* PlotView::tool(EditMode mode) const {
    const auto it = m_tools.find(mode);
    return it == m_tools.end() ? nullptr : it->second.get();
}

ViewTool* PlotView::activeTool() const {
    return tool(m_activeMode);
}

bool PlotView::editing() const {
    return m_flags.m_bHaveFile && m_flags.m_bEditMode;
}

void PlotView::commandRan(int commandId) {
    const EditMode mode = m_flags.ActiveMode();
    // A command for the mode that is already active still counts, so repeating it reactivates that
    // tool. Other commands return early unless the flags' mode has changed.
    const bool modeCommand = ModeOfCommand(commandId) != EditMode::None && ModeOfCommand(commandId) == mode;
    if (!modeCommand && mode == m_activeMode) {
        return;
    }
    if (ViewTool* old = activeTool()) {
        old->deactivated(*this);
    }
    m_activeMode = mode;
    // Activation needs editing(): with no file open the mode is tracked, but the tool is not
    // started.
    if (ViewTool* now = activeTool(); now != nullptr && editing()) {
        now->activated(*this);
    }
    viewport()->update();
}

void PlotView::modesChanged() {
    const EditMode mode = m_flags.ActiveMode();
    // Unlike commandRan, this starts no tool. It only tells the tool that is leaving; tools call
    // it after clearing their own flag.
    if (mode != m_activeMode) {
        if (ViewTool* old = activeTool()) {
            old->deactivated(*this);
        }
        m_activeMode = mode;
    }
    emit modesModified();
}

void PlotView::refreshPlotData() {
    if (!m_plotDirty) {
        return;
    }
    m_plotRect = GetPlotRect(m_state.g_CurPlot);
    // The index gets the knife radius in plot units (40 per mm), the same distance the renderer
    // offsets compensated elements by.
    m_index.build(m_state.g_CurPlot, int64_t{m_params.m_dRadius} * 40);
    m_pens = EffectivePens(m_state.g_CurPlot);
    // Refreshed together with the rectangle, so m_geometry never keeps a stale bottom.
    m_geometry.bottom = m_plotRect.bottom;
    m_plotDirty = false;
    // Every refresh invalidates the buffer, so callers that refresh need not do it themselves.
    m_bufferValid = false;
}

void PlotView::fitNewPlot() {
    // Forces a refresh even when nothing was marked dirty.
    m_plotDirty = true;
    refreshPlotData();
    // The client area without scroll bars: a fitted plot needs none.
    const QSize client = maximumViewportSize();
    const double zoom = FitZoom(m_plotRect, {client.width(), client.height()});
    m_geometry.g_dZoomX = m_geometry.g_dZoomY = zoom;
    // A fitted plot always starts at the top left.
    m_geometry.scrollX = m_geometry.scrollY = 0;
    if (m_showOrder) {
        NumberElements(m_state.g_CurPlot);
    }
    updateScrollBars();
    announceRulers();
    m_bufferValid = false;
    viewport()->update();
}

void PlotView::plotEdited() {
    m_plotDirty = true;
    m_bufferValid = false;
    // Renumbering happens before the refresh, so the rebuilt data and the next render see current
    // serial numbers.
    if (m_showOrder) {
        NumberElements(m_state.g_CurPlot);
    }
    refreshPlotData();
    updateScrollBars();
    announceRulers();
    viewport()->update();
    // Emitted last, once the view has caught up, so handlers see the refreshed state.
    emit plotModified();
}

void PlotView::zoomStep(double delta) {
    ZoomBy(m_geometry, delta);
    // Zooming by a step resets the scroll to the top left. wheelEvent instead hands the pointer
    // position to WheelZoom.
    m_geometry.scrollX = m_geometry.scrollY = 0;
    updateScrollBars();
    announceRulers();
    m_bufferValid = false;
    viewport()->update();
}

void PlotView::setZoomAndScroll(double zoom, int64_t scrollX, int64_t scrollY) {
    refreshPlotData();
    // Floored at 1e-6, so a zero or negative zoom is never stored.
    m_geometry.g_dZoomX = m_geometry.g_dZoomY = std::max(zoom, 1e-6);
    const PixelSize area = ScrollAreaSize(m_plotRect, m_geometry, m_flags.m_bHaveFile);
    // Clamped against the scroll area computed at the new zoom, before the bars are set from it.
    m_geometry.scrollX = ClampScroll(scrollX, area.width, viewport()->width());
    m_geometry.scrollY = ClampScroll(scrollY, area.height, viewport()->height());
    updateScrollBars();
    announceRulers();
    m_bufferValid = false;
    viewport()->update();
}

void PlotView::setShowOrder(bool on) {
    m_showOrder = on;
    if (on) {
        NumberElements(m_state.g_CurPlot);
    }
    // Marking the plot dirty makes the next paint rebuild and redraw. While numbers are on,
    // drawVisible also widens its query by their reach.
    m_plotDirty = true;
    m_bufferValid = false;
    viewport()->update();
}

CPoint PlotView::pointerPlotPosition() const {
    // Uses the last recorded mouse position, which wheelEvent also updates.
    return m_geometry.ClientToPlot(m_pointer.mouse.x(), m_pointer.mouse.y());
}

void PlotView::updateScrollBars() {
    // Refreshes first so the area is computed from the current plot rectangle.
    refreshPlotData();
    const PixelSize area = ScrollAreaSize(m_plotRect, m_geometry, m_flags.m_bHaveFile);
    const int w = viewport()->width();
    const int h = viewport()->height();
    m_geometry.scrollX = ClampScroll(m_geometry.scrollX, area.width, w);
    m_geometry.scrollY = ClampScroll(m_geometry.scrollY, area.height, h);
    // setRange and setValue can call scrollContentsBy. The flag makes it ignore those echoes,
    // because the geometry is already right.
    m_adjustingScrollBars = true;
    // The range is the area minus the viewport. For example, a 3000 px area in an 800 px viewport
    // gives 0..2200, and an area smaller than the viewport gives 0..0.
    horizontalScrollBar()->setRange(0, ToScrollBar(area.width - w));
    horizontalScrollBar()->setPageStep(std::max(1, w));
    verticalScrollBar()->setRange(0, ToScrollBar(area.height - h));
    verticalScrollBar()->setPageStep(std::max(1, h));
    horizontalScrollBar()->setValue(ToScrollBar(m_geometry.scrollX));
    verticalScrollBar()->setValue(ToScrollBar(m_geometry.scrollY));
    m_adjustingScrollBars = false;
}

void PlotView::readScrollBars() {
    // The bars hold ints, so the geometry only receives positions up to kMaxScrollExtent from
    // here.
    m_geometry.scrollX = horizontalScrollBar()->value();
    m_geometry.scrollY = verticalScrollBar()->value();
}

void PlotView::announceRulers() {
    emit rulerScaleChanged(m_geometry.UnitsPerPixelX(), m_geometry.HorizontalRulerOrigin(),
                           m_geometry.UnitsPerPixelY(), m_geometry.VerticalRulerOrigin());
}

void PlotView::scrollContentsBy(int /*dx*/, int /*dy*/) {
    // Ignores scrolls caused by updateScrollBars itself.
    if (m_adjustingScrollBars) {
        return;
    }
    readScrollBars();
    announceRulers();
    m_bufferValid = false;
    viewport()->update();
}

void PlotView::resizeEvent(QResizeEvent* event) {
    // The viewport size has changed, so the scroll limits are recomputed. The buffer itself is
    // resized in paintEvent.
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
    announceRulers();
    m_bufferValid = false;
}

RenderOptions PlotView::renderOptions() const {
    // The values follow RenderOptions' field order: line type, order numbers, radius.
    return RenderOptions{m_params.g_nLineType, m_showOrder, m_params.m_dRadius};
}

void PlotView::drawVisible(QImage& target, const ViewGeometry& geometry) {
    refreshPlotData();
    const int grow = kLinePixels;
    // The window is grown by kLinePixels, so elements just outside it whose lines still reach its
    // edge are queried.
    const CPoint topLeft = geometry.ClientToPlot(-grow, -grow);
    const CPoint bottomRight = geometry.ClientToPlot(target.width() + grow, target.height() + grow);
    // With order numbers on, the region grows by their reach on every side, since a number can
    // extend from a first point that lies outside the window.
    const int32_t extra = m_showOrder ? kOrderNumberUnits : 0;
    // Order numbers start at an element's first point and run right, or (turned) down
    // and to the left.
    const CRect region{topLeft.x - extra, bottomRight.y - extra, bottomRight.x + extra + 1,
                       topLeft.y + extra + 1};
    const std::vector<int> visible = m_index.query(region);
    // Records how many elements the last render was given.
    m_lastDrawn = visible.size();
    m_renderer.render(target, m_state.g_CurPlot, m_pens, geometry, &visible, renderOptions());
}

QImage PlotView::renderWindow(const QRect& window) {
    // With RGB32 the renderer can write short segments straight into the pixels.
    QImage image(window.size(), QImage::Format_RGB32);
    ViewGeometry g = m_geometry;
    // The window's origin becomes the scroll position, so the result matches that part of the view
    // drawn as a whole.
    g.scrollX = window.x();
    g.scrollY = window.y();
    refreshPlotData();
    // g was copied before refreshPlotData, which updates only m_geometry's bottom, so the copy is
    // brought up to date here.
    g.bottom = m_plotRect.bottom;
    drawVisible(image, g);
    return image;
}

void PlotView::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(viewport());
    const QSize size = viewport()->size();
    // With no file nothing is buffered; the view is plain white.
    if (!m_flags.m_bHaveFile) {
        painter.fillRect(QRect(QPoint(0, 0), size), Qt::white);
        return;
    }
    // After a resize the buffer still has the old size, so it is reallocated and marked for
    // redrawing.
    if (m_buffer.size() != size) {
        m_buffer = QImage(size, QImage::Format_RGB32);
        m_bufferValid = false;
    }
    // Redrawn only when invalid or dirty. Otherwise a paint just copies the buffer and draws the
    // tool's overlay, which keeps pointer moves cheap.
    if (!m_bufferValid || m_plotDirty) {
        drawVisible(m_buffer, m_geometry);
        m_bufferValid = true;
    }
    painter.drawImage(0, 0, m_buffer);
    if (editing()) {
        if (const ViewTool* t = activeTool()) {
            // The overlay is painted over the buffer on every paint and is never stored in it.
            t->paintOverlay(painter, *this);
        }
    }
}

void PlotView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    m_pointer.buttonDown = true;
    // A new press cancels any click the previous release left pending.
    m_pointer.clickPending = false;
    m_pointer.down = event->position().toPoint();
    m_pointer.mouse = m_pointer.down;
    if (editing()) {
        if (ViewTool* t = activeTool()) {
            t->press(*this);
        }
    }
    viewport()->update();
}

void PlotView::mouseReleaseEvent(QMouseEvent* event) {
    // A right release requests compensation while editing and otherwise stops here; it never
    // reaches the base class.
    if (event->button() == Qt::RightButton) {
        if (editing()) {
            emit compensationRequested();
        }
        return;
    }
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mouseReleaseEvent(event);
        return;
    }
    // Set before release(). The tool may clear it, and pendingClick runs only while it stays set.
    m_pointer.clickPending = true;
    m_pointer.up = event->position().toPoint();
    m_pointer.buttonDown = false;
    if (editing()) {
        if (ViewTool* t = activeTool()) {
            t->release(*this);
        }
        // The tool of the mode may have changed (the release may end a mode).
        if (ViewTool* t = activeTool(); t != nullptr && m_pointer.clickPending) {
            t->pendingClick(*this);
        }
    }
    viewport()->update();
}

void PlotView::mouseMoveEvent(QMouseEvent* event) {
    m_pointer.mouse = event->position().toPoint();
    // Any move means the pointer is inside the view; leaveEvent clears the flag.
    m_pointer.inside = true;
    if (editing()) {
        if (ViewTool* t = activeTool()) {
            t->move(*this);
        }
    }
    // Emitted even when not editing and with no file open.
    emit pointerMoved(m_pointer.mouse);
}

void PlotView::leaveEvent(QEvent* event) {
    m_pointer.inside = false;
    QAbstractScrollArea::leaveEvent(event);
}

void PlotView::wheelEvent(QWheelEvent* event) {
    if (!m_flags.m_bHaveFile) {
        // Accepted without zooming: with no file the wheel does nothing.
        event->accept();
        return;
    }
    // Refreshes first, because WheelZoom needs the current plot rectangle.
    refreshPlotData();
    const QPoint at = event->position().toPoint();
    // The recorded position is updated so pointerPlotPosition refers to the point passed to
    // WheelZoom.
    m_pointer.mouse = at;
    WheelZoom(m_geometry, m_plotRect, event->angleDelta().y(), {at.x(), at.y()},
              {viewport()->width(), viewport()->height()});
    updateScrollBars();
    announceRulers();
    m_bufferValid = false;
    viewport()->update();
    // Accepted so the event does not propagate to a parent widget.
    event->accept();
}

}  // namespace vantorel
