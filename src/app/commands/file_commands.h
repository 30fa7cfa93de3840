#pragma once
// The File menu's commands: Open (32816), Save (32817), the save folder (32818) and
// the automatic drawing folder (32830).

#include <QString>
#include <functional>

class QWidget;

namespace vantorel {

class MainWindow;

/// The dialogs the file commands ask; tests replace them so that nothing blocks.
/// Each returns an empty string when the user cancels.
struct FileDialogs {
    std::function<QString(QWidget* parent, const QString& title, const QString& filter)> openFile;
    std::function<QString(QWidget* parent, const QString& title, const QString& folder)> chooseFolder;
};

/// Binds 32816, 32817, 32818 and 32830 of `window`'s command set.
void bindFileCommands(MainWindow& window);

/// Replaces the dialogs of `window`'s file commands.
void setFileDialogs(MainWindow& window, FileDialogs dialogs);

}  // namespace vantorel
