// The file panel shows and drives the real work queue: rows, moves, copies, delete with its
// question, state texts, the timer's re-entry guard, and the preview dialog's stored start offset.

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "dialogs/preview_dlg.h"
#include "dialogs/set_time_dlg.h"
#include "fake_usb.h"
#include "link/link_service.h"
#include "next_dialog.h"
#include "panel/file_manage_dlg.h"
#include "panel/queue_preview.h"
#include "plot/plot_state.h"
#include "recording_prompt.h"
#include "settings/startup.h"
#include "support/temp_dir.h"
#include "util/string_table.h"

using namespace vantorel;

namespace {

/// A prompt that records and lets the test act while a message is "shown" (as a
/// message box runs the event loop).
class HookPrompt final : public IUserPrompt {
public:
    // Every id is recorded before the hook runs, so a hook that re-enters the panel still finds
    // its own message counted first.
    void Message(int id, std::string_view) override {
        ids.push_back(id);
        if (onMessage) {
            onMessage(id);
        }
    }
    // Free text is recorded as id 0 and passes through Message, so it also reaches onMessage; the
    // preview's range refusal shows up as this 0.
    void MessageText(std::string_view) override { Message(0, {}); }
    // Questions are recorded but never call onMessage; the reply is whatever answer holds at that
    // moment, true unless a test changes it.
    bool AskOkCancel(int id, int) override {
        ids.push_back(id);
        return answer;
    }
    // Yes/No questions are handled like OK/Cancel, so both kinds share the recorded ids and the
    // same answer.
    bool AskYesNo(int id, int caption) override { return AskOkCancel(id, caption); }

    std::vector<int> ids;
    bool answer = true;
    // Runs synchronously inside Message, in place of the event loop a real message box would spin;
    // when empty, a message is only recorded.
    std::function<void(int)> onMessage;
};

/// A program folder, its settings, a link service without a machine and the panel.
struct Panel {
    // Declared first because paths is built from this folder in its member initialiser.
    test::TempProgramFolder home;
    ProgramPaths paths = ProgramPaths::For(home.path());
    ParameterSet params;
    PlotState plot;
    HookPrompt prompt;
    // Members are destroyed in reverse order, so panel, which is given *link by reference, goes
    // before link.
    std::unique_ptr<LinkService> link;
    std::unique_ptr<CFileManageDlg> panel;

    // Only settings are loaded and the plot folder made; link and panel wait for create(), so a
    // test can first change params or put files into the plot folder.
    Panel() {
        LoadSettingsAtStart(paths, params);
        std::filesystem::create_directories(paths.g_strPlotFolder);
    }
    void create() {
        // The panel is built after the link because its context takes *link; create() is meant to
        // be called once per Panel.
        link = std::make_unique<LinkService>(params, paths, prompt, std::make_unique<test::PlugOnlyUsb>());
        panel = std::make_unique<CFileManageDlg>(FilePanelContext{params, paths, plot, *link, prompt});
        panel->resize(600, 700);
    }
    /// Queues `name` (written to the program folder with `hpgl`) as the history's
    /// draw-again does.
    void queue(const std::string& name, const std::string& hpgl) {
        home.WriteFile(name, hpgl);
        // Entries are queued from the program folder, which is also the folder column 5 later
        // shows.
        panel->queue().QueueFile(home.path(), name);
        panel->queue().Changed();
    }
    // item() is used without a check, so the row and column must already exist in the table.
    QString cell(int row, int column) const { return panel->list()->item(row, column)->text(); }
    void select(int row) { panel->list()->selectRow(row); }
    void click(CFileManageDlg::Button b) { QTest::mouseClick(panel->button(b), Qt::LeftButton); }
};

// One pen-down path from (0,0) out to (1234,800); at 40 units per millimetre the table shows it as
// 31 by 20 mm.
const std::string kSquare = "IN;SP1;PU0,0;PD1234,0,1234,800,0,800,0,0;";

QString text(int id) {
    return QString::fromStdString(LoadText(id));
}

}  // namespace

class FilePanelTest : public QObject {
    Q_OBJECT

private slots:
    void creatingThePanelEmptiesThePlotFolder();
    void rowsShowTheQueue();
    void moveButtonsMoveTheSelectedEntry();
    void copiesDialogTakesOneToHundred_data();
    void copiesDialogTakesOneToHundred();
    void deleteAsksFirst_data();
    void deleteAsksFirst();
    void pauseAndStartChangeTheStateText();
    void timerDoesNotReenterWhileAMessageIsShown();
    void previewStoresTheStartOffset();
    void previewRefusesAStartOutsideItsRange();
    void startLineLiesTenMillimetresInside();
};

// At creation the plot folder is emptied: files go, even in subfolders, while the folders
// themselves stay.
void FilePanelTest::creatingThePanelEmptiesThePlotFolder() {
    Panel p;
    std::filesystem::create_directories(p.paths.g_strPlotFolder / "sub");
    {
        // The inner block closes each ofstream, so both files are written before the panel is
        // created.
        std::ofstream(p.paths.g_strPlotFolder / "old.plt") << "IN;";
        std::ofstream(p.paths.g_strPlotFolder / "sub" / "older.plt") << "IN;";
    }
    p.create();
    QVERIFY(!std::filesystem::exists(p.paths.g_strPlotFolder / "old.plt"));
    QVERIFY(!std::filesystem::exists(p.paths.g_strPlotFolder / "sub" / "older.plt"));
    QVERIFY(std::filesystem::is_directory(p.paths.g_strPlotFolder / "sub"));
    QCOMPARE(p.panel->list()->rowCount(), 0);
    // With no connected link the state text is 2001; the link kind text follows
    // g_nCommunicateMode, 2002 for 0 and 2003 for any other mode.
    QCOMPARE(p.panel->linkStateLabel()->text(), text(2001));
    QCOMPARE(p.panel->linkKindLabel()->text(), text(p.params.g_nCommunicateMode == 0 ? 2002 : 2003));
    // The panel's timer runs from creation and fires every 500 ms.
    QCOMPARE(p.panel->timer().interval(), 500);
    QVERIFY(p.panel->timer().isActive());
}

void FilePanelTest::rowsShowTheQueue() {
    Panel p;
    p.create();
    p.queue("a.plt", kSquare);
    p.queue("b.plt", "IN;SP1;PU0,0;PD4000,0,4000,2000;");
    QCOMPARE(p.panel->list()->rowCount(), 2);
    QCOMPARE(p.cell(0, 0), QStringLiteral("a.plt"));
    // 1235 units long (right is exclusive) round to 31 mm, 801 wide to 20 mm.
    QCOMPARE(p.cell(0, 1), QStringLiteral("31"));
    QCOMPARE(p.cell(0, 2), QStringLiteral("20"));
    // A newly queued entry has one copy and the waiting text 4085.
    QCOMPARE(p.cell(0, 3), QStringLiteral("1"));
    QCOMPARE(p.cell(0, 4), text(4085));
    // Column 5 holds the folder the file was queued from.
    QCOMPARE(p.cell(0, 5), QString::fromStdString(p.home.path().string()));
    // b.plt spans 4001 units: 4001 / 40 = 100.025, shown as 100.
    QCOMPARE(p.cell(1, 1), QStringLiteral("100"));

    // Selecting a row selects the entry and draws it in the preview.
    QVERIFY(!p.panel->previewArea()->plot());
    p.select(1);
    QCOMPARE(p.panel->queue().selected(), 1);
    QVERIFY(p.panel->previewArea()->plot());
    // One pen-down command gives one polyline in the previewed plot.
    QCOMPARE(p.panel->previewArea()->plot()->m_List.size(), std::size_t{1});
    p.panel->list()->clearSelection();
    // Clearing the table's selection sets the queue's selection to -1 and removes the preview
    // plot.
    QCOMPARE(p.panel->queue().selected(), -1);
    QVERIFY(!p.panel->previewArea()->plot());
}

void FilePanelTest::moveButtonsMoveTheSelectedEntry() {
    Panel p;
    p.create();
    for (const char* name : {"a.plt", "b.plt", "c.plt"}) {
        p.queue(name, kSquare);
    }
    p.select(2);
    // c.plt moves from row 2 to row 1, and both the queue's selected index and the table's
    // selected row follow it.
    p.click(CFileManageDlg::MoveUp);
    QCOMPARE(p.cell(1, 0), QStringLiteral("c.plt"));
    QCOMPARE(p.panel->queue().selected(), 1);
    QCOMPARE(p.panel->list()->selectionModel()->selectedRows().front().row(), 1);
    p.click(CFileManageDlg::MoveUp);
    // The second click brings c.plt to row 0 (c, a, b); the third changes nothing.
    p.click(CFileManageDlg::MoveUp);  // the first stays first
    QCOMPARE(p.cell(0, 0), QStringLiteral("c.plt"));
    QCOMPARE(p.panel->queue().selected(), 0);
    p.select(2);
    p.click(CFileManageDlg::MoveDown);  // the last stays last
    QCOMPARE(p.cell(2, 0), QStringLiteral("b.plt"));
    p.select(0);
    // c.plt swaps with a.plt, giving a, c, b.
    p.click(CFileManageDlg::MoveDown);
    QCOMPARE(p.cell(0, 0), QStringLiteral("a.plt"));
    QCOMPARE(p.cell(1, 0), QStringLiteral("c.plt"));
}

void FilePanelTest::copiesDialogTakesOneToHundred_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");  // the copies column afterwards
    QTest::addColumn<bool>("refused");
    QTest::newRow("lowest taken") << "1"
                                  << "1" << false;
    QTest::newRow("highest taken") << "100"
                                   << "100" << false;
    QTest::newRow("some taken") << "7"
                                << "7" << false;
    // A refused value leaves the copies column at its default 1 and keeps the dialog open.
    QTest::newRow("zero refused") << "0"
                                  << "1" << true;
    QTest::newRow("101 refused") << "101"
                                 << "1" << true;
    // "x3" is not a whole number, so it is refused like an out-of-range one.
    QTest::newRow("letters refused") << "x3"
                                     << "1" << true;
}

void FilePanelTest::copiesDialogTakesOneToHundred() {
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    QFETCH(bool, refused);
    Panel p;
    p.create();

    // Without a selection: 4089, and no dialog.
    p.queue("a.plt", kSquare);
    // The entry is queued but no row is selected, so Copies only shows 4089.
    p.click(CFileManageDlg::Copies);
    QCOMPARE(p.prompt.ids, std::vector<int>{4089});
    p.prompt.ids.clear();

    p.select(0);
    bool stayedOpen = false;
    // Runs on the dialog once it is shown; accept() with an invalid value leaves it visible, and
    // reject() then closes it so the click can return.
    test::onNextDialog([&](QDialog* dialog) {
        auto* copies = qobject_cast<CSetTimeDlg*>(dialog);
        QVERIFY(copies != nullptr);
        QCOMPARE(copies->field()->text(), QStringLiteral("1"));
        copies->field()->setText(typed);
        copies->accept();
        stayedOpen = copies->isVisible();
        if (stayedOpen) {
            copies->reject();
        }
    });
    p.click(CFileManageDlg::Copies);
    QCOMPARE(stayedOpen, refused);
    // A refused value shows exactly one message; an accepted one shows none.
    QCOMPARE(p.prompt.ids.size(), refused ? std::size_t{1} : std::size_t{0});
    QCOMPARE(p.cell(0, 3), expected);
    // The entry's m_nCopies and the table cell agree after the dialog.
    QCOMPARE(p.panel->queue().entries()[0].m_nCopies, expected.toInt());
}

void FilePanelTest::deleteAsksFirst_data() {
    QTest::addColumn<bool>("answer");
    QTest::newRow("OK deletes the two selected") << true;
    QTest::newRow("Cancel keeps everything") << false;
}

void FilePanelTest::deleteAsksFirst() {
    QFETCH(bool, answer);
    Panel p;
    p.create();
    for (const char* name : {"a.plt", "b.plt", "c.plt", "d.plt"}) {
        p.queue(name, kSquare);
    }
    p.panel->list()->selectRow(1);
    // Row 2 is added to the existing selection of row 1, so b.plt and c.plt are both selected.
    p.panel->list()->selectionModel()->select(p.panel->list()->model()->index(2, 0),
                                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
    p.prompt.answer = answer;
    p.click(CFileManageDlg::Delete);
    // Exactly one question, 4160, whatever the answer; rows go only when it is answered with OK.
    QCOMPARE(p.prompt.ids, std::vector<int>{4160});
    if (answer) {
        QCOMPARE(p.panel->list()->rowCount(), 2);
        QCOMPARE(p.cell(0, 0), QStringLiteral("a.plt"));
        QCOMPARE(p.cell(1, 0), QStringLiteral("d.plt"));
    } else {
        QCOMPARE(p.panel->list()->rowCount(), 4);
    }
    // Nothing selected: no question.
    p.panel->list()->clearSelection();
    p.prompt.ids.clear();
    p.click(CFileManageDlg::Delete);
    QVERIFY(p.prompt.ids.empty());
}

void FilePanelTest::pauseAndStartChangeTheStateText() {
    Panel p;
    // Set before create(), so the panel is built with automatic work on.
    p.params.g_bAutoWork = true;  // Start only marks; the (link-less) timer starts nothing
    p.create();
    p.queue("a.plt", kSquare);
    p.queue("b.plt", kSquare);
    // Start with no selection changes no state and asks nothing.
    p.click(CFileManageDlg::Start);  // nothing selected: nothing happens
    QVERIFY(p.prompt.ids.empty());
    p.select(1);
    p.click(CFileManageDlg::Pause);
    QCOMPARE(p.cell(1, 4), text(4087));
    // Pause sets the selected entry to kStateHeld with text 4087; the other row keeps 4085.
    QCOMPARE(p.panel->queue().entries()[1].m_nState, int{kStateHeld});
    QCOMPARE(p.cell(0, 4), text(4085));
    p.select(1);
    p.click(CFileManageDlg::Start);
    QCOMPARE(p.cell(1, 4), text(4085));
    QCOMPARE(p.panel->queue().entries()[1].m_nState, int{kStateWaiting});
    // Start puts the entry back to waiting but begins no job, because the link is not connected.
    QVERIFY(!p.panel->jobRunning());
}

void FilePanelTest::timerDoesNotReenterWhileAMessageIsShown() {
    Panel p;
    p.create();
    // A file the reader cannot open (a link to nothing) makes the scan show 4090; while
    // that message is up, the timer fires again.
    const std::filesystem::path autoFolder = p.paths.defaultAutoPath;
    std::filesystem::create_directories(autoFolder);
    std::filesystem::create_symlink(p.home.path() / "gone.plt", autoFolder / "gone.plt");
    // The automatic folder is scanned only while the link reports connected; it is set back to
    // false before the checks.
    p.link->state().g_bConnected.store(true);
    int depth = 0;
    int deepest = 0;
    // Each message re-enters onTimer while it is up, and depth counts how deep the nesting goes.
    p.prompt.onMessage = [&](int) {
        ++depth;
        deepest = std::max(deepest, depth);
        p.panel->onTimer();
        --depth;
    };
    p.panel->onTimer();  // first look at the file
    p.panel->onTimer();  // unchanged since: read, refused, reported
    p.panel->onTimer();  // left alone from now on
    p.link->state().g_bConnected.store(false);
    // One 4090 over all calls: the nested onTimer inside the message shows nothing more.
    QCOMPARE(p.prompt.ids, std::vector<int>{4090});
    QCOMPARE(deepest, 1);
    QCOMPARE(p.panel->list()->rowCount(), 0);
    // A refused file is neither queued nor removed from the automatic folder.
    QVERIFY(std::filesystem::is_symlink(autoFolder / "gone.plt"));
}

void FilePanelTest::previewStoresTheStartOffset() {
    Panel p;
    p.create();
    // With an empty queue: 4097.
    p.click(CFileManageDlg::Preview);
    QCOMPARE(p.prompt.ids, std::vector<int>{4097});
    p.prompt.ids.clear();

    // 40000 units at 40 per mm is 1000 mm, which becomes the slider's maximum.
    p.queue("a.plt", "IN;SP1;PU0,0;PD40000,0,40000,4000;");  // 1000 mm long
    p.queue("b.plt", kSquare);
    p.select(0);
    int sliderMax = -1;
    test::onNextDialog([&](QDialog* dialog) {
        auto* preview = qobject_cast<CPreViewDlg*>(dialog);
        QVERIFY(preview != nullptr);
        sliderMax = preview->slider()->maximum();
        // Moving the slider writes its value into the field.
        preview->slider()->setValue(250);
        QCOMPARE(preview->field()->text(), QStringLiteral("250"));
        QTest::keyClick(preview->field(), Qt::Key_Backspace);  // "25": the slider follows
        QCOMPARE(preview->slider()->value(), 25);
        // Typing "0" brings the field back to 250 before accept.
        QTest::keyClicks(preview->field(), "0");
        preview->accept();
    });
    p.click(CFileManageDlg::Preview);
    QCOMPARE(sliderMax, 1000);
    QVERIFY(p.prompt.ids.empty());
    // The millimetre value is stored in plot units: 250 * 40 = 10000.
    QCOMPARE(p.panel->queue().entries()[0].m_nStartOffset, 250 * 40);
    // Only the previewed entry is marked selected; the other keeps offset 0.
    QVERIFY(p.panel->queue().entries()[0].m_bSelected);
    QCOMPARE(p.panel->queue().entries()[1].m_nStartOffset, 0);
    QVERIFY(!p.panel->queue().entries()[1].m_bSelected);
}

void FilePanelTest::previewRefusesAStartOutsideItsRange() {
    Panel p;
    p.create();
    p.queue("a.plt", "IN;SP1;PU0,0;PD40000,0,40000,4000;");
    p.select(0);
    bool stayedOpen = false;
    test::onNextDialog([&](QDialog* dialog) {
        auto* preview = qobject_cast<CPreViewDlg*>(dialog);
        // 60000 lies far above this plot's maximum of 1000 mm.
        preview->field()->setText(QStringLiteral("60000"));
        preview->accept();
        stayedOpen = preview->isVisible();
        // reject() closes the dialog, which is still open, so the click returns.
        preview->reject();
    });
    p.click(CFileManageDlg::Preview);
    QVERIFY(stayedOpen);
    QCOMPARE(p.prompt.ids, std::vector<int>{0});  // the field's range message
    // A refused start leaves the stored offset at 0.
    QCOMPARE(p.panel->queue().entries()[0].m_nStartOffset, 0);
}

void FilePanelTest::startLineLiesTenMillimetresInside() {
    test::RecordingPrompt prompt;
    CPlotData plot;
    CMNPolyline line;
    line.m_nPenNo = 1;
    line.m_ptList = {{0, 0}, {40000, 0}, {40000, 4000}};
    plot.m_List.push_back(line);
    // The dialog is built straight on a plot with start offset 0, without a panel.
    CPreViewDlg dialog(plot, 0, prompt);
    dialog.setWindowState(Qt::WindowNoState);
    dialog.resize(900, 500);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Collects the x of every pure red pixel in pixel row 2 of the canvas; exactly one column is
    // expected there, the start line.
    const auto redColumns = [&] {
        const QImage image = dialog.canvas()->grab().toImage();
        std::vector<int> columns;
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, 2) == QColor(255, 0, 0)) {
                columns.push_back(x);
            }
        }
        return columns;
    };
    // One pixel is taken off each way, which matches the +1 in the expected positions.
    const QSize area = dialog.canvas()->size() - QSize(1, 1);
    // Pixels per millimetre: the plot spans 40001 by 4001 units, plus 800 units (20 mm), divided
    // by 40 units per mm; the smaller of the width and height ratios is used.
    const double zoom =
        std::min(area.width() / ((40001 + 800) / 40.0), area.height() / ((4001 + 800) / 40.0));
    std::vector<int> columns = redColumns();
    QCOMPARE(columns.size(), std::size_t{1});
    // With offset 0 the line lies 10 mm inside, within one pixel of 1 + zoom * 10.
    QVERIFY(std::abs(columns.front() - (1 + zoom * 10)) <= 1.0);
    dialog.setStartPoint(500);
    columns = redColumns();
    QCOMPARE(columns.size(), std::size_t{1});
    // After setStartPoint(500) the line moves on by 500 mm to 1 + zoom * 510.
    QVERIFY(std::abs(columns.front() - (1 + zoom * 510)) <= 1.0);
}

QTEST_MAIN(FilePanelTest)
#include "file_panel_test.moc"
