#include "main_window.h"

#include <QLabel>
#include <QStatusBar>

#include "settings/startup.h"
#include "util/string_table.h"

namespace vantorel {
namespace {

constexpr int kStatusIntervalMs = 1000;
constexpr int kStatusPaneWidth = 200;  // pixels, panes 1 and 2
constexpr int kTextReady = 57345;
constexpr int kTextInk = 4149;
constexpr int kTextPrintProgress = 4150;

QString text(int id) {
    return QString::fromStdString(LoadText(id));
}

}  // namespace

MainWindow::MainWindow(const std::filesystem::path& programFolder, IUserPrompt& prompt, QWidget* parent)
    : QMainWindow(parent),
      m_paths(ProgramPaths::For(programFolder)),
      m_sysLog(m_paths.logFolder),
      m_prompt(prompt) {
    setWindowTitle(QStringLiteral("Vantorel V" VANTOREL_VERSION));

    // The order matters: each step needs the settings the one before loaded.
    createStatusBar();
    LoadSettingsAtStart(m_paths, m_params);
    createPanes();
    CreatePlotFolderAtStart(m_paths, m_prompt);

    connect(&m_statusTimer, &QTimer::timeout, this, &MainWindow::refreshStatus);
    m_statusTimer.start(kStatusIntervalMs);
}

MainWindow::~MainWindow() = default;

void MainWindow::createStatusBar() {
    m_textPane = new QLabel(text(kTextReady), this);
    m_progressPane = new QLabel(text(kTextPrintProgress), this);
    m_inkPaneLabel = new QLabel(text(kTextInk), this);
    m_progressPane->setFixedWidth(kStatusPaneWidth);
    m_inkPaneLabel->setFixedWidth(kStatusPaneWidth);
    statusBar()->addWidget(m_textPane, 1);
    statusBar()->addPermanentWidget(m_progressPane);
    statusBar()->addPermanentWidget(m_inkPaneLabel);
}

void MainWindow::createPanes() {
    // The file panel reads the ink counters when it is created.
    LoadInkBoxes(m_paths.g_strParaFile, m_params);
}

QString MainWindow::inkPaneText() const {
    return m_inkPaneLabel->text();
}

void MainWindow::refreshStatus() {
    // Until the link reports the ink level per head, no percentage is known.
    m_inkPaneLabel->setText(QString::fromStdString(FormatInkPane(LoadText(kTextInk), m_inkPane, {})));
}

}  // namespace vantorel
