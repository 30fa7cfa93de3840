#pragma once
// The plot view: the current plot at a zoom, with scroll bars; the mouse drives the
// tool of the active edit mode.

#include <QAbstractScrollArea>
#include <QImage>
#include <map>
#include <memory>
#include <vector>

#include "edit/edit_flags.h"
#include "edit/element_index.h"
#include "edit/view_mapping.h"
#include "plot/plot_state.h"
#include "view/plot_renderer.h"
#include "view/view_tool.h"

namespace vantorel {

struct ParameterSet;

/// Shows `g_CurPlot`. Only the visible window of the scroll area is drawn, into a
/// buffer of the viewport's size (the memory does not grow with the zoom), and only
/// the elements whose boxes meet the window (`ElementIndex`). Edits run in the
/// event handlers through the tools (`ViewTool`); painting only draws. GUI thread.
class PlotView final : public QAbstractScrollArea {
    Q_OBJECT

public:
    /// The mouse state the tools read and consume (client pixels).
    struct PointerState {
        QPoint down;
        QPoint up;
        QPoint mouse;
        bool buttonDown = false;
        bool clickPending = false;
        bool inside = false;  ///< the pointer is over the view
    };

    PlotView(PlotState& state, EditFlags& flags, const ParameterSet& params, QWidget* parent = nullptr);
    ~PlotView() override;

    PlotState& plotState() { return m_state; }
    const PlotState& plotState() const { return m_state; }
    EditFlags& editFlags() { return m_flags; }
    const ViewGeometry& viewGeometry() const { return m_geometry; }
    PointerState& pointer() { return m_pointer; }
    const PointerState& pointer() const { return m_pointer; }

    /// The tool of `mode` (replaces any earlier one).
    void setTool(EditMode mode, std::unique_ptr<ViewTool> tool);
    ViewTool* tool(EditMode mode) const;

    /// A command ran: a mode command (re)activates its tool; otherwise the tool
    /// follows the active mode.
    void commandRan(int commandId);

    /// A new plot is in `g_CurPlot`: zoom to fit (never enlarging), scroll to the top
    /// left. The caller sets `m_bHaveFile`.
    void fitNewPlot();
    /// `g_CurPlot` changed in place (an edit): re-index and repaint; emits `plotEdited`.
    void plotEdited();
    /// The edit flags changed outside a command (a tool ended its mode).
    void modesChanged();
    /// Changes the zoom by `delta` with the 0.1 floor and scrolls to the top left.
    void zoomStep(double delta);
    /// Sets the zoom and scroll position directly (both zoom factors alike).
    void setZoomAndScroll(double zoom, int64_t scrollX, int64_t scrollY);

    /// Order numbers on or off (numbers the elements when switched on).
    void setShowOrder(bool on);
    bool showOrder() const { return m_showOrder; }

    /// `GetPlotRect` of the plot as last indexed (kept, not recomputed per call).
    const CRect& plotRect() {
        refreshPlotData();
        return m_plotRect;
    }

    /// The pointer's position over the plot in plot units (valid while `pointer().inside`).
    CPoint pointerPlotPosition() const;

    /// Draws the scroll-area window `window` (scroll-area pixels) as the view would
    /// show it there, without overlays. For tests and the benchmark.
    QImage renderWindow(const QRect& window);
    /// The elements the last repaint drew (for tests of the culling).
    std::size_t lastDrawnCount() const { return m_lastDrawn; }

signals:
    /// A tool changed `g_CurPlot`.
    void plotModified();
    /// The edit flags changed in the view (a tool ended its mode).
    void modesModified();
    /// The rulers' scale (plot units per pixel) and origin (plot position of the first
    /// visible pixel; the vertical one counts downwards) changed.
    void rulerScaleChanged(double unitsPerPixelX, double originX, double unitsPerPixelY, double originY);
    /// The pointer moved to `client` (for the rulers' marks and the status bar).
    void pointerMoved(QPoint client);
    /// The right button was released while editing (the knife radius offset dialog).
    void compensationRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool editing() const;
    ViewTool* activeTool() const;
    void refreshPlotData();
    void updateScrollBars();
    void readScrollBars();
    void announceRulers();
    void drawVisible(QImage& target, const ViewGeometry& geometry);
    RenderOptions renderOptions() const;

    PlotState& m_state;
    EditFlags& m_flags;
    const ParameterSet& m_params;
    ViewGeometry m_geometry;
    PointerState m_pointer;
    std::map<EditMode, std::unique_ptr<ViewTool>> m_tools;
    EditMode m_activeMode = EditMode::None;
    bool m_showOrder = false;

    // Derived from the plot; rebuilt after every change of it.
    bool m_plotDirty = true;
    CRect m_plotRect;
    ElementIndex m_index;
    std::vector<int> m_pens;

    PlotRenderer m_renderer;
    QImage m_buffer;  ///< the viewport's pixels, reused while nothing changed
    bool m_bufferValid = false;
    std::size_t m_lastDrawn = 0;
    bool m_adjustingScrollBars = false;
};

}  // namespace vantorel
