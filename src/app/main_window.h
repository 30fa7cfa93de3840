#pragma once
// The main window: owns the settings, the fixed paths and the plot, and wires the parts together.

#include <QMainWindow>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <memory>

#include "edit/command_rules.h"
#include "edit/edit_flags.h"
#include "plot/hpgl_reader.h"
#include "plot/plot_state.h"
#include "settings/parameter_set.h"
#include "settings/program_paths.h"
#include "status_text.h"
#include "util/sys_log.h"
#include "util/user_prompt.h"

class QDockWidget;
class QLabel;
class QProgressBar;
class QToolBar;

namespace vantorel {

class CommandSet;
class CStrokeFont;
class LoadRunner;
struct LoadOutcome;
class CFileManageDlg;
class LinkService;
class PlotView;
class QueuedPrompt;
class RulerBar;

/// How the program starts itself again after a language change: the same executable
/// with the same arguments and environment. Returns whether it started.
struct RestartRequest {
    QString program;
    QStringList arguments;
    QProcessEnvironment environment;
};
using RestartLauncher = std::function<bool(const RestartRequest&)>;

/// The program's one main window, titled "Vantorel V1.3.1". Construction follows the
/// program's order: menu bar and main tool bar (from the command table), status bar,
/// parameter set and default folders, paper type, editing tool bar, right pane, rulers
/// and view, plot folder (4094 when it cannot be created), the one-second status timer;
/// then each area binds its commands. Lives on the GUI thread.
class MainWindow final : public QMainWindow {
    Q_OBJECT

public:
    /// `programFolder` is the folder of the parameter file and the working folders;
    /// `prompt` shows the messages and must outlive the window.
    MainWindow(const std::filesystem::path& programFolder, IUserPrompt& prompt, QWidget* parent = nullptr);
    ~MainWindow() override;

    const ProgramPaths& paths() const { return m_paths; }
    ParameterSet& params() { return m_params; }
    const ParameterSet& params() const { return m_params; }
    PlotState& plotState() { return m_plotState; }
    EditFlags& editFlags() { return m_flags; }
    IUserPrompt& prompt() { return m_prompt; }
    CommandSet& commands() { return *m_commands; }
    PlotView* plotView() const { return m_view; }
    /// The dock on the right (3003, 300 x 450): the file panel sets its widget.
    QDockWidget* rightDock() const { return m_rightDock; }
    /// Status pane 1: the print progress text.
    QLabel* progressPane() const { return m_progressPane; }
    LoadRunner& loadRunner() { return *m_loader; }
    /// The machine link and the file panel (set once by `bindQueueCommands`).
    LinkService* linkService() const { return m_queueArea.link; }
    CFileManageDlg* filePanel() const { return m_queueArea.panel; }
    void setQueueArea(LinkService* link, CFileManageDlg* panel) { m_queueArea = {link, panel}; }
    RulerBar* horizontalRuler() const { return m_hRuler; }
    RulerBar* verticalRuler() const { return m_vRuler; }
    const CSysLog& sysLog() const { return m_sysLog; }
    const QTimer& statusTimer() const { return m_statusTimer; }

    /// Heads in use and link state shown in the ink pane (the link updates it).
    void setInkPaneState(const InkPaneState& state) { m_inkPane = state; }
    QString inkPaneText() const;
    /// Status pane 0's text.
    QString filePaneText() const;

    /// The file open in the editor (empty before the first load).
    const std::filesystem::path& currentFile() const { return m_currentFile; }
    /// Order numbers shown in the view (g_bShowOrder).
    bool showOrder() const;

    /// What the update rules see now.
    CommandContext commandContext() const;
    /// Applies the update rules to every menu item and button.
    void refreshCommands();

    /// Puts `plot` into `g_CurPlot` as a finished load does: selection array sized to
    /// the plot and empty, the ring's saved selection counts 0, zoom fitted, the modes
    /// reset (select mode on, edit mode off), `m_bHaveFile` set; emits `plotChanged()`.
    void loadPlotIntoEditor(CPlotData plot, const std::filesystem::path& file);

    /// Opens `file` as the Open command does after its dialog: modes reset, then the
    /// load on a worker. False (and a message) while another load runs.
    bool openFile(const std::filesystem::path& file);

    /// `vantorel FILE`: opens the first argument after the program's name, if any, as
    /// Open does. Returns whether a load started.
    bool openFromArguments(const QStringList& arguments);

    /// The HPGL reader: its state (scaling, separator) lasts from one file to the next.
    /// Used by one load at a time, on the load's worker.
    CImportHPGL& reader() { return m_reader; }

    /// The language switch: saves g_nLanguage, then closes the window and starts the
    /// program again. Nothing happens when `language` is already in use.
    void switchLanguage(int language);
    /// Replaces how the program starts itself again (tests record the request).
    void setRestartLauncher(RestartLauncher launcher) { m_launcher = std::move(launcher); }
    bool restartPending() const { return m_bRestart; }

    /// Asked before the window closes (for example "a job is running, stop it?"); a
    /// false answer keeps the window open (and drops a pending restart: the saved
    /// language then applies at the next start). Replaces an earlier guard.
    void setCloseGuard(std::function<bool()> guard) { m_closeGuard = std::move(guard); }

    /// The file of the window's size and dock layout, in the program folder.
    std::filesystem::path layoutFile() const;

signals:
    /// `g_CurPlot` changed: loaded, replaced or edited.
    void plotChanged();
    /// A command changed settings (for example the save or automatic drawing folder).
    void settingsChanged();

public slots:
    /// Timer 1: refreshes the status bar panes.
    void refreshStatus();

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void createBars();
    void createStatusBar();
    void createPanes();
    void createViewArea();
    void restoreLayout();
    void saveLayout() const;
    void finishLoad(LoadOutcome outcome);

    ProgramPaths m_paths;
    ParameterSet m_params;
    PlotState m_plotState;
    EditFlags m_flags;
    CSysLog m_sysLog;
    IUserPrompt& m_prompt;
    std::unique_ptr<QueuedPrompt> m_loadPrompt;  ///< the load worker's: never waits for this thread
    CImportHPGL m_reader;
    std::unique_ptr<CStrokeFont> m_font;
    std::filesystem::path m_currentFile;
    QTimer m_statusTimer;
    InkPaneState m_inkPane;
    CommandSet* m_commands = nullptr;
    LoadRunner* m_loader = nullptr;
    PlotView* m_view = nullptr;
    RulerBar* m_hRuler = nullptr;
    RulerBar* m_vRuler = nullptr;
    QToolBar* m_mainToolBar = nullptr;
    QToolBar* m_editToolBar = nullptr;
    QDockWidget* m_rightDock = nullptr;
    QLabel* m_textPane = nullptr;
    QLabel* m_progressPane = nullptr;
    QLabel* m_inkPaneLabel = nullptr;
    QProgressBar* m_loadProgress = nullptr;
    bool m_bRestart = false;
    RestartLauncher m_launcher;
    std::function<bool()> m_closeGuard;
    struct {
        LinkService* link = nullptr;
        CFileManageDlg* panel = nullptr;
    } m_queueArea;
};

}  // namespace vantorel
