#pragma once
// The plot view's tools: one action class per edit mode, chosen by the active mode.
//
// How a tool is added (for example the delete or trim action):
// 1. Derive from `ViewTool` in a file of its own under src/app/view/ and override the
//    hooks it needs. The hooks run in the view's event handlers on the GUI thread,
//    never while the view paints; `paintOverlay` only draws.
// 2. Register it for its mode where the area binds its commands:
//    `window.plotView()->setTool(EditMode::Delete, std::make_unique<DeleteTool>())`.
// 3. The view calls the hooks only while a plot is loaded and edit mode is on. After
//    changing `g_CurPlot`, call `view.plotEdited()` (re-index, repaint, and the main
//    window's `plotChanged()`); after changing the edit flags, `view.modesChanged()`.
//
// A click is "pending" from the left button's release until a tool consumes it
// (`view.pointer().clickPending = false`); the next press drops it.

class QPainter;

namespace vantorel {

class PlotView;

class ViewTool {
public:
    virtual ~ViewTool() = default;

    /// The tool's mode was switched on by its command (also when it was already on).
    virtual void activated(PlotView& /*view*/) {}
    /// Another mode was switched on, or the modes were cleared.
    virtual void deactivated(PlotView& /*view*/) {}
    /// Left button pressed (`view.pointer().down` is set).
    virtual void press(PlotView& /*view*/) {}
    /// The mouse moved (`view.pointer().mouse` is set; `buttonDown` tells a drag).
    virtual void move(PlotView& /*view*/) {}
    /// Left button released (`view.pointer().up` is set, `clickPending` on).
    virtual void release(PlotView& /*view*/) {}
    /// Runs after `release` while the click is still pending.
    virtual void pendingClick(PlotView& /*view*/) {}
    /// Draws over the plot in client coordinates (rubber band, rotation line).
    virtual void paintOverlay(QPainter& /*painter*/, const PlotView& /*view*/) const {}
};

}  // namespace vantorel
