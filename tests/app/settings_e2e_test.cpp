// End to end against vantorel-sim: "Device parameters settings" opens the dialog of the machine type on the
// block read from the machine, and after OK the machine holds the edited block; test prints reach the
// machine; without a link the command says so first and the write fails without losing the edit.
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <algorithm>

#include "commands/command_set.h"
#include "commands/settings_commands.h"
#include "dialogs/set_multi_cut_para_dlg.h"
#include "dialogs/set_plot_cut_dlg.h"
#include "dialogs/set_plot_dlg.h"
#include "edit/command_ids.h"
#include "link/link_service.h"
#include "main_window.h"
#include "next_dialog.h"
#include "recording_prompt.h"
#include "settings/ini.h"
#include "settings/program_paths.h"
#include "support/sim_process.h"
#include "support/temp_dir.h"

namespace vantorel {

namespace {

/// A program folder whose LAN link points at the simulator.
ParameterSet lanParams(const ProgramPaths& paths, std::uint16_t port, int machineType) {
    // The port is written after SavePara so that it goes into the file SavePara has just written,
    // and the function returns the same block it saved.
    ParameterSet params;
    // Mode 1 is the one the command rules test shows with the LAN item checked.
    params.g_nCommunicateMode = 1;
    params.m_dwRemoteIP = 0x7F000001;
    params.g_nMachineType = machineType;
    params.g_nLineWidth = 3;
    SavePara(paths.g_strParaFile, params);
    CIni ini(paths.g_strParaFile);
    // The port is kept only as decimal text under Link/LanPort, not in the parameter block, so the
    // link service must read it back from this file.
    ini.WriteString("Link", "LanPort", std::to_string(port));
    return params;
}

/// A program folder whose LAN link (machine type `machineType`) points at a simulator of
/// `family`, and a link service on it that has begun to connect.
struct SimulatedMachine {
    // Members are built in declaration order, and the order is needed here: params uses paths and
    // sim.port(), and link takes params, paths and prompt, so each of them is declared before the
    // member that uses it.
    test::TempProgramFolder home;
    const ProgramPaths paths = ProgramPaths::For(home.path());
    test::SimProcess sim;
    ParameterSet params;
    test::RecordingPrompt prompt;
    LinkService link;

    SimulatedMachine(const char* family, int machineType)
        : sim({"--machine-family", family}),
          params(lanParams(paths, sim.port(), machineType)),
          link(params, paths, prompt) {
        // connectLink only starts the connection, so each test waits for connected() and pending()
        // == 0 before it opens a dialog.
        link.connectLink();
    }
};

/// The last parameter write the simulator recorded; null when there is none.
nlohmann::json lastParaWrite(const test::SimProcess& sim) {
    // An empty log gives a default json value, which is null, so callers can poll with is_null()
    // until the simulator records a write.
    const auto lines = sim.JsonLines("para-writes.jsonl");
    return lines.empty() ? nlohmann::json() : lines.back();
}

}  // namespace

// Each slot runs as its own case and builds its own simulator process, temporary folder and link,
// so no state passes from one case to the next.
class SettingsEndToEndTest : public QObject {
    Q_OBJECT

private slots:
    void inkjetDialogWritesTheEditedBlock();
    void cutterDialogWritesTheEditedBlock();
    void testPrintReachesTheMachine();
    void withoutALinkTheEditIsKeptAndTheWriteFails();
    void theWindowsCommandWritesThroughItsLink();
};

void SettingsEndToEndTest::inkjetDialogWritesTheEditedBlock() {
    SimulatedMachine m("inkjet", 0);
    // The device block comes from the machine only after the connection's queued requests are
    // done, so the head count of 4 shows that the inkjet simulator's block was read.
    QTRY_VERIFY_WITH_TIMEOUT(m.link.connected() && m.link.pending() == 0, 10000);
    QCOMPARE(m.link.device().inkjet.headCount(), 4);

    CPlotData plot;
    // The link pointer lets the command write to the machine; the last test passes the same
    // pointer to a link that never connects.
    SettingsCommandTargets targets{nullptr, m.params, m.paths.g_strParaFile, plot, m.prompt, &m.link,
                                   nullptr, {}};
    // The edit is registered before the command runs because OnDeviceParaSettings opens the dialog
    // itself; the callback fills the fields and accepts.
    test::onNextDialog<CSetPlotDlg>([](CSetPlotDlg* dialog) {
        dialog->overlapField(1)->setText(QStringLiteral("42"));
        // Unchecking heads 2 and 3 of four leaves two, which the written block carries as
        // headCount 2 and the link then reports in heads().count.
        dialog->headCheck(2)->setChecked(false);
        dialog->headCheck(3)->setChecked(false);
        dialog->autoWorkCheck()->setChecked(true);
        dialog->accept();
    });
    OnDeviceParaSettings(targets);

    // The write reaches the simulator asynchronously, so the test polls its log rather than
    // reading it once.
    QTRY_VERIFY_WITH_TIMEOUT(!lastParaWrite(m.sim).is_null(), 10000);
    const nlohmann::json fields = lastParaWrite(m.sim)["fields"];
    QCOMPARE(fields["overlapError"][1].get<int>(), 42);
    QCOMPARE(fields["headCount"].get<int>(), 2);
    // After a successful write the prompt shows exactly one message, 4099.
    QTRY_COMPARE_WITH_TIMEOUT(m.prompt.ids, std::vector<int>{4099}, 10000);
    QTRY_COMPARE(m.link.device().inkjet.overlapError(1), 42);
    QCOMPARE(m.link.heads().count, 2);
    QVERIFY(m.params.g_bAutoWork);
    ParameterSet file;
    LoadPara(m.paths.g_strParaFile, file);
    // The automatic start goes both into the in-memory parameters and into the parameter file on
    // disk.
    QVERIFY2(file.g_bAutoWork, "the automatic start is saved at once");
}

void SettingsEndToEndTest::cutterDialogWritesTheEditedBlock() {
    SimulatedMachine m("cutter", 3);
    QTRY_VERIFY_WITH_TIMEOUT(m.link.connected() && m.link.pending() == 0, 10000);
    QCOMPARE(m.link.device().cutter.headCount(), 2);

    CPlotData plot;
    SettingsCommandTargets targets{nullptr, m.params, m.paths.g_strParaFile, plot, m.prompt, &m.link,
                                   nullptr, {}};
    test::onNextDialog<CSetPlotCutDlg>([](CSetPlotCutDlg* dialog) {
        // The shift of -7 lands in shiftError[0] as an integer, and the X length of 1002.5 lands
        // in lengthXMm as a double, which params.PlotterXError also holds afterwards.
        dialog->fields().shiftField()->setText(QStringLiteral("-7"));
        dialog->fields().lengthXField()->setText(QStringLiteral("1002.5"));
        dialog->accept();
    });
    OnDeviceParaSettings(targets);

    QTRY_VERIFY_WITH_TIMEOUT(!lastParaWrite(m.sim).is_null(), 10000);
    const nlohmann::json fields = lastParaWrite(m.sim)["fields"];
    QCOMPARE(fields["shiftError"][0].get<int>(), -7);
    QCOMPARE(fields["lengthXMm"].get<double>(), 1002.5);
    QTRY_COMPARE_WITH_TIMEOUT(m.prompt.ids, std::vector<int>{4099}, 10000);
    QCOMPARE(m.params.PlotterXError, 1002.5);
}

void SettingsEndToEndTest::testPrintReachesTheMachine() {
    SimulatedMachine m("inkjet", 0);
    QTRY_VERIFY_WITH_TIMEOUT(m.link.connected() && m.link.pending() == 0, 10000);

    KnifeKind knife = KnifeKind::Vibrating;
    DeviceDialogContext context{
        m.params, m.paths.g_strParaFile, m.prompt, nullptr, &knife, MakeTestPrintSender(m.link, m.prompt)};
    // The dialog is built directly on the device's inkjet block, so the test-print sender from
    // MakeTestPrintSender is its only way to reach the machine.
    CSetPlotDlg dialog(m.link.device().inkjet, context);
    dialog.feedField()->setText(QStringLiteral("1.25"));
    dialog.feedTestButton()->click();
    // The button stays disabled while the print is in flight and is enabled again when the sender
    // calls back; by then the simulator has logged exactly one print.
    QVERIFY(!dialog.feedTestButton()->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(dialog.feedTestButton()->isEnabled(), 10000);
    const auto prints = m.sim.JsonLines("test-prints.jsonl");
    QCOMPARE(prints.size(), std::size_t{1});
    QCOMPARE(prints[0]["print"].get<std::string>(), std::string("paper feed"));
    QCOMPARE(prints[0]["feedErrorMm"].get<double>(), 1.25);
}

void SettingsEndToEndTest::withoutALinkTheEditIsKeptAndTheWriteFails() {
    test::TempProgramFolder home;
    const ProgramPaths paths = ProgramPaths::For(home.path());
    ParameterSet params = lanParams(paths, 1, 3);  // nothing listens there; never connected
    test::RecordingPrompt prompt;
    LinkService link(params, paths, prompt);

    CPlotData plot;
    SettingsCommandTargets targets{nullptr, params, paths.g_strParaFile, plot, prompt, &link, nullptr, {}};
    test::onNextDialog<CSetPlotCutDlg>([](CSetPlotCutDlg* dialog) {
        dialog->fields().lengthXField()->setText(QStringLiteral("1000"));
        dialog->fields().lengthYField()->setText(QStringLiteral("1000"));
        dialog->fields().overlapField()->setText(QStringLiteral("9"));
        dialog->accept();
    });
    OnDeviceParaSettings(targets);
    // With no connection the command shows 4098 first, and after OK the failed write shows 4100,
    // yet the edited overlap of 9 is still in the device block.
    QTRY_COMPARE_WITH_TIMEOUT(prompt.ids, (std::vector<int>{4098, 4100}), 10000);
    QTRY_COMPARE(link.device().cutter.overlapError(), 9);

    // A test print without a link says so at once and sends nothing.
    prompt.clear();
    const TestPrintSender send = MakeTestPrintSender(link, prompt);
    bool done = false;
    // Without a link the sender calls its completion callback at once, before send returns, so
    // done is already true on the next line.
    send(TestPrintRequest{}, [&done] { done = true; });
    QVERIFY(done);
    QCOMPARE(prompt.ids, std::vector<int>{4098});
}

void SettingsEndToEndTest::theWindowsCommandWritesThroughItsLink() {
    test::TempProgramFolder home;
    const ProgramPaths paths = ProgramPaths::For(home.path());
    test::SimProcess sim({"--machine-family", "cutter"});
    // Only the saved file matters here: the window reads its own parameters, so the returned block
    // is not kept.
    lanParams(paths, sim.port(), 6);
    test::RecordingPrompt prompt;
    MainWindow window(GetExeDir(), prompt);
    LinkService* link = window.linkService();
    QVERIFY(link != nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(link->connected() && link->pending() == 0, 10000);

    test::onNextDialog<CSetMultiCutParaDlg>([](CSetMultiCutParaDlg* dialog) {
        dialog->workModeButton(2)->setChecked(true);  // pen + round knife
        dialog->fields().overlapField()->setText(QStringLiteral("33"));
        dialog->accept();
    });
    // This goes through the window's command set by command id, not through OnDeviceParaSettings;
    // trigger returns true when the id is handled.
    QVERIFY(window.commands().trigger(cmd::kDeviceParameters));

    QTRY_VERIFY_WITH_TIMEOUT(!lastParaWrite(sim).is_null(), 10000);
    const nlohmann::json fields = lastParaWrite(sim)["fields"];
    QCOMPARE(fields["workMode"].get<int>(), 2);
    QCOMPARE(fields["overlapError"].get<int>(), 33);
    // Work mode 2 arrives at the machine, the link's device block then reports a round knife, and
    // the window's own parameters hold print type 1.
    QTRY_COMPARE(link->device().knifeKind, KnifeKind::Round);
    QCOMPARE(window.params().g_nPrintType, 1);
    // The window may show other prompts while it starts and connects, so the test only requires
    // that 4099 appears somewhere in the list.
    QTRY_VERIFY_WITH_TIMEOUT(std::find(prompt.ids.begin(), prompt.ids.end(), 4099) != prompt.ids.end(),
                             10000);
}

}  // namespace vantorel

QTEST_MAIN(vantorel::SettingsEndToEndTest)
#include "settings_e2e_test.moc"
