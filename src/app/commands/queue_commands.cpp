#include "commands/queue_commands.h"

#include <QCloseEvent>
#include <QDockWidget>
#include <QLabel>
#include <QPointer>

#include "commands/command_set.h"
#include "dialogs/set_network_dlg.h"
#include "dialogs/view_history.h"
#include "link/link_service.h"
#include "main_window.h"
#include "panel/file_manage_dlg.h"
#include "view/plot_view.h"

namespace vantorel {
namespace {

constexpr int kAskCloseWhileWorking = 5406;
constexpr int kCaptionTips = 4161;

/// Closing the window while a job runs: asks, then lets the job stop the machine
/// and end (at most twice the link's read time-out) before the window really closes.
class CloseGuard final : public QObject {
public:
    CloseGuard(MainWindow& window, CFileManageDlg& panel)
        : QObject(&window), m_window(window), m_panel(&panel) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &m_window || event->type() != QEvent::Close || m_stopped || m_panel.isNull() ||
            !m_panel->jobRunning()) {
            return false;
        }
        event->ignore();
        if (m_stopping || !m_window.prompt().AskOkCancel(kAskCloseWhileWorking, kCaptionTips)) {
            return true;
        }
        m_stopping = true;
        m_panel->stopJobsForClose(
            [this] {
                m_stopped = true;
                m_window.close();
            },
            2 * LinkTiming{}.lanIoTimeout);
        return true;
    }

private:
    MainWindow& m_window;
    QPointer<CFileManageDlg> m_panel;
    bool m_stopping = false;
    bool m_stopped = false;
};

void showLinkInStatus(MainWindow& window, const LinkService& link) {
    const LinkService::Heads heads = link.heads();
    window.setInkPaneState(InkPaneState{link.connected(), heads.first, heads.count});
    window.refreshStatus();
    window.refreshCommands();
}

}  // namespace

void bindQueueCommands(MainWindow& w) {
    // The service outlives the panel's job threads: it is the panel's child, deleted
    // after the panel has ended its jobs.
    auto* link = new LinkService(w.params(), w.paths(), w.prompt());
    auto* panel =
        new CFileManageDlg(FilePanelContext{w.params(), w.paths(), w.plotState(), *link, w.prompt()});
    link->setParent(panel);
    // The panel takes the place (and the size) the window keeps for it.
    QDockWidget* dock = w.rightDock();
    if (QWidget* placeholder = dock->widget()) {
        panel->setMinimumSize(placeholder->minimumSize());
        placeholder->deleteLater();
    }
    dock->setWidget(panel);
    w.setQueueArea(link, panel);

    panel->setStatusTextHandler([&w](const QString& text) { w.progressPane()->setText(text); });
    panel->setEditHandler([&w](const EditorFile& file) {
        w.loadPlotIntoEditor(w.plotState().g_CurPlot,
                             std::filesystem::path(file.m_strFilePath) / file.m_strFileName);
    });
    panel->setJobEndedHandler([&w] { w.refreshStatus(); });
    QObject::connect(&w, &MainWindow::settingsChanged, panel, &CFileManageDlg::refreshFolders);
    QObject::connect(link, &LinkService::linkChanged, &w, [&w, link] { showLinkInStatus(w, *link); });

    w.installEventFilter(new CloseGuard(w, *panel));

    CommandSet& c = w.commands();
    c.bind(kCmdHistory, [&w, panel] {
        CViewHistory dialog(w.paths().g_strHistoryFile, panel->queue(), w.prompt(), &w);
        dialog.exec();
    });
    c.bind(kCmdPreview, [panel] { panel->onPreview(); });
    c.bind(kCmdAddToQueue, [&w, panel] {
        const std::filesystem::path& file = w.currentFile();
        const AddOutcome outcome =
            panel->queue().OnAddToQueue(EditorFile{file.parent_path().string(), file.filename().string()});
        if (outcome.plotChanged) {
            // The pieces on the sheet left the editor's plot.
            w.plotView()->plotEdited();
        }
    });
    c.bind(kCmdStart, [panel] { panel->onStart(); });
    c.bind(kCmdPause, [panel] { panel->onPause(); });
    c.bind(kCmdDeleteQueueFiles, [panel] { panel->onDelete(); });
    c.bind(kCmdConnect, [link] { link->connectLink(); });
    c.bind(kCmdDisconnect, [link] { link->disconnectLink(); });
    c.bind(kCmdSelectUsb, [link] { link->selectUsb(); });
    c.bind(kCmdSelectLan, [&w, link] {
        // The dialog saves what it changed; the kind changes only with the link closed.
        CSetNetworkDlg dialog(w.params(), w.paths().g_strParaFile, w.prompt(), &w);
        dialog.exec();
        link->selectLan();
    });

    // The link of the stored kind is tried at every start.
    link->connectLink();
}

}  // namespace vantorel
