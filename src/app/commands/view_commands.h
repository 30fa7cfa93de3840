#pragma once
// The view's commands: Selection (32860), Frame selection (32862), Zoom in (32863),
// Zoom out (32864), drag (32891) and the order numbers (32893); and the view's tools.

namespace vantorel {

class MainWindow;

/// Registers the view tools of selection, frame selection, zoom, drag and rotation,
/// and binds the view's commands of `window`.
void bindViewCommands(MainWindow& window);

}  // namespace vantorel
