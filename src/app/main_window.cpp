/*
 * Builds the window's bars, status panes, dock, rulers and plot view in a fixed order, then lets
 * each command area bind its commands. Opening a file hands the read to the LoadRunner with copies
 * of the settings and paths, the shared reader and a QueuedPrompt; finishLoad then puts the
 * result, or an empty plot, into the editor. A one-second timer and the loader's signals keep the
 * panes and the command states current. A language change saves the setting, closes the window by
 * a queued call, and closeEvent starts the program again.
 */
#include "main_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGridLayout>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QProcess>
#include <QProgressBar>
#include <QSettings>
#include <QStatusBar>
#include <QToolBar>

#include "commands/command_set.h"
#include "commands/edit_commands.h"
#include "commands/file_commands.h"
#include "commands/load_runner.h"
#include "commands/queue_commands.h"
#include "commands/settings_commands.h"
#include "commands/view_commands.h"
#include "commands/window_commands.h"
#include "edit/selection.h"
#include "panel/file_manage_dlg.h"
#include "link/queued_prompt.h"
#include "plot/stroke_font.h"
#include "settings/startup.h"
#include "ui_text.h"
#include "util/string_table.h"
#include "view/plot_view.h"
#include "view/ruler_bar.h"

namespace vantorel {
namespace {

constexpr int kStatusIntervalMs = 1000;
constexpr int kStatusPaneWidth = 200;  // pixels, panes 1 and 2
constexpr int kRightPaneWidth = 300;
constexpr int kRightPaneHeight = 450;
constexpr int kTextReady = 57345;
constexpr int kTextInk = 4149;
constexpr int kTextPrintProgress = 4150;
constexpr int kTextMainToolBar = 5009;
constexpr int kTextEditToolBar = 5010;
constexpr int kTextFilePanel = 5011;
constexpr int kTextLoading = 5102;
constexpr int kTextStillLoading = 5103;
constexpr int kTextSettingNotWritten = 5104;
constexpr int kTextMm = 5105;

// Default restart launcher: the started process keeps running after this one exits, and the result
// is false when it could not be started.
bool StartDetached(const RestartRequest& request) {
    QProcess process;
    process.setProgram(request.program);
    process.setArguments(request.arguments);
    process.setProcessEnvironment(request.environment);
    return process.startDetached();
}

}  // namespace

MainWindow::MainWindow(const std::filesystem::path& programFolder, IUserPrompt& prompt, QWidget* parent)
    : QMainWindow(parent),
      m_paths(ProgramPaths::For(programFolder)),
      m_sysLog(m_paths.logFolder),
      m_prompt(prompt),
      m_launcher(StartDetached) {
    setWindowTitle(QStringLiteral("Vantorel V" VANTOREL_VERSION));
    setAcceptDrops(true);
    // Must exist before createViewArea connects to its signals; as the QueuedPrompt's context, its
    // thread is the one that runs the queued messages.
    m_loader = new LoadRunner(this);
    // A load's messages are posted, never waited for: the window waits for a running
    // load when it closes.
    m_loadPrompt = std::make_unique<QueuedPrompt>(m_prompt, *m_loader);

    // The order matters: each step needs the one before.
    createBars();
    createStatusBar();
    // Fills m_params before createPanes loads the ink boxes into it and the plot view is built on
    // it.
    LoadSettingsAtStart(m_paths, m_params);
    createPanes();
    createViewArea();
    CreatePlotFolderAtStart(m_paths, m_prompt);
    m_bRestart = false;

    connect(&m_statusTimer, &QTimer::timeout, this, &MainWindow::refreshStatus);
    m_statusTimer.start(kStatusIntervalMs);

    // Each area binds the commands it carries out.
    bindFileCommands(*this);
    bindViewCommands(*this);
    bindWindowCommands(*this);
    bindEditCommands(*this);
    bindQueueCommands(*this);
    bindSettingsCommands(*this);

    // restoreState finds the tool bars and the dock by their object names, so it runs after all of
    // them exist.
    restoreLayout();
    refreshCommands();
}

// As a child, the loader would be deleted only in the QObject destructor, after m_reader and
// m_loadPrompt are already destroyed; deleting it here lets its wait finish while they still
// exist.
MainWindow::~MainWindow() {
    // A running load uses the reader and the prompt: wait for it before they go.
    delete m_loader;
    m_loader = nullptr;
}

// Both tool bars get object names for saveState and restoreState; only the main one is placed
// here, and the edit bar goes to the left area in createPanes.
void MainWindow::createBars() {
    m_commands = new CommandSet(
        this, [this] { return commandContext(); }, [this](int id) { ApplyModeCommand(m_flags, id); });
    m_mainToolBar = new QToolBar(uiText(kTextMainToolBar), this);
    m_mainToolBar->setObjectName(QStringLiteral("MainToolBar"));
    m_editToolBar = new QToolBar(uiText(kTextEditToolBar), this);
    m_editToolBar->setObjectName(QStringLiteral("EditToolBar"));
    m_commands->build(menuBar(), m_mainToolBar, m_editToolBar);
    addToolBar(Qt::TopToolBarArea, m_mainToolBar);
    setDockNestingEnabled(true);
}

// Pane 0 stretches and may shrink to one pixel, so a long path does not widen the window.
void MainWindow::createStatusBar() {
    m_textPane = new QLabel(uiText(kTextReady), this);
    m_textPane->setMinimumWidth(1);
    m_progressPane = new QLabel(uiText(kTextPrintProgress), this);
    m_inkPaneLabel = new QLabel(uiText(kTextInk), this);
    m_loadProgress = new QProgressBar(this);
    m_loadProgress->setRange(0, 0);  // a load reports no fraction: a busy bar
    m_loadProgress->setMaximumWidth(120);
    m_loadProgress->hide();
    m_progressPane->setFixedWidth(kStatusPaneWidth);
    m_inkPaneLabel->setFixedWidth(kStatusPaneWidth);
    statusBar()->addWidget(m_textPane, 1);
    statusBar()->addPermanentWidget(m_loadProgress);
    statusBar()->addPermanentWidget(m_progressPane);
    statusBar()->addPermanentWidget(m_inkPaneLabel);
}

void MainWindow::createPanes() {
    // The file panel reads the ink counters when it is created.
    LoadInkBoxes(m_paths.g_strParaFile, m_params);
    addToolBar(Qt::LeftToolBarArea, m_editToolBar);
    m_rightDock = new QDockWidget(uiText(kTextFilePanel), this);
    m_rightDock->setObjectName(QStringLiteral("RightPane"));
    // Holds the dock at 300 x 450 until the file panel sets its own widget.
    auto* placeholder = new QWidget(m_rightDock);
    placeholder->setMinimumSize(kRightPaneWidth, kRightPaneHeight);
    m_rightDock->setWidget(placeholder);
    addDockWidget(Qt::RightDockWidgetArea, m_rightDock);
    resizeDocks({m_rightDock}, {kRightPaneWidth}, Qt::Horizontal);
}

void MainWindow::createViewArea() {
    // The horizontal ruler spans the vertical one (its ticks are shifted past it).
    auto* area = new QWidget(this);
    auto* grid = new QGridLayout(area);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    m_hRuler = new RulerBar(Qt::Horizontal, area);
    m_vRuler = new RulerBar(Qt::Vertical, area);
    m_view = new PlotView(m_plotState, m_flags, m_params, area);
    grid->addWidget(m_hRuler, 0, 0, 1, 2);
    grid->addWidget(m_vRuler, 1, 0);
    grid->addWidget(m_view, 1, 1);
    setCentralWidget(area);

    connect(m_view, &PlotView::rulerScaleChanged, this, [this](double sx, double ox, double sy, double oy) {
        m_hRuler->setScale(sx, ox);
        m_vRuler->setScale(sy, oy);
    });
    connect(m_view, &PlotView::pointerMoved, this, [this](QPoint at) {
        m_hRuler->setMarker(at.x());
        m_vRuler->setMarker(at.y());
    });
    connect(m_view, &PlotView::plotModified, this, &MainWindow::plotChanged);
    connect(m_view, &PlotView::modesModified, this, &MainWindow::refreshCommands);
    connect(m_commands, &CommandSet::commandRan, m_view, &PlotView::commandRan);
    // While a load runs, refreshStatus leaves pane 0 with the load's label; on finish it rewrites
    // pane 0, and the rules see the loading flag change.
    connect(m_loader, &LoadRunner::started, this, [this](const QString& label) {
        m_loadProgress->show();
        m_textPane->setText(uiText(kTextLoading).arg(label));
        refreshCommands();
    });
    connect(m_loader, &LoadRunner::finished, this, [this] {
        m_loadProgress->hide();
        refreshStatus();
        refreshCommands();
    });
}

QString MainWindow::inkPaneText() const {
    return m_inkPaneLabel->text();
}

QString MainWindow::filePaneText() const {
    return m_textPane->text();
}

bool MainWindow::showOrder() const {
    return m_view->showOrder();
}

CommandContext MainWindow::commandContext() const {
    CommandContext c;
    c.flags = m_flags;
    c.g_nMachineType = m_params.g_nMachineType;
    c.g_nLanguage = m_params.g_nLanguage;
    c.g_nCommunicateMode = m_params.g_nCommunicateMode;
    c.g_bShowOrder = m_view != nullptr && m_view->showOrder();
    c.loading = m_loader != nullptr && m_loader->busy();
    return c;
}

void MainWindow::refreshCommands() {
    m_commands->refresh();
}

void MainWindow::refreshStatus() {
    // Settings and link state may change outside commands too: the menus follow.
    m_commands->refresh();
    // The ink left per head, from the file panel's counters.
    std::vector<int> inkPercent;
    // Without a file panel, FormatInkPane gets an empty list; with one, it gets four percentages,
    // one per ink box.
    if (m_queueArea.panel != nullptr) {
        for (int box = 0; box < 4; ++box) {
            inkPercent.push_back(InkPercent(m_queueArea.panel->ink()[box]));
        }
    }
    m_inkPaneLabel->setText(QString::fromStdString(FormatInkPane(LoadText(kTextInk), m_inkPane, inkPercent)));
    if (m_loader != nullptr && m_loader->busy()) {
        return;  // pane 0 shows the load
    }
    if (!m_flags.m_bHaveFile) {
        m_textPane->setText(uiText(kTextReady));
        return;
    }
    // Pane 0 shows the folder in native separators, then the file name, then the plot rectangle's
    // width and height (plot units divided by kUnitsPerMM), each with the millimetre text; while
    // the pointer is inside the view, its plot position follows in the same form.
    const QString mm = uiText(kTextMm);
    const CRect r = m_view->plotRect();
    QString pane = QDir::toNativeSeparators(QString::fromStdString(m_currentFile.parent_path().string())) +
                   QDir::separator() + QString::fromStdString(m_currentFile.filename().string());
    pane += QStringLiteral("(%1%2 * %3%4)")
                .arg(r.width() / kUnitsPerMM)
                .arg(mm)
                .arg(r.height() / kUnitsPerMM)
                .arg(mm);
    if (m_view->pointer().inside) {
        const CPoint at = m_view->pointerPlotPosition();
        pane +=
            QStringLiteral("(%1%2 * %3%4)").arg(at.x / kUnitsPerMM).arg(mm).arg(at.y / kUnitsPerMM).arg(mm);
    }
    m_textPane->setText(pane);
}

// The selection is sized to the new plot before the view fits it, and m_bHaveFile is set before
// refreshStatus so that pane 0 shows the new file.
void MainWindow::loadPlotIntoEditor(CPlotData plot, const std::filesystem::path& file) {
    m_flags.ResetForOpen();
    m_plotState.g_CurPlot = std::move(plot);
    m_plotState.resetSelectionAfterLoad();
    m_currentFile = file;
    m_flags.m_bHaveFile = true;
    m_view->fitNewPlot();
    m_view->modesChanged();
    refreshStatus();
    refreshCommands();
    emit plotChanged();
}

bool MainWindow::openFile(const std::filesystem::path& chosen) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(chosen, error);
    const std::filesystem::path file = error ? chosen : absolute;
    // Checked first, so a refused open leaves the plot, the modes and the zoom as they were.
    if (m_loader->busy()) {
        m_prompt.Message(kTextStillLoading);
        return false;
    }
    // Choosing a file: the plot leaves the view until the load has finished.
    m_flags.ResetForOpen();
    m_view->modesChanged();
    m_view->setZoomAndScroll(1.0, 0, 0);
    // The worker gets copies of the settings and paths, so later changes do not reach a running
    // load; the prompt and the reader are shared by pointer and stay alive because the destructor
    // deletes the loader first.
    const ParameterSet params = m_params;
    const ProgramPaths paths = m_paths;
    IUserPrompt* prompt = m_loadPrompt.get();
    CImportHPGL* reader = &m_reader;
    // The stroke font is made on the first load with g_bPen set and is kept for later loads; this
    // follows the busy check, so no load is using the reader while it changes.
    if (params.g_bPen && !m_font) {
        m_font = std::make_unique<CStrokeFont>();
        m_reader.setLabelRenderer(m_font.get());
    }
    const QString label = QString::fromStdString(file.filename().string());
    const bool started = m_loader->start(
        label,
        [file, params, paths, prompt, reader] {
            // Reads into a fresh PlotState; the window's plot changes only in finishLoad.
            PlotState loaded;
            LoadOutcome outcome;
            outcome.status = LoadPlotFile(file, loaded, params, paths, *prompt, *reader);
            outcome.plot = std::move(loaded.g_CurPlot);
            outcome.file = file;
            return outcome;
        },
        [this](LoadOutcome outcome) { finishLoad(std::move(outcome)); });
    refreshCommands();
    return started;
}

bool MainWindow::openFromArguments(const QStringList& arguments) {
    // Entry 0 is the program name; only entry 1 is opened, and an empty one opens nothing.
    if (arguments.size() < 2 || arguments.at(1).isEmpty()) {
        return false;
    }
    return openFile(std::filesystem::path(arguments.at(1).toStdString()));
}

void MainWindow::finishLoad(LoadOutcome outcome) {
    // An error text counts as a failure even when the status is Loaded; a failure empties the plot
    // rather than keeping the one shown before.
    if (!outcome.error.empty()) {
        m_prompt.Message(4090, outcome.error);
    }
    if (outcome.status != PlotLoadStatus::Loaded || !outcome.error.empty()) {
        // The view stays empty; the reader told the user why.
        m_plotState.g_CurPlot.Reset();
        m_plotState.resetSelectionAfterLoad();
        m_view->plotEdited();
        refreshStatus();
        emit plotChanged();
        return;
    }
    loadPlotIntoEditor(std::move(outcome.plot), outcome.file);
}

void MainWindow::switchLanguage(int language) {
    if (language == m_params.g_nLanguage) {
        return;
    }
    // The value is set first because SaveLanguage writes it from m_params; a failed write puts the
    // old one back so that the settings match the language in use.
    const int previous = m_params.g_nLanguage;
    m_params.g_nLanguage = language;
    if (!SaveLanguage(m_paths.g_strParaFile, m_params)) {
        // Restarting would come up in the old language: stay, and say why.
        m_params.g_nLanguage = previous;
        m_prompt.Message(kTextSettingNotWritten, m_paths.g_strParaFile.string());
        refreshCommands();
        return;
    }
    m_bRestart = true;
    refreshCommands();
    // Queued so that the caller returns before closeEvent runs, which starts the program again
    // unless the close guard refuses.
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

std::filesystem::path MainWindow::layoutFile() const {
    return m_paths.programFolder / "VantorelWindow.ini";
}

void MainWindow::restoreLayout() {
    if (!std::filesystem::exists(layoutFile())) {
        resize(1280, 800);
        return;
    }
    QSettings s(QString::fromStdString(layoutFile().string()), QSettings::IniFormat);
    restoreGeometry(s.value(QStringLiteral("window/geometry")).toByteArray());
    restoreState(s.value(QStringLiteral("window/state")).toByteArray());
}

void MainWindow::saveLayout() const {
    QSettings s(QString::fromStdString(layoutFile().string()), QSettings::IniFormat);
    s.setValue(QStringLiteral("window/geometry"), saveGeometry());
    s.setValue(QStringLiteral("window/state"), saveState());
    s.sync();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // A refusing guard keeps the window open and clears m_bRestart, so a later ordinary close does
    // not start the program again.
    if (m_closeGuard && !m_closeGuard()) {
        m_bRestart = false;
        event->ignore();
        return;
    }
    saveLayout();
    if (m_bRestart) {
        // The request reuses this program's path, its arguments without the program name, and the
        // system environment; the window closes whatever the launcher returns.
        RestartRequest request;
        request.program = QCoreApplication::applicationFilePath();
        request.arguments = QCoreApplication::arguments().mid(1);
        request.environment = QProcessEnvironment::systemEnvironment();
        m_bRestart = false;
        if (m_launcher) {
            m_launcher(request);
        }
    }
    event->accept();
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) {
        event->acceptProposedAction();
    }
}

void MainWindow::dropEvent(QDropEvent* event) {
    // Non-local URLs are skipped; only the first local file is opened.
    for (const QUrl& url : event->mimeData()->urls()) {
        if (url.isLocalFile()) {
            openFile(std::filesystem::path(url.toLocalFile().toStdString()));
            event->acceptProposedAction();
            return;  // one file at a time, like Open
        }
    }
}

}  // namespace vantorel
