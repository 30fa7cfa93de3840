// The history dialog queues recorded files again and clears only after its question; the network
// dialog takes three addresses of four numbers 0..255, saves them, and loses nothing on bad input.

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "dialogs/set_network_dlg.h"
#include "dialogs/view_history.h"
#include "jobs/work_queue.h"
#include "link/link_state.h"
#include "plot/hpgl_reader.h"
#include "plot/plot_state.h"
#include "recording_prompt.h"
#include "settings/parameter_set.h"
#include "settings/program_paths.h"
#include "support/temp_dir.h"

using namespace vantorel;

namespace {

// Everything the WorkQueue context refers to is declared before `queue`. So `queue` is built last
// and destroyed first, while the things it refers to still exist.
struct QueueWorld {
    test::TempProgramFolder home;
    ProgramPaths paths = ProgramPaths::For(home.path());
    ParameterSet params;
    PlotState plot;
    CImportHPGL reader;
    LinkState link;
    test::RecordingPrompt prompt;
    std::unique_ptr<WorkQueue> queue;

    // `answer` goes to the recording prompt. This lets the clear test choose between OK and
    // Cancel.
    explicit QueueWorld(bool answer = true) : prompt(answer) {
        // The plot folder is created up front so the queue has a folder to put its files in.
        std::filesystem::create_directories(paths.g_strPlotFolder);
        queue = std::make_unique<WorkQueue>(QueueContext{params, paths, plot, reader, link, prompt});
    }
};

// This fills the four fields of one address in order. `bytes` must have at least four entries.
void setAddress(CSetNetworkDlg& dialog, CSetNetworkDlg::Address address, const QStringList& bytes) {
    for (int i = 0; i < 4; ++i) {
        dialog.fields(address)[static_cast<std::size_t>(i)]->setText(bytes[i]);
    }
}

}  // namespace

class QueueDialogsTest : public QObject {
    Q_OBJECT

private slots:
    void historyListsTheRecords();
    void drawAgainQueuesTheSelectedRows();
    void clearAsksFirst_data();
    void clearAsksFirst();
    void networkDialogSavesTheAddresses();
    void networkDialogRefusesABadNumber_data();
    void networkDialogRefusesABadNumber();
};

void QueueDialogsTest::historyListsTheRecords() {
    QueueWorld w;
    std::ofstream(w.paths.g_strHistoryFile, std::ios::binary)
        << "C:\\a.plt|2024-1-5 10:3:7|C:\\b.plt|2024-1-5 11:0:0|11:2:3|100.00%|\r\n";
    CViewHistory dialog(w.paths.g_strHistoryFile, *w.queue, w.prompt);
    QCOMPARE(dialog.list()->rowCount(), 2);
    QCOMPARE(dialog.list()->item(0, 0)->text(), QStringLiteral("C:\\a.plt"));
    QCOMPARE(dialog.list()->item(0, 1)->text(), QStringLiteral("2024-1-5 10:3:7"));
    QCOMPARE(dialog.list()->item(0, 2)->text(), QString());
    QCOMPARE(dialog.list()->item(1, 2)->text(), QStringLiteral("11:2:3"));
    QCOMPARE(dialog.list()->item(1, 3)->text(), QStringLiteral("100.00%"));

    // The columns keep their shares of the list's width.
    dialog.resize(800, 400);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const int width = dialog.list()->viewport()->width();
    // Widths are whole-number shares of the viewport. For example, a 780-pixel viewport gives
    // 780*45/100 = 351 for column 0 and 780*10/100 = 78 for column 3.
    QCOMPARE(dialog.list()->columnWidth(0), width * 45 / 100);
    QCOMPARE(dialog.list()->columnWidth(3), width * 10 / 100);
}

void QueueDialogsTest::drawAgainQueuesTheSelectedRows() {
    QueueWorld w;
    const auto a = w.home.WriteFile("a.plt", "IN;SP1;PU0,0;PD400,0,400,400;");
    const auto b = w.home.WriteFile("b.plt", "IN;SP1;PU0,0;PD800,0,800,400;");
    std::ofstream(w.paths.g_strHistoryFile, std::ios::binary)
        << a.string() << "|2024-1-5 10:3:7|" << b.string() << "|2024-1-5 11:0:0|";
    int refreshed = 0;
    w.queue->setRowsChangedHandler([&] { ++refreshed; });
    CViewHistory dialog(w.paths.g_strHistoryFile, *w.queue, w.prompt);
    QCOMPARE(dialog.list()->rowCount(), 2);

    dialog.list()->selectRow(1);
    QTest::mouseClick(dialog.drawAgainButton(), Qt::LeftButton);
    QCOMPARE(w.queue->size(), 1);
    // The queue entry keeps only the file name, not its folder.
    QCOMPARE(w.queue->entries()[0].m_strFileName, std::string("b.plt"));
    // The shape in b.plt reaches x = 800, and the entry's bound is expected to end at 801 on the
    // right.
    QCOMPARE(w.queue->entries()[0].m_rcBound.right, 801);
    QVERIFY(refreshed >= 1);
    // The dialog stays open with its rows; nothing selected queues nothing.
    QCOMPARE(dialog.list()->rowCount(), 2);
    dialog.list()->clearSelection();
    // drawAgain returns the number of rows it queued. With nothing selected it queues nothing and
    // returns 0.
    QCOMPARE(dialog.drawAgain(), 0);
    QCOMPARE(w.queue->size(), 1);
}

void QueueDialogsTest::clearAsksFirst_data() {
    QTest::addColumn<bool>("answer");
    QTest::newRow("OK clears") << true;
    QTest::newRow("Cancel keeps the file") << false;
}

void QueueDialogsTest::clearAsksFirst() {
    QFETCH(bool, answer);
    QueueWorld w(answer);
    std::ofstream(w.paths.g_strHistoryFile, std::ios::binary) << "C:\\a.plt|2024-1-5 10:3:7|";
    CViewHistory dialog(w.paths.g_strHistoryFile, *w.queue, w.prompt);
    QTest::mouseClick(dialog.clearButton(), Qt::LeftButton);
    // Question 5402 is asked for both answers. Only OK deletes the history file and empties the
    // list.
    QCOMPARE(w.prompt.ids, std::vector<int>{5402});
    QCOMPARE(std::filesystem::exists(w.paths.g_strHistoryFile), !answer);
    QCOMPARE(dialog.list()->rowCount(), answer ? 0 : 1);
    // Reopened after clearing: empty.
    CViewHistory again(w.paths.g_strHistoryFile, *w.queue, w.prompt);
    QCOMPARE(again.list()->rowCount(), answer ? 0 : 1);
}

void QueueDialogsTest::networkDialogSavesTheAddresses() {
    test::TempProgramFolder home;
    const ProgramPaths paths = ProgramPaths::For(home.path());
    ParameterSet params;
    params.m_dwRemoteIP = 0xC0A80164;  // 192.168.1.100
    test::RecordingPrompt prompt;
    CSetNetworkDlg dialog(params, paths.g_strParaFile, prompt);
    // The fields show the highest byte first: 0xC0 appears as "192" in field 0 and 0x64 as "100"
    // in field 3.
    QCOMPARE(dialog.fields(CSetNetworkDlg::Remote)[0]->text(), QStringLiteral("192"));
    QCOMPARE(dialog.fields(CSetNetworkDlg::Remote)[3]->text(), QStringLiteral("100"));

    setAddress(dialog, CSetNetworkDlg::Remote, {"10", "0", "0", "7"});
    setAddress(dialog, CSetNetworkDlg::Subnet, {"255", "255", "255", "0"});
    setAddress(dialog, CSetNetworkDlg::Gateway, {"10", "0", "0", "1"});
    // Accepting with all twelve fields valid asks nothing. It stores each address with its first
    // field as the highest byte, so "10","0","0","7" becomes 0x0A000007, and writes the parameter
    // file.
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(prompt.ids.empty());
    QCOMPARE(params.m_dwRemoteIP, 0x0A000007u);
    QCOMPARE(params.m_dwSubnetMask, 0xFFFFFF00u);
    QCOMPARE(params.m_dwGatewayIP, 0x0A000001u);
    ParameterSet saved;
    LoadPara(paths.g_strParaFile, saved);
    QCOMPARE(saved.m_dwRemoteIP, 0x0A000007u);
    QCOMPARE(saved.m_dwSubnetMask, 0xFFFFFF00u);
    QCOMPARE(saved.m_dwGatewayIP, 0x0A000001u);
}

void QueueDialogsTest::networkDialogRefusesABadNumber_data() {
    QTest::addColumn<int>("address");
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("typed");
    // Columns: the address index cast to CSetNetworkDlg::Address (0 is the machine's address, 1
    // the mask, 2 the gateway, as the row names say), the field index 0..3, and the text typed
    // there.
    QTest::newRow("256 in the machine's address") << 0 << 2 << "256";
    QTest::newRow("negative in the mask") << 1 << 0 << "-1";
    QTest::newRow("empty in the gateway") << 2 << 3 << "";
    QTest::newRow("letters in the machine's address") << 0 << 0 << "1a";
}

void QueueDialogsTest::networkDialogRefusesABadNumber() {
    QFETCH(int, address);
    QFETCH(int, field);
    QFETCH(QString, typed);
    test::TempProgramFolder home;
    const ProgramPaths paths = ProgramPaths::For(home.path());
    ParameterSet params;
    params.m_dwRemoteIP = 0xC0A80164;
    test::RecordingPrompt prompt;
    CSetNetworkDlg dialog(params, paths.g_strParaFile, prompt);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Focus goes only to the active window (on X without a window manager, after asking).
    dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    // Every other remote field is valid, so the row's field is the only bad one.
    setAddress(dialog, CSetNetworkDlg::Remote, {"10", "0", "0", "7"});
    QLineEdit* bad =
        dialog.fields(static_cast<CSetNetworkDlg::Address>(address))[static_cast<std::size_t>(field)];
    bad->setText(typed);
    // A bad field is expected to show exactly one message and keep the dialog open. Focus moves to
    // that field, and neither `params` nor the parameter file changes.
    dialog.accept();
    QVERIFY(dialog.isVisible());
    QCOMPARE(prompt.ids.size(), std::size_t{1});
    QCOMPARE(QApplication::focusWidget(), bad);
    // Even the valid remote fields were not applied. Nothing is stored unless every field passes.
    QCOMPARE(params.m_dwRemoteIP, 0xC0A80164u);
    QVERIFY(!std::filesystem::exists(paths.g_strParaFile));
}

QTEST_MAIN(QueueDialogsTest)
#include "queue_dialogs_test.moc"
