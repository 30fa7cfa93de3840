// The file panel runs jobs against vantorel-sim with their events on the interface thread: progress
// reaches the status text, the entry leaves the queue; a job on a silent machine can be stopped for
// closing, and destroying the panel mid-job never waits for the interface thread.
#include <QElapsedTimer>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <memory>
#include <thread>

#include "link/link_service.h"
#include "panel/file_manage_dlg.h"
#include "plot/plot_state.h"
#include "recording_prompt.h"
#include "settings/ini.h"
#include "settings/startup.h"
#include "support/sim_process.h"
#include "support/temp_dir.h"

using namespace vantorel;

namespace {

/// The panel of a program folder whose LAN link points at a simulated inkjet plotter.
struct SimPanel {
    test::TempProgramFolder home;
    ProgramPaths paths = ProgramPaths::For(home.path());
    test::SimProcess sim;
    ParameterSet params;
    PlotState plot;
    test::RecordingPrompt prompt;
    std::unique_ptr<LinkService> link;
    std::unique_ptr<CFileManageDlg> panel;

    explicit SimPanel(std::vector<std::string> faults = {})
        : sim([&] {
              std::vector<std::string> args{"--machine-family", "inkjet", "--work-ms", "20"};
              args.insert(args.end(), faults.begin(), faults.end());
              return args;
          }()) {
        params.g_nCommunicateMode = 1;
        params.m_dwRemoteIP = 0x7F000001;
        SavePara(paths.g_strParaFile, params);
        CIni ini(paths.g_strParaFile);
        ini.WriteString("Link", "LanPort", std::to_string(sim.port()));
        ini.WriteString("Link", "SilentMachineSeconds", "30");
        LoadSettingsAtStart(paths, params);
        std::filesystem::create_directories(paths.g_strPlotFolder);
        link = std::make_unique<LinkService>(params, paths, prompt);
        panel = std::make_unique<CFileManageDlg>(FilePanelContext{params, paths, plot, *link, prompt});
    }

    bool connectAndStart(const char* example) {
        link->connectLink();
        if (!QTest::qWaitFor([&] { return link->connected() && link->pending() == 0; }, 20000)) {
            return false;
        }
        panel->queue().QueueFile(test::SourceDir() / "examples", example);
        panel->queue().Changed();
        panel->list()->selectRow(0);
        QTest::mouseClick(panel->button(CFileManageDlg::Start), Qt::LeftButton);
        return panel->jobRunning();
    }
};

}  // namespace

class PanelJobsTest : public QObject {
    Q_OBJECT

private slots:
    void jobReportsProgressAndLeavesTheQueue();
    void stoppingForCloseEndsAJobOnASilentMachine();
    void destroyingThePanelMidJobReturns();
};

void PanelJobsTest::jobReportsProgressAndLeavesTheQueue() {
    SimPanel p;
    QStringList status;
    int ended = 0;
    p.panel->setStatusTextHandler([&](const QString& text) { status << text; });
    p.panel->setJobEndedHandler([&] { ++ended; });
    QVERIFY(p.connectAndStart("comma_free.plt"));
    QTRY_COMPARE_WITH_TIMEOUT(p.panel->queue().size(), 0, 60000);
    QCOMPARE(ended, 1);
    QCOMPARE(p.panel->list()->rowCount(), 0);
    // Progress after each swath, then the job end's text.
    QVERIFY(status.size() >= 2);
    QVERIFY(status[status.size() - 2].endsWith(QStringLiteral("100%")));
    QVERIFY(!status.last().endsWith(QStringLiteral("%")));
    QVERIFY(p.prompt.ids.empty());
    QVERIFY(!std::filesystem::exists(p.paths.g_strPlotFolder / "comma_free.plt"));
}

void PanelJobsTest::stoppingForCloseEndsAJobOnASilentMachine() {
    SimPanel p({"--silent-after", "3"});
    QVERIFY(p.connectAndStart("comma_free.plt"));
    bool stopped = false;
    int ticks = 0;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(10);
    p.panel->stopJobsForClose([&] { stopped = true; }, std::chrono::milliseconds(500));
    QVERIFY(!stopped);  // the interface thread goes on while the job stops
    QTRY_VERIFY_WITH_TIMEOUT(stopped, 20000);
    QVERIFY(ticks > 0);
    QVERIFY(!p.panel->jobRunning());
    QVERIFY(!p.panel->runner().busy());
    QVERIFY(!p.panel->timer().isActive());
}

void PanelJobsTest::destroyingThePanelMidJobReturns() {
    SimPanel p;
    QStringList status;
    p.panel->setStatusTextHandler([&](const QString& text) { status << text; });
    QVERIFY(p.connectAndStart("comma_free.plt"));
    // Without the event loop running, the job thread soon waits for the interface
    // thread to take its first progress event; destroying the panel must cancel that
    // wait instead of waiting for a thread that waits for it.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    p.panel.reset();
    QVERIFY(status.isEmpty());
    QCoreApplication::processEvents();
    QVERIFY(status.isEmpty());
    p.link.reset();
}

QTEST_MAIN(PanelJobsTest)
#include "panel_jobs_test.moc"
