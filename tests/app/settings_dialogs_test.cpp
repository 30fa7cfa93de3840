// Guards the machine type, paper and print dialogs: what OK takes and saves, what a refused field keeps, the
// paper offsets moving the plot (pen 0 untouched, Enter applying without closing), and the print dialog on
// the shoe cutter.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include <QApplication>
#include <QTimer>

#include "commands/command_set.h"
#include "dialogs/set_machine_type.h"
#include "dialogs/set_paper.h"
#include "dialogs/set_print_dlg.h"
#include "edit/command_ids.h"
#include "edit/field_check.h"
#include "main_window.h"
#include "settings/program_paths.h"
#include "recording_prompt.h"
#include "support/temp_dir.h"
#include "util/string_table.h"
#include "view/plot_view.h"

namespace vantorel {

namespace {

// Builds the plot the paper tests move: a pen-0 frame from (0, 0) to (4000, 0) and a pen-1 drawing
// from (1000, 1000) to (2000, 1500). Pen 0 lets the tests check which element the paper offsets
// leave in place.
CPlotData plotWithFrame() {
    CPlotData plot;
    CMNPolyline frame;
    frame.m_nPenNo = 0;
    frame.m_ptList = {{0, 0}, {4000, 0}};
    CMNPolyline drawing;
    drawing.m_nPenNo = 1;
    drawing.m_ptList = {{1000, 1000}, {2000, 1500}};
    plot.m_List = {frame, drawing};
    return plot;
}

// Reads the parameter file back into a default ParameterSet, so a test can tell what a dialog
// wrote to disk apart from what it changed in memory.
ParameterSet stored(const std::filesystem::path& file) {
    ParameterSet p;
    LoadPara(file, p);
    return p;
}

}  // namespace

// Runs the settings dialogs directly on a shared ParameterSet, a parameter file in a fresh folder
// and a RecordingPrompt. The prompt's ids and texts show which messages a refused field produced.
class SettingsDialogsTest : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test. The new folder means the parameter file exists only once a dialog has
    // saved, which is what the `!exists(m_file)` checks rely on. English is set so titles and
    // messages can be compared with English strings.
    void init() {
        m_dir = std::make_unique<test::TempDir>();
        m_file = m_dir->path() / "VantorelPara.ini";
        m_params = ParameterSet{};
        m_prompt.clear();
        SetInterfaceLanguage(Language::English);
    }
    // Leaves the interface language as Chinese once all tests have run.
    void cleanupTestCase() { SetInterfaceLanguage(Language::Chinese); }

    // The dialog opens with the current type's button checked. Accept copies the newly checked
    // button both into the shared parameters and into the file.
    void machineTypeOkStoresTheCheckedButton() {
        m_params.g_nMachineType = 3;
        CSetMachineType dialog(m_params, m_file, m_prompt);
        QVERIFY(dialog.typeButton(3)->isChecked());
        QCOMPARE(dialog.typeButton(8)->text(), QStringLiteral("Shoes cutting machine"));
        dialog.typeButton(8)->setChecked(true);
        dialog.accept();
        QCOMPARE(m_params.g_nMachineType, 8);
        QCOMPARE(stored(m_file).g_nMachineType, 8);
    }

    // Reject must leave the shared type at 3 and write no file, even though another button was
    // checked.
    void machineTypeCancelChangesNothing() {
        m_params.g_nMachineType = 3;
        CSetMachineType dialog(m_params, m_file, m_prompt);
        dialog.typeButton(6)->setChecked(true);
        dialog.reject();
        QCOMPARE(m_params.g_nMachineType, 3);
        QVERIFY(!std::filesystem::exists(m_file));
    }

    // Each row pairs a window command with the title of the modal dialog it opens.
    void windowCommandsOpenTheirDialogs_data() {
        QTest::addColumn<int>("command");
        QTest::addColumn<QString>("title");
        QTest::newRow("32853 machine type") << cmd::kMachineType << "Device type setting";
        QTest::newRow("32852 paper") << cmd::kPaperSettings << "Paper settings";
        QTest::newRow("32851 print") << cmd::kPrintSettings << "Print parameters setting";
        QTest::newRow("32850 device parameters") << cmd::kDeviceParameters << "Device parameters settings";
    }

    // trigger blocks while the modal dialog runs, so the 10 ms timer fires inside that dialog's
    // event loop. It records the active modal dialog's title and rejects the dialog, which lets
    // trigger return. If no dialog appeared, `seen` stays empty and the comparison fails.
    void windowCommandsOpenTheirDialogs() {
        QFETCH(int, command);
        QFETCH(QString, title);
        test::TempProgramFolder home;
        MainWindow window(GetExeDir(), m_prompt);
        QString seen;
        QTimer answer;
        connect(&answer, &QTimer::timeout, this, [&] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                seen = dialog->windowTitle();
                dialog->reject();
            }
        });
        answer.start(10);
        QVERIFY(window.commands().trigger(command));
        QCOMPARE(seen, title);
    }

    // The plot rectangle ends at 4001, one past the frame's end at x 4000. Raising the X offset by
    // 100 mm moves the pen-1 drawing by 4000 units (40 units per mm), so its first x goes from
    // 1000 to 5000. The new right edge is 6001, one past the moved drawing's end at 6000, while
    // the pen-0 frame still ends at 4000.
    void paperOffsetsThroughTheWindowMoveWhatTheViewShows() {
        test::TempProgramFolder home;
        MainWindow window(GetExeDir(), m_prompt);
        window.loadPlotIntoEditor(plotWithFrame(), home.path() / "marker.plt");
        QCOMPARE(window.plotView()->plotRect().right, 4001);  // the frame's end
        QTimer answer;
        connect(&answer, &QTimer::timeout, this, [&] {
            if (auto* dialog = qobject_cast<CSetPaper*>(QApplication::activeModalWidget())) {
                dialog->offsetXField()->setText(
                    QString::number(window.params().g_nPaperOffsetX + 100));  // 100 mm further right
                dialog->accept();
            }
        });
        answer.start(10);
        QVERIFY(window.commands().trigger(cmd::kPaperSettings));
        QCOMPARE(window.plotState().g_CurPlot.m_List[1].m_ptList[0].x, 1000 + 4000);
        // The view re-indexes the moved plot instead of painting from its old index.
        QCOMPARE(window.plotView()->plotRect().right, 2000 + 4000 + 1);
    }

    // The file's folder does not exist, so saving fails. The chosen type is still taken into
    // memory, and message 4090 is shown with the file's path as its detail.
    void refusedWriteIsReported() {
        const std::filesystem::path unwritable = m_dir->path() / "no-such-folder" / "VantorelPara.ini";
        CSetMachineType dialog(m_params, unwritable, m_prompt);
        dialog.typeButton(5)->setChecked(true);
        dialog.accept();
        QCOMPARE(m_params.g_nMachineType, 5);
        QCOMPARE(m_prompt.ids, std::vector<int>{4090});
        QCOMPARE(m_prompt.texts, std::vector<std::string>{unwritable.string()});
    }

    // The offsets go from (10, 0) to (0, 5) mm. The plot is first moved back by the old offsets,
    // (-400, 0) units, then forward by the new ones, (0, 200). So the drawing's (1000, 1000)
    // becomes (600, 1200), while the pen-0 frame keeps (4000, 0). The repaint callback runs
    // exactly once.
    void paperOkMovesThePlotByOldThenNewOffsets() {
        m_params.g_nPaperOffsetX = 10;
        CPlotData plot = plotWithFrame();
        int repaints = 0;
        CSetPaper dialog(m_params, m_file, plot, m_prompt, [&] { ++repaints; });
        QCOMPARE(dialog.offsetXField()->text(), QStringLiteral("10"));
        dialog.offsetXField()->setText(QStringLiteral("0"));
        dialog.offsetYField()->setText(QStringLiteral("5"));
        dialog.widthField()->setText(QStringLiteral("1800"));
        dialog.segmentTypeList()->setCurrentIndex(1);
        dialog.accept();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // (-400, 0) then (0, 200).
        QCOMPARE(plot.m_List[1].m_ptList[0], (CPoint{600, 1200}));
        QCOMPARE(plot.m_List[0].m_ptList[1], (CPoint{4000, 0}));
        const ParameterSet file = stored(m_file);
        QCOMPARE(file.g_nPaperOffsetX, 0);
        QCOMPARE(file.g_nPaperOffsetY, 5);
        QCOMPARE(file.g_nPaperWidth, 1800);
        QCOMPARE(file.g_nSegmentType, 1);
        QCOMPARE(repaints, 1);
    }

    // Enter in the X offset field applies and stores only the offsets. An X offset of -3 mm moves
    // 1000 to 880 (-120 units), and the width typed alongside stays 0. Because each move is
    // relative to the offsets already applied, a second Enter with unchanged values leaves the
    // point at 880. Escape does not close the dialog, and a reject afterwards keeps the offset
    // Enter already stored.
    void enterInAnOffsetFieldAppliesAndStaysOpen() {
        CPlotData plot = plotWithFrame();
        int repaints = 0;
        CSetPaper dialog(m_params, m_file, plot, m_prompt, [&] { ++repaints; });
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.offsetXField()->setText(QStringLiteral("-3"));
        dialog.widthField()->setText(QStringLiteral("1234"));  // not taken by Enter
        QTest::keyClick(dialog.offsetXField(), Qt::Key_Return);
        QVERIFY(dialog.isVisible());
        QCOMPARE(m_params.g_nPaperOffsetX, -3);
        QCOMPARE(stored(m_file).g_nPaperOffsetX, -3);
        QCOMPARE(m_params.g_nPaperWidth, 0);
        QCOMPARE(plot.m_List[1].m_ptList[0], (CPoint{880, 1000}));
        QCOMPARE(repaints, 1);

        // A second Enter with the same offsets moves nothing more.
        QTest::keyClick(dialog.offsetYField(), Qt::Key_Enter);
        QCOMPARE(plot.m_List[1].m_ptList[0], (CPoint{880, 1000}));

        QTest::keyClick(&dialog, Qt::Key_Escape);
        QVERIFY2(dialog.isVisible(), "Escape does nothing");
        dialog.reject();
        QCOMPARE(m_params.g_nPaperOffsetX, -3);
        QCOMPARE(stored(m_file).g_nPaperOffsetX, -3);
    }

    // Enter outside the offset fields neither applies nor saves: the width stays 0 and no file is
    // written.
    void enterInAnotherFieldDoesNothing() {
        CPlotData plot = plotWithFrame();
        CSetPaper dialog(m_params, m_file, plot, m_prompt, {});
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.widthField()->setText(QStringLiteral("1234"));
        QTest::keyClick(dialog.widthField(), Qt::Key_Return);
        QVERIFY(dialog.isVisible());
        QCOMPARE(m_params.g_nPaperWidth, 0);
        QVERIFY(!std::filesystem::exists(m_file));
    }

    // The same refused offset is tried through OK and through Enter.
    void refusedOffsetStoresAndMovesNothing_data() {
        QTest::addColumn<bool>("byEnter");
        QTest::newRow("OK") << false;
        QTest::newRow("Enter in the Y offset") << true;
    }

    // A Y offset of 10001 lies outside -10000..10000, so the dialog stays open with the range
    // message. The valid X field is not taken either: the offset stays 10, the plot is unmoved and
    // no file is written.
    void refusedOffsetStoresAndMovesNothing() {
        QFETCH(bool, byEnter);
        m_params.g_nPaperOffsetX = 10;
        CPlotData plot = plotWithFrame();
        CSetPaper dialog(m_params, m_file, plot, m_prompt, {});
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.offsetXField()->setText(QStringLiteral("0"));
        dialog.offsetYField()->setText(QStringLiteral("10001"));
        if (byEnter) {
            QTest::keyClick(dialog.offsetYField(), Qt::Key_Return);
        } else {
            dialog.accept();
        }
        QVERIFY(dialog.isVisible());
        QCOMPARE(m_prompt.texts,
                 std::vector<std::string>{"Please enter an integer between -10000 and 10000."});
        QCOMPARE(m_params.g_nPaperOffsetX, 10);
        QCOMPARE(plot.m_List[1].m_ptList[0], (CPoint{1000, 1000}));
        QVERIFY(!std::filesystem::exists(m_file));
    }

    // Line widths from 1 to 9 pass; 0, 10 and non-numeric text are refused.
    void printLineWidth_data() {
        QTest::addColumn<QString>("width");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("0 refused") << "0" << false;
        QTest::newRow("10 refused") << "10" << false;
        QTest::newRow("1 accepted") << "1" << true;
        QTest::newRow("9 accepted") << "9" << true;
        QTest::newRow("text refused") << "thin" << false;
    }

    // g_dMark is set to 10 so the plot space check passes and only the line width decides the
    // outcome. On refusal the width and type keep their defaults (1 and 0), nothing is saved and
    // exactly one message is recorded.
    void printLineWidth() {
        QFETCH(QString, width);
        QFETCH(bool, accepted);
        m_params.g_dMark = 10.0;
        CSetPrintDlg dialog(m_params, m_file, m_prompt, {});
        dialog.lineWidthField()->setText(width);
        dialog.lineTypeList()->setCurrentIndex(3);
        dialog.accept();
        QCOMPARE(dialog.result() == QDialog::Accepted, accepted);
        QCOMPARE(m_params.g_nLineWidth, accepted ? width.toInt() : 1);
        QCOMPARE(m_params.g_nLineType, accepted ? 3 : 0);
        QCOMPARE(std::filesystem::exists(m_file), accepted);
        QCOMPARE(m_prompt.texts.size(), std::size_t{accepted ? 0u : 1u});
    }

    // Fields are checked in order and only the first failure is reported. The mark space of 600
    // yields the 0..500 message, while the too-small plot space 2 produces no message of its own.
    // "12,5" is taken with a comma as the decimal point. Mark space is stored in g_dGapDown and
    // plot space in g_dMark.
    void printSpacesTakenAndCheckedInOrder() {
        CSetPrintDlg dialog(m_params, m_file, m_prompt, {});
        dialog.rightSpaceField()->setText(QStringLiteral("12,5"));
        dialog.markSpaceField()->setText(QStringLiteral("600"));  // above 500
        dialog.plotSpaceField()->setText(QStringLiteral("2"));    // below 5, but later
        dialog.accept();
        QCOMPARE(m_prompt.texts, std::vector<std::string>{"Please enter a number between 0 and 500."});
        dialog.markSpaceField()->setText(QStringLiteral("20"));
        dialog.plotSpaceField()->setText(QStringLiteral("7.5"));
        dialog.accept();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        const ParameterSet file = stored(m_file);
        QCOMPARE(file.g_dGapRight, 12.5);
        QCOMPARE(file.g_dGapDown, 20.0);
        QCOMPARE(file.g_dMark, 7.5);
    }

    // Type 8 hides the space group and the plot space field. Accept then checks only line width
    // and type, so the default g_dMark of 0 does not block it and g_dGapRight keeps 3.0.
    void shoeCutterShowsOnlyLineWidthAndType() {
        m_params.g_nMachineType = 8;
        m_params.g_dGapRight = 3.0;  // g_dMark 0 would be refused if the group were checked
        CSetPrintDlg dialog(m_params, m_file, m_prompt, {});
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(!dialog.spaceGroup()->isVisible());
        QVERIFY(!dialog.plotSpaceField()->isVisible());
        QVERIFY(dialog.lineWidthField()->isVisible());
        QVERIFY(dialog.lineTypeList()->isVisible());
        dialog.lineWidthField()->setText(QStringLiteral("4"));
        dialog.accept();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(m_params.g_nLineWidth, 4);
        QCOMPARE(m_params.g_dGapRight, 3.0);
    }

    // Any type other than 8 shown here, 6 in this case, keeps the space group visible.
    void otherMachineTypesShowTheSpaces() {
        m_params.g_nMachineType = 6;
        CSetPrintDlg dialog(m_params, m_file, m_prompt, {});
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(dialog.spaceGroup()->isVisible());
    }

private:
    std::unique_ptr<test::TempDir> m_dir;
    std::filesystem::path m_file;
    ParameterSet m_params;
    test::RecordingPrompt m_prompt;
};

}  // namespace vantorel

// Creates the application and runs every private slot. The .moc include is needed because the
// Q_OBJECT class is declared in this source file.
QTEST_MAIN(vantorel::SettingsDialogsTest)
#include "settings_dialogs_test.moc"
