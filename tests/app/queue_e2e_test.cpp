// End to end on a real X server against vantorel-sim: the program opens a marker through its Open path,
// queues it, Start sends it, and the machine records the job while the entry leaves the queue; a silent
// machine leaves the job held and nothing lost; slow replies never stop the window's event processing.
#include <QApplication>
#include <QLabel>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <filesystem>
#include <memory>

#include "commands/command_set.h"
#include "commands/queue_commands.h"
#include "jobs/history.h"
#include "jobs/work_queue.h"
#include "link/link_service.h"
#include "main_window.h"
#include "panel/file_manage_dlg.h"
#include "recording_prompt.h"
#include "settings/ini.h"
#include "settings/parameter_set.h"
#include "support/sim_process.h"
#include "support/temp_dir.h"
#include "util/string_table.h"

namespace vantorel {
namespace {

struct Machine {
    int machineType;
    std::vector<std::string> simArgs;
    int paperLengthMM = 0;  ///< with a paper size the loaded plot's frame is the sheet
    int paperWidthMM = 0;
};

/// A program folder whose LAN link points at the simulator, and the program's window
/// on it, connected.
class Program {
public:
    Program(const Machine& machine, std::vector<std::string> faults = {}, int silentSeconds = 0)
        : m_sim([&] {
              std::vector<std::string> args = machine.simArgs;
              args.insert(args.end(), {"--work-ms", "20", "--prepare-ms", "20"});
              args.insert(args.end(), faults.begin(), faults.end());
              return args;
          }()) {
        const ProgramPaths paths = ProgramPaths::For(m_home.path());
        ParameterSet params;
        params.g_nCommunicateMode = 1;
        params.m_dwRemoteIP = 0x7F000001;
        params.g_nMachineType = machine.machineType;
        params.g_bPen = true;  // a template cutter draws and cuts as its settings say
        params.g_bCut = true;
        params.g_nPaperLength = machine.paperLengthMM;
        params.g_nPaperWidth = machine.paperWidthMM;
        SavePara(paths.g_strParaFile, params);
        CIni ini(paths.g_strParaFile);
        ini.WriteString("Link", "LanPort", std::to_string(m_sim.port()));
        if (silentSeconds > 0) {
            ini.WriteString("Link", "SilentMachineSeconds", std::to_string(silentSeconds));
        }
        m_window = std::make_unique<MainWindow>(m_home.path(), m_prompt);
        m_window->show();
        // Counts the window's event processing from the start on.
        QObject::connect(&m_ticker, &QTimer::timeout, [this] {
            ++m_ticks;
            if (link().pending() > 0) {
                ++m_ticksWhileLinkBusy;
            }
            if (panel().jobRunning()) {
                ++m_ticksWhileJobRuns;
            }
        });
        m_ticker.start(20);
    }

    MainWindow& window() { return *m_window; }
    LinkService& link() { return *m_window->linkService(); }
    CFileManageDlg& panel() { return *m_window->filePanel(); }
    test::SimProcess& sim() { return m_sim; }
    test::RecordingPrompt& prompt() { return m_prompt; }
    const ProgramPaths& paths() const { return m_window->paths(); }
    int ticksWhileLinkBusy() const { return m_ticksWhileLinkBusy; }
    int ticksWhileJobRuns() const { return m_ticksWhileJobRuns; }
    int ticks() const { return m_ticks; }

    /// A marker on a sheet, as sheet machines (types 1, 2, 5, 8) take it: the sheet
    /// first, then a drawing line and a piece to cut on it.
    std::filesystem::path writeSheetMarker() {
        return m_home.WriteFile("sheet.plt",
                                "IN;SP2;PU0,0;PD40000,0,40000,20000,0,20000,0,0;"
                                "SP1;PU4000,4000;PD12000,4000;"
                                "SP2;PU2000,2000;PD18000,2000,18000,16000,2000,16000,2000,2000;");
    }

    /// Open (through the window's Open path), Join the working queue, select the
    /// entry and press the panel's Start. Empty when the job runs, else the step that
    /// failed.
    QString openQueueAndStart(const std::string& example) {
        const std::filesystem::path file =
            example == "sheet.plt" ? writeSheetMarker() : test::SourceDir() / "examples" / example;
        if (!m_window->openFile(file)) {
            return QStringLiteral("Open refused");
        }
        if (!QTest::qWaitFor(
                [&] { return m_window->currentFile() == file && !m_window->commandContext().loading; },
                20000)) {
            return QStringLiteral("the file did not load");
        }
        if (!m_window->commands().trigger(kCmdAddToQueue)) {
            return QStringLiteral("Join the working queue did not run");
        }
        if (panel().queue().size() != 1) {
            return QStringLiteral("%1 entries queued").arg(panel().queue().size());
        }
        panel().list()->selectRow(0);
        QTest::mouseClick(panel().button(CFileManageDlg::Start), Qt::LeftButton);
        return panel().jobRunning() ? QString() : QStringLiteral("Start did not start the job");
    }

private:
    test::TempProgramFolder m_home;
    test::SimProcess m_sim;
    test::RecordingPrompt m_prompt;
    std::unique_ptr<MainWindow> m_window;
    QTimer m_ticker;
    int m_ticks = 0;
    int m_ticksWhileLinkBusy = 0;
    int m_ticksWhileJobRuns = 0;
};

QString text(int id) {
    return QString::fromStdString(LoadText(id));
}

}  // namespace

class QueueEndToEndTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void markerGoesToTheMachine_data();
    void markerGoesToTheMachine();
    void silentMachineHoldsTheJobAndLosesNothing();
    void slowRepliesNeverStopTheWindow();
    void closingWhileAJobRunsAsksThenStopsIt();
};

void QueueEndToEndTest::initTestCase() {
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
}

void QueueEndToEndTest::markerGoesToTheMachine_data() {
    QTest::addColumn<int>("machineType");
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("marker");
    QTest::addColumn<QStringList>("kinds");  // what the machine records, in order
    QTest::newRow("inkjet plotter: raster swaths") << 0 << "inkjet"
                                                   << "shirt_pieces.plt" << QStringList{"raster"};
    QTest::newRow("template cutter: pen and knife files")
        << 5 << "type5"
        << "sheet.plt" << QStringList{"drawing file", "knife file"};
}

void QueueEndToEndTest::markerGoesToTheMachine() {
    QFETCH(int, machineType);
    QFETCH(QString, family);
    QFETCH(QString, marker);
    QFETCH(QStringList, kinds);
    const bool sheet = marker == QStringLiteral("sheet.plt");
    Program program(
        Machine{machineType, {"--machine-family", family.toStdString()}, sheet ? 1100 : 0, sheet ? 600 : 0});
    QTRY_VERIFY_WITH_TIMEOUT(program.link().connected() && program.link().pending() == 0, 20000);
    QCOMPARE(program.panel().linkStateLabel()->text(), text(2000));
    QCOMPARE(program.panel().linkKindLabel()->text(), text(2003));

    QCOMPARE(program.openQueueAndStart(marker.toStdString()), QString());
    QCOMPARE(program.panel().list()->item(0, 4)->text(), text(4086));
    QTRY_COMPARE_WITH_TIMEOUT(program.panel().queue().size(), 0, 90000);
    QTRY_VERIFY_WITH_TIMEOUT(!program.panel().runner().busy(), 10000);
    QCOMPARE(program.panel().list()->rowCount(), 0);
    QVERIFY(program.prompt().ids.empty());

    program.sim().Stop();
    const auto jobs = program.sim().JsonLines("jobs.jsonl");
    QCOMPARE(static_cast<int>(jobs.size()), kinds.size());
    for (int i = 0; i < kinds.size(); ++i) {
        QCOMPARE(QString::fromStdString(jobs[static_cast<std::size_t>(i)]["kind"].get<std::string>()),
                 kinds[i]);
    }
    // The history has the job's start and its end.
    const auto rows = LoadHistory(program.paths().g_strHistoryFile);
    QCOMPARE(rows.size(), std::size_t{1});
    QVERIFY(rows[0].path.ends_with(marker.toStdString()));
    QCOMPARE(QString::fromStdString(rows[0].percent), QStringLiteral("100.00%"));
}

void QueueEndToEndTest::silentMachineHoldsTheJobAndLosesNothing() {
    // The machine answers the connect's parameter read and the first frames of the
    // job, then says nothing more.
    Program program(Machine{0, {"--machine-family", "inkjet"}}, {"--silent-after", "3"}, 2);
    QTRY_VERIFY_WITH_TIMEOUT(program.link().connected() && program.link().pending() == 0, 20000);
    QCOMPARE(program.openQueueAndStart("comma_free.plt"), QString());
    const std::size_t elements = program.panel().queue().entries()[0].m_plot.m_List.size();
    const int ticksBefore = program.ticksWhileJobRuns();
    QTRY_VERIFY_WITH_TIMEOUT(!program.panel().jobRunning(), 60000);

    QVERIFY(program.ticksWhileJobRuns() > ticksBefore + 10);
    QCOMPARE(program.panel().queue().size(), 1);
    const CFileInfo& held = program.panel().queue().entries()[0];
    QCOMPARE(held.m_nState, int{kStateHeld});
    QCOMPARE(held.m_nCopies, 1);
    QCOMPARE(held.m_plot.m_List.size(), elements);
    QCOMPARE(program.panel().list()->item(0, 4)->text(), text(4087));
    QVERIFY(std::filesystem::exists(program.paths().g_strPlotFolder / "comma_free.plt"));
    // Still responsive: the window's timer goes on.
    const int ticks = program.ticks();
    QTRY_VERIFY(program.ticks() > ticks + 3);
}

void QueueEndToEndTest::slowRepliesNeverStopTheWindow() {
    Program program(Machine{0, {"--machine-family", "inkjet"}}, {"--reply-delay-ms", "1500"});
    QTRY_VERIFY_WITH_TIMEOUT(program.link().connected() && program.link().pending() == 0, 30000);
    // Connect and parameter read: at least one reply of 1.5 s, the timer fired meanwhile.
    QVERIFY(program.ticksWhileLinkBusy() >= 10);
    QVERIFY(program.link().heads().count > 0);

    QCOMPARE(program.openQueueAndStart("comma_free.plt"), QString());
    QTRY_COMPARE_WITH_TIMEOUT(program.panel().queue().size(), 0, 120000);
    QVERIFY(program.ticksWhileJobRuns() >= 20);

    // A reconnect while idle: the same.
    const int before = program.ticksWhileLinkBusy();
    program.window().commands().trigger(kCmdConnect);
    QVERIFY(program.link().pending() > 0);
    QTRY_VERIFY_WITH_TIMEOUT(program.link().pending() == 0, 30000);
    QVERIFY(program.ticksWhileLinkBusy() >= before + 10);
    QVERIFY(program.link().connected());
}

void QueueEndToEndTest::closingWhileAJobRunsAsksThenStopsIt() {
    // The machine goes silent during the job: only the stop for closing ends it.
    Program program(Machine{0, {"--machine-family", "inkjet"}}, {"--silent-after", "3"}, 60);
    QTRY_VERIFY_WITH_TIMEOUT(program.link().connected() && program.link().pending() == 0, 20000);
    QCOMPARE(program.openQueueAndStart("comma_free.plt"), QString());
    program.prompt().ids.clear();
    QVERIFY(!program.window().close());  // not yet: the job stops first
    QCOMPARE(program.prompt().ids, std::vector<int>{5406});
    QVERIFY(program.window().isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(!program.window().isVisible(), 20000);
    QVERIFY(!program.panel().jobRunning());
    QVERIFY(!program.panel().runner().busy());
}

}  // namespace vantorel

QTEST_MAIN(vantorel::QueueEndToEndTest)
#include "queue_e2e_test.moc"
