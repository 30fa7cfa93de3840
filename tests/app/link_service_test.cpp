// The link service runs every link operation on its worker: a slow machine never holds up the
// interface thread, results and messages come back to it, and queued operations see each other's
// settings.

#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <mutex>

#include "fake_usb.h"
#include "link/link_service.h"
#include "settings/ini.h"
#include "settings/parameter_set.h"
#include "support/sim_process.h"
#include "support/temp_dir.h"

using namespace vantorel;

namespace {

/// Records the messages and on which thread they were shown.
class ThreadPrompt final : public IUserPrompt {
public:
    void Message(int id, std::string_view) override {
        ids.push_back(id);
        onGuiThread.push_back(QThread::currentThread() == qApp->thread());
    }
    void MessageText(std::string_view) override { Message(-1, {}); }
    bool AskOkCancel(int, int) override { return true; }
    bool AskYesNo(int, int) override { return true; }

    std::vector<int> ids;
    std::vector<bool> onGuiThread;
};

/// A program folder whose LAN link points at `port` on loopback.
ParameterSet lanParams(const ProgramPaths& paths, std::uint16_t port, int machineType) {
    ParameterSet params;
    params.g_nCommunicateMode = 1;
    params.m_dwRemoteIP = 0x7F000001;
    params.g_nMachineType = machineType;
    SavePara(paths.g_strParaFile, params);
    CIni ini(paths.g_strParaFile);
    ini.WriteString(kLinkSection, "LanPort", std::to_string(port));
    return params;
}

}  // namespace

class LinkServiceTest : public QObject {
    Q_OBJECT

private slots:
    void slowMachineKeepsTheInterfaceThreadRunning();
    void doneIsDroppedWhenItsContextIsGone();
    void queuedOperationsSeeEarlierLinkChanges_data();
    void queuedOperationsSeeEarlierLinkChanges();
    void plugEventsReachTheInterfaceThread();
    void closingDuringAnOperationToASilentMachineReturns();
};

void LinkServiceTest::slowMachineKeepsTheInterfaceThreadRunning() {
    test::TempProgramFolder home;
    const ProgramPaths paths = ProgramPaths::For(home.path());
    test::SimProcess sim({"--reply-delay-ms", "700"});
    ParameterSet params = lanParams(paths, sim.port(), 0);
    ThreadPrompt prompt;
    LinkService service(params, paths, prompt);
    QSignalSpy stateTexts(&service, &LinkService::linkStateTextChanged);

    // Ticks seen while the connect and the parameter read are still running: a
    // service that waited on the interface thread would let none through.
    int ticksWhileBusy = 0;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, [&] {
        if (service.pending() > 0) {
            ++ticksWhileBusy;
        }
    });
    ticker.start(10);
    bool done = false;
    service.connectLink([&] { done = true; });
    QCOMPARE(service.pending(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(done, 30000);

    QVERIFY(ticksWhileBusy >= 3);
    QVERIFY(service.connected());
    QCOMPARE(service.stateTextId(), 2000);
    QCOMPARE(stateTexts.count(), 1);
    QCOMPARE(stateTexts.first().first().toInt(), 2000);
    // The simulated inkjet plotter's block was read: its heads are known here.
    const LinkService::Heads heads = service.heads();
    QVERIFY(heads.count >= 1 && heads.count <= 4);
    QCOMPARE(service.device().headCount, heads.count);
    QCOMPARE(service.pending(), 0);

    // A test print style operation through run(): the worker talks, the interface waits not.
    bool spoke = false;
    bool finished = false;
    ticksWhileBusy = 0;
    service.run(
        [&](LinkController& c) {
            LinkSession s = c.session();
            spoke = ExchangeCommand(s, BuildCommandFrame(kCodeStatus)).has_value();
        },
        this, [&] { finished = true; });
    QTRY_VERIFY_WITH_TIMEOUT(finished, 30000);
    QVERIFY(spoke);
    QVERIFY(ticksWhileBusy >= 3);

    service.disconnectLink();
    QTRY_COMPARE_WITH_TIMEOUT(service.stateTextId(), 2001, 30000);
    QTRY_COMPARE(stateTexts.count(), 2);
    QVERIFY(!service.connected());
}

void LinkServiceTest::doneIsDroppedWhenItsContextIsGone() {
    test::TempProgramFolder home;
    const ProgramPaths paths = ProgramPaths::For(home.path());
    ParameterSet params;
    ThreadPrompt prompt;
    LinkService service(params, paths, prompt, std::make_unique<test::PlugOnlyUsb>());
    QSignalSpy changed(&service, &LinkService::linkChanged);

    std::mutex gate;
    std::unique_lock hold(gate);
    auto context = std::make_unique<QObject>();
    bool called = false;
    bool workerRan = false;
    service.run(
        [&](LinkController&) {
            std::lock_guard wait(gate);
            workerRan = true;
        },
        context.get(), [&] { called = true; });
    context.reset();
    hold.unlock();
    QTRY_COMPARE(changed.count(), 1);
    QVERIFY(workerRan);
    QVERIFY(!called);

    // With a live context `done` runs on the interface thread.
    bool onGui = false;
    QObject alive;
    service.run([](LinkController&) {}, &alive, [&] { onGui = QThread::currentThread() == qApp->thread(); });
    QTRY_VERIFY(onGui);
}

void LinkServiceTest::queuedOperationsSeeEarlierLinkChanges_data() {
    QTest::addColumn<bool>("waitBetween");
    QTest::newRow("second asked for before the first came back") << false;
    QTest::newRow("second asked for after the first came back") << true;
}

void LinkServiceTest::queuedOperationsSeeEarlierLinkChanges() {
    QFETCH(bool, waitBetween);
    test::TempProgramFolder home;
    const ProgramPaths paths = ProgramPaths::For(home.path());
    ParameterSet params;
    params.g_nCommunicateMode = 1;
    params.g_nMachineType = 3;
    ThreadPrompt prompt;
    LinkService service(params, paths, prompt, std::make_unique<test::PlugOnlyUsb>());

    // The first operation does what a parameter read does to the settings.
    bool firstDone = false;
    service.run(
        [&](LinkController&) {
            service.workerParams().g_nCommunicateMode = 0;
            service.workerParams().PlotterXError = 1002.5;
        },
        this, [&] { firstDone = true; });
    if (waitBetween) {
        QTRY_VERIFY(firstDone);
    }
    // Meanwhile the window changes a setting of its own.
    params.g_nMachineType = 5;
    params.g_nPaperLength = 1200;
    int seenMode = -1;
    int seenType = -1;
    double seenX = 0;
    bool secondDone = false;
    service.run(
        [&](LinkController&) {
            seenMode = service.workerParams().g_nCommunicateMode;
            seenType = service.workerParams().g_nMachineType;
            seenX = service.workerParams().PlotterXError;
        },
        this, [&] { secondDone = true; });
    QTRY_VERIFY(secondDone);

    QCOMPARE(seenMode, 0);
    QCOMPARE(seenX, 1002.5);
    QCOMPARE(seenType, 5);
    // The window has the link's changes and keeps its own.
    QCOMPARE(params.g_nCommunicateMode, 0);
    QCOMPARE(params.PlotterXError, 1002.5);
    QCOMPARE(params.g_nMachineType, 5);
    QCOMPARE(params.g_nPaperLength, 1200);
    QCOMPARE(service.linkKind(), LinkKind::Usb);
}

void LinkServiceTest::plugEventsReachTheInterfaceThread() {
    test::TempProgramFolder home;
    const ProgramPaths paths = ProgramPaths::For(home.path());
    ParameterSet params;  // USB
    ThreadPrompt prompt;
    auto usb = std::make_unique<test::PlugOnlyUsb>();
    test::PlugOnlyUsb* plug = usb.get();
    LinkService service(params, paths, prompt, std::move(usb));
    QSignalSpy stateTexts(&service, &LinkService::linkStateTextChanged);

    // The connect starts the plug watcher; no device answers.
    bool connected = false;
    service.connectLink([&] { connected = true; });
    QTRY_VERIFY(connected);
    QVERIFY(!service.connected());

    plug->fire(false);
    QTRY_COMPARE(prompt.ids, std::vector<int>{4104});
    QTRY_COMPARE(service.stateTextId(), 2001);
    QTRY_VERIFY(!stateTexts.isEmpty());
    plug->fire(true);
    QTRY_COMPARE(prompt.ids, (std::vector<int>{4104, 4103}));
    QCOMPARE(prompt.onGuiThread, (std::vector<bool>{true, true}));
}

void LinkServiceTest::closingDuringAnOperationToASilentMachineReturns() {
    test::TempProgramFolder home;
    const ProgramPaths paths = ProgramPaths::For(home.path());
    test::SimProcess sim({"--silent-after", "0"});
    ParameterSet params = lanParams(paths, sim.port(), 0);
    ThreadPrompt prompt;
    bool called = false;
    {
        LinkService service(params, paths, prompt);
        bool inside = false;
        service.connectLink();
        service.run(
            [&](LinkController& c) {
                inside = true;
                LinkSession s = c.session();
                ExchangeCommand(s, BuildCommandFrame(kCodeStatus));
            },
            this, [&] { called = true; });
        QTRY_VERIFY_WITH_TIMEOUT(inside, 30000);
    }
    QCoreApplication::processEvents();
    QVERIFY(!called);
}

QTEST_MAIN(LinkServiceTest)
#include "link_service_test.moc"
