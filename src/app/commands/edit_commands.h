#pragma once
// The Edit menu's commands: Cancel (32865), Rotate (32866), Path (32867), Merge
// (32868), Trimming (32869), Delete (32870), Knife radius compensation (32871),
// Pen No. (32872), Manually arrange the material (32874), Contour recognition
// (32888) and the bitmap open (32902); the right click's radius dialog.

#include <QRect>
#include <QString>
#include <functional>
#include <vector>

class QDialog;
class QWidget;

namespace vantorel {

class MainWindow;
class CProgectionDlg;

/// What the editing commands ask the user through dialogs; tests replace them
/// so that nothing blocks.
struct EditDialogs {
    /// Runs a modal dialog; true for OK. The default is `exec()`.
    std::function<bool(QDialog& dialog)> run;
    /// The BMP file to open (empty when cancelled).
    std::function<QString(QWidget* parent, const QString& title, const QString& filter)> openBitmap;
    /// The monitors for the projection window, the primary first.
    std::function<std::vector<QRect>()> monitors;
};

/// Registers the delete and trim tools and binds the editing commands of
/// `window`, and opens the knife radius dialog on the view's right click.
void bindEditCommands(MainWindow& window);

/// Replaces the dialogs of `window`'s editing commands.
void setEditDialogs(MainWindow& window, EditDialogs dialogs);

/// The open projection window of `window`, or null.
CProgectionDlg* projectionWindow(MainWindow& window);

/// The positions of the outer contours found by the last contour recognition or
/// automatic radius offset (g_OuterContours).
const std::vector<int>& outerContours(MainWindow& window);

}  // namespace vantorel
