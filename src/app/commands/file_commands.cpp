/*
 * Binds the File menu's Open, Save and the two folder commands on a main window. The dialogs are
 * held in a hidden child object, found by name and created on first use. Open hands the chosen
 * path to the window. Save writes the current plot under the current file's name. The folder
 * commands store the choice in the parameter set and save it to the parameter file, announcing
 * settingsChanged only when that write succeeded.
 */
#include "commands/file_commands.h"

#include <QFileDialog>
#include <QObject>

#include "commands/command_ids.h"
#include "commands/command_set.h"
#include "main_window.h"
#include "output/plot_save.h"
#include "ui_text.h"
#include "util/string_table.h"

namespace vantorel {
namespace {

constexpr int kTextSavePath = 4105;  // "File saved path"
constexpr int kTextAutoPath = 4106;  // "Automatic drawing catalogue"
constexpr int kTextOpen = 5020;
constexpr int kTextPlotFilter = 5100;
constexpr int kTextAllFilter = 5101;
constexpr int kTextSettingNotWritten = 5104;

/// Keeps the dialogs with the window they belong to.
class FileDialogHolder final : public QObject {
public:
    // Defaults that show the platform's file dialogs; setFileDialogs replaces them.
    explicit FileDialogHolder(QObject* parent) : QObject(parent) {
        setObjectName(QStringLiteral("FileDialogHolder"));
        dialogs.openFile = [](QWidget* parent, const QString& title, const QString& filter) {
            return QFileDialog::getOpenFileName(parent, title, QString(), filter);
        };
        dialogs.chooseFolder = [](QWidget* parent, const QString& title, const QString& folder) {
            return QFileDialog::getExistingDirectory(parent, title, folder);
        };
    }
    FileDialogs dialogs;
};

FileDialogHolder& Holder(MainWindow& window) {
    auto* holder =
        window.findChild<FileDialogHolder*>(QStringLiteral("FileDialogHolder"), Qt::FindDirectChildrenOnly);
    if (holder == nullptr) {
        holder = new FileDialogHolder(&window);
    }
    return *holder;
}

// Converts through QString::toStdString, so the path is built from the UTF-8 bytes of the name.
std::filesystem::path LocalPath(const QString& s) {
    return std::filesystem::path(s.toStdString());
}

// The member pointer selects which folder string of the parameter set is changed. The dialog
// starts at that folder's current value, and a cancelled dialog returns an empty string, so
// nothing changes.
void ChooseFolder(MainWindow& window, std::string ParameterSet::*folder, int titleId) {
    const QString chosen = Holder(window).dialogs.chooseFolder(
        &window, uiText(titleId), QString::fromStdString(window.params().*folder));
    if (chosen.isEmpty()) {
        return;
    }
    // Kept so that a failed write leaves the settings in memory equal to the file on disk; message
    // 5104 then names the parameter file.
    const std::string previous = window.params().*folder;
    window.params().*folder = LocalPath(chosen).string();
    if (!SavePara(window.paths().g_strParaFile, window.params())) {
        window.params().*folder = previous;
        window.prompt().Message(kTextSettingNotWritten, window.paths().g_strParaFile.string());
        return;
    }
    // Raised only after a successful save; the queue panel listens to it to reload its folders.
    emit window.settingsChanged();
}

}  // namespace

void setFileDialogs(MainWindow& window, FileDialogs dialogs) {
    Holder(window).dialogs = std::move(dialogs);
}

void bindFileCommands(MainWindow& window) {
    Holder(window);
    CommandSet& commands = window.commands();
    commands.bind(cmd::kOpen, [&window] {
        // ";;" separates the two filters, and the plot filter comes first, so it is the one
        // offered first.
        const QString filter = uiText(kTextPlotFilter) + QStringLiteral(";;") + uiText(kTextAllFilter);
        const QString file = Holder(window).dialogs.openFile(&window, uiText(kTextOpen), filter);
        if (!file.isEmpty()) {
            window.openFile(LocalPath(file));
        }
    });
    commands.bind(cmd::kSave, [&window] {
        // Only the file-name part of the current file is passed, not its folder.
        OnSave(window.plotState().g_CurPlot, window.currentFile().filename().string(), window.params(),
               window.prompt());
    });
    commands.bind(cmd::kSavePathFolder,
                  [&window] { ChooseFolder(window, &ParameterSet::g_strSavePath, kTextSavePath); });
    commands.bind(cmd::kAutoDrawFolder,
                  [&window] { ChooseFolder(window, &ParameterSet::g_strAutoPath, kTextAutoPath); });
}

}  // namespace vantorel
