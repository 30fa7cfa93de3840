#pragma once
// The main window: owns the settings, the fixed paths and the plot, and wires the parts together.

#include <QMainWindow>
#include <QTimer>
#include <array>
#include <filesystem>

#include "plot/plot_state.h"
#include "settings/parameter_set.h"
#include "settings/program_paths.h"
#include "status_text.h"
#include "util/sys_log.h"
#include "util/user_prompt.h"

class QLabel;

namespace vantorel {

/// The program's one main window, titled "Vantorel V1.3.1". Construction computes
/// the fixed paths, then creates the window in the program's order: status bar,
/// parameter set and default folders, paper type, panes (ink counters), plot folder
/// (message 4094 when it cannot be created), and the one-second status timer.
/// Lives on the GUI thread.
class MainWindow final : public QMainWindow {
    Q_OBJECT

public:
    /// `programFolder` is the folder of the parameter file and the working folders;
    /// `prompt` shows the messages of start-up and must outlive the window.
    MainWindow(const std::filesystem::path& programFolder, IUserPrompt& prompt, QWidget* parent = nullptr);
    ~MainWindow() override;

    const ProgramPaths& paths() const { return m_paths; }
    ParameterSet& params() { return m_params; }
    const ParameterSet& params() const { return m_params; }
    PlotState& plotState() { return m_plotState; }
    const CSysLog& sysLog() const { return m_sysLog; }
    const QTimer& statusTimer() const { return m_statusTimer; }

    /// Heads in use and link state shown in the ink pane (the link updates it).
    void setInkPaneState(const InkPaneState& state) { m_inkPane = state; }
    QString inkPaneText() const;

public slots:
    /// Timer 1: refreshes the status bar panes.
    void refreshStatus();

private:
    void createStatusBar();
    void createPanes();

    ProgramPaths m_paths;
    ParameterSet m_params;
    PlotState m_plotState;
    CSysLog m_sysLog;
    IUserPrompt& m_prompt;
    QTimer m_statusTimer;
    InkPaneState m_inkPane;
    QLabel* m_textPane = nullptr;
    QLabel* m_progressPane = nullptr;
    QLabel* m_inkPaneLabel = nullptr;
};

}  // namespace vantorel
