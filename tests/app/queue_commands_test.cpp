// The window's queue and link commands reach the file panel and the link: join with the cut-from-sample
// question, the menu's Start, Pause and Delete, the panel's Edit into the editor, and USB / LAN with the
// network dialog, shown on the panel.
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include "commands/command_set.h"
#include "commands/queue_commands.h"
#include "dialogs/set_network_dlg.h"
#include "link/link_service.h"
#include "main_window.h"
#include "next_dialog.h"
#include "panel/file_manage_dlg.h"
#include "plot/hpgl_reader.h"
#include "recording_prompt.h"
#include "settings/parameter_set.h"
#include "support/temp_dir.h"
#include "util/string_table.h"

namespace vantorel {
namespace {

/// A window on a fresh program folder with one marker in the editor.
struct Window {
    // `home` is declared first, so the folder exists before the window is built in it and is
    // destroyed only after the window.
    test::TempProgramFolder home;
    test::RecordingPrompt prompt;
    std::unique_ptr<MainWindow> window;
    std::filesystem::path marker;

    Window() {
        window = std::make_unique<MainWindow>(home.path(), prompt);
        marker = home.WriteFile("marker.plt",
                                "IN;SP1;PU0,0;PD4000,0;SP2;PU0,400;PD4000,400,4000,2000,0,2000,0,400;");
        CPlotData plot;
        CImportHPGL reader;
        reader.ReadHPGL(marker, plot, prompt);
        window->loadPlotIntoEditor(plot, marker);
        // The connect at start (USB, no device) has come back.
        if (!QTest::qWaitFor([&] { return link().pending() == 0; }, 10000)) {
            qWarning("the connect at start did not come back");
        }
        // Prompts recorded during start-up are dropped, so each test's `prompt.ids` holds only
        // what its own commands asked.
        prompt.clear();
    }
    CFileManageDlg& panel() { return *window->filePanel(); }
    LinkService& link() { return *window->linkService(); }
    bool trigger(int id) { return window->commands().trigger(id); }
};

QString text(int id) {
    // This loads an id's text in the current interface language, the same text the panel shows.
    return QString::fromStdString(LoadText(id));
}

}  // namespace

class QueueCommandsTest : public QObject {
    Q_OBJECT

private slots:
    void joinAsksAboutTheSelectedCuttingSample_data();
    void joinAsksAboutTheSelectedCuttingSample();
    void menuStartPauseAndDeleteReachThePanel();
    void panelEditOpensTheSourceInTheEditor();
    void lanAndUsbSwitchTheLinkKind();
};

void QueueCommandsTest::joinAsksAboutTheSelectedCuttingSample_data() {
    QTest::addColumn<int>("pen");  // pen number of the element selected in the editor, -1 none
    QTest::addColumn<bool>("asks");
    QTest::newRow("nothing selected: no question") << -1 << false;
    QTest::newRow("a drawing line: no question") << 1 << false;
    QTest::newRow("a cutting piece: the question") << 2 << true;
}

void QueueCommandsTest::joinAsksAboutTheSelectedCuttingSample() {
    QFETCH(int, pen);
    QFETCH(bool, asks);
    Window w;
    PlotState& editor = w.window->plotState();
    // The loop selects the first element with the wanted pen. Selecting means setting three things
    // together: the element's flag, index slot 0 and the count. With pen −1 the loop condition
    // fails at once, so nothing is selected.
    for (std::size_t i = 0; pen >= 0 && i < editor.g_CurPlot.m_List.size(); ++i) {
        if (editor.g_CurPlot.m_List[i].m_nPenNo == pen) {
            editor.g_CurPlot.m_List[i].m_bSelected = 1;
            editor.g_pSelIndex[0] = static_cast<int>(i);
            editor.g_nSelCount = 1;
            break;
        }
    }
    // This checks the setup itself. It fails if the marker has no element with that pen.
    QCOMPARE(editor.g_nSelCount, pen >= 0 ? 1 : 0);
    QVERIFY(w.trigger(kCmdAddToQueue));
    // Only a selected pen 2 piece should lead to question 4166. A pen 1 line, or no selection,
    // should join the queue without asking anything.
    QCOMPARE(w.prompt.ids, asks ? std::vector<int>{4166} : std::vector<int>{});
    QCOMPARE(w.panel().queue().size(), 1);
    QCOMPARE(w.panel().list()->item(0, 0)->text(), QStringLiteral("marker.plt"));
    // Joining is expected to copy the source into the plot folder under the same file name.
    QVERIFY(std::filesystem::exists(w.window->paths().g_strPlotFolder / "marker.plt"));
}

void QueueCommandsTest::menuStartPauseAndDeleteReachThePanel() {
    Window w;
    w.window->params().g_bAutoWork = true;  // Start marks only: no machine here
    QVERIFY(w.trigger(kCmdAddToQueue));
    QVERIFY(w.trigger(kCmdAddToQueue));
    // Row 1 is the second copy in the queue. Pause and Start act on the selected row, and column 4
    // shows its state text.
    w.panel().list()->selectRow(1);
    QVERIFY(w.trigger(kCmdPause));
    QCOMPARE(w.panel().list()->item(1, 4)->text(), text(4087));
    QVERIFY(w.trigger(kCmdStart));
    QCOMPARE(w.panel().list()->item(1, 4)->text(), text(4085));
    // Delete first asks question 4160. With the recording prompt's default answer, one of the two
    // entries is expected to be left.
    QVERIFY(w.trigger(kCmdDeleteQueueFiles));
    QCOMPARE(w.prompt.ids, std::vector<int>{4160});
    QCOMPARE(w.panel().queue().size(), 1);
}

void QueueCommandsTest::panelEditOpensTheSourceInTheEditor() {
    Window w;
    QVERIFY(w.trigger(kCmdAddToQueue));
    // The editor goes on with something else.
    w.window->loadPlotIntoEditor(CPlotData{}, w.home.path() / "other.plt");
    w.panel().list()->selectRow(0);
    QTest::mouseClick(w.panel().button(CFileManageDlg::Edit), Qt::LeftButton);
    // Edit is expected to take the entry off the queue and load the original marker path, not the
    // plot-folder copy.
    QCOMPARE(w.panel().queue().size(), 0);
    QCOMPARE(w.window->currentFile(), w.marker);
    QCOMPARE(w.window->plotState().g_CurPlot.m_List.size(), std::size_t{2});  // the line and the piece
    // The queue's copy stays in the plot folder.
    QVERIFY(std::filesystem::exists(w.window->paths().g_strPlotFolder / "marker.plt"));
}

void QueueCommandsTest::lanAndUsbSwitchTheLinkKind() {
    Window w;
    QCOMPARE(w.panel().linkKindLabel()->text(), text(2002));
    // The handler runs on the next dialog that opens. It checks that this is the network dialog,
    // sets the remote address and accepts it, as a user would.
    test::onNextDialog([](QDialog* dialog) {
        auto* network = qobject_cast<CSetNetworkDlg*>(dialog);
        QVERIFY(network != nullptr);
        network->setAddress(CSetNetworkDlg::Remote, 0x0A000007);
        network->accept();
    });
    QVERIFY(w.trigger(kCmdSelectLan));
    // The label may change only after later events, so it is polled rather than compared once.
    QTRY_COMPARE(w.panel().linkKindLabel()->text(), text(2003));
    QCOMPARE(w.window->params().g_nCommunicateMode, 1);
    QCOMPARE(w.window->params().m_dwRemoteIP, 0x0A000007u);
    QVERIFY(w.window->commands().action(kCmdSelectLan)->isChecked());
    // Reloading from the parameter file shows that LAN mode and the address were saved to disk,
    // not only held in memory.
    ParameterSet saved;
    LoadPara(w.window->paths().g_strParaFile, saved);
    QCOMPARE(saved.g_nCommunicateMode, 1);
    QCOMPARE(saved.m_dwRemoteIP, 0x0A000007u);

    QVERIFY(w.trigger(kCmdSelectUsb));
    QTRY_COMPARE(w.panel().linkKindLabel()->text(), text(2002));
    QCOMPARE(w.window->params().g_nCommunicateMode, 0);
    // The USB action's checked state may also be set late, so it is polled as well.
    QTRY_VERIFY(w.window->commands().action(kCmdSelectUsb)->isChecked());
}

}  // namespace vantorel

QTEST_MAIN(vantorel::QueueCommandsTest)
#include "queue_commands_test.moc"
