#pragma once
// The view tools of selection, frame selection, zoom, drag and rotation.

#include "geometry/point.h"
#include "view/view_tool.h"

namespace vantorel {

/// Click selection: a pending click toggles the first element within 5 mm.
class SelectTool final : public ViewTool {
public:
    void pendingClick(PlotView& view) override;
};

/// Frame selection: the rubber band while the button is held; the click adds every
/// element that touches the frame from the press to the release. The mode stays on.
class FrameSelectTool final : public ViewTool {
public:
    void move(PlotView& view) override;
    void pendingClick(PlotView& view) override;
    void paintOverlay(QPainter& painter, const PlotView& view) const override;
};

/// Zoom in or out: one step of 0.1 pixels per millimetre when the command switches it
/// on, back to the top left corner; then the mode goes off.
class ZoomTool final : public ViewTool {
public:
    explicit ZoomTool(double step) : m_step(step) {}
    void activated(PlotView& view) override;

private:
    double m_step;
};

/// Drag: while the button is held, the selection (or the whole plot) follows the
/// mouse, refused step by step at the negative edge.
class DragTool final : public ViewTool {
public:
    void move(PlotView& view) override;
};

/// Rotation: the first click sets the pivot, the mouse then turns the plot (from the
/// snapshot the rotate command took) and the second click ends the mode.
class RotateTool final : public ViewTool {
public:
    void activated(PlotView& view) override;
    void deactivated(PlotView& view) override;
    void release(PlotView& view) override;
    void move(PlotView& view) override;
    void paintOverlay(QPainter& painter, const PlotView& view) const override;

    int clickCount() const { return m_clicks; }
    CPoint pivot() const { return m_pivot; }

private:
    int m_clicks = 0;
    CPoint m_pivot{};
};

}  // namespace vantorel
