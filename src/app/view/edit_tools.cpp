/*
 * Implements the delete and trim view tools. Each acts only while a file is open in edit mode and
 * its own mode flag is set. It applies its segment edit to the view's plot state, clears its flag,
 * and calls modesChanged and plotEdited so the view reloads its data and its mode displays.
 */
#include "view/edit_tools.h"

#include "edit/segment_edits.h"
#include "view/plot_view.h"

namespace vantorel {

namespace {

bool Editing(const EditFlags& flags) {
    return flags.m_bHaveFile && flags.m_bEditMode;
}

}  // namespace

void DeleteTool::activated(PlotView& view) {
    EditFlags& flags = view.editFlags();
    if (!Editing(flags) || !flags.m_bDeleteMode) {
        return;
    }
    DeleteSelected(view.plotState());
    flags.m_bDeleteMode = false;
    // plotEdited rebuilds the view's cached plot data and redraws it, then notifies listeners.
    view.plotEdited();
    view.modesChanged();
}

void TrimTool::press(PlotView& view) {
    EditFlags& flags = view.editFlags();
    if (!Editing(flags) || !flags.m_bTrimMode) {
        return;
    }
    // The mode ends with this press whatever happens, before any message is
    // shown.
    flags.m_bTrimMode = false;
    view.modesChanged();
    const QPoint down = view.pointer().down;
    // The press point is mapped from client pixels to plot coordinates. Only a successful split
    // counts as an edit; otherwise the prompt has already reported why.
    if (SplitSelectedAt(view.plotState(), view.viewGeometry().ClientToPlot(down.x(), down.y()), m_prompt)) {
        view.plotEdited();
    }
}

}  // namespace vantorel
