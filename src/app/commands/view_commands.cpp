#include "commands/view_commands.h"

#include <memory>

#include "commands/command_ids.h"
#include "commands/command_set.h"
#include "edit/view_mapping.h"
#include "main_window.h"
#include "view/plot_view.h"
#include "view/view_tools.h"

namespace vantorel {

void bindViewCommands(MainWindow& window) {
    PlotView& view = *window.plotView();
    view.setTool(EditMode::Select, std::make_unique<SelectTool>());
    view.setTool(EditMode::FrameSelect, std::make_unique<FrameSelectTool>());
    view.setTool(EditMode::ZoomIn, std::make_unique<ZoomTool>(kZoomStep));
    view.setTool(EditMode::ZoomOut, std::make_unique<ZoomTool>(-kZoomStep));
    view.setTool(EditMode::Drag, std::make_unique<DragTool>());
    // The rotation follows the mouse once the rotate command (editing) switched it on.
    view.setTool(EditMode::Rotate, std::make_unique<RotateTool>());

    CommandSet& commands = window.commands();
    // The mode commands only switch the mode (the command set applies the mode rule);
    // the view runs the mode's tool.
    for (int id : {cmd::kSelect, cmd::kFrameSelect, cmd::kZoomIn, cmd::kZoomOut, cmd::kDrag}) {
        commands.bind(id, [&view] { view.viewport()->update(); });
    }
    commands.bind(cmd::kShowOrder, [&window, &view] {
        view.setShowOrder(!view.showOrder());
        emit window.plotChanged();  // the serial numbers were written into the plot
    });
}

}  // namespace vantorel
