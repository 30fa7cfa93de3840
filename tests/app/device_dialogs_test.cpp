// Guards the device parameter dialogs: heads shown and taken, ink Replace, compensation in mm stored as plot
// units, the controls each machine type hides, paper types, work modes, test prints sent with the checked
// fields' values, and that a refused field stores nothing.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "dialogs/set_milling_dlg.h"
#include "dialogs/set_multi_cut_para_dlg.h"
#include "dialogs/set_plot_cut_dlg.h"
#include "dialogs/set_plot_dlg.h"
#include "output/ink.h"
#include "recording_prompt.h"
#include "settings/ini.h"
#include "support/temp_dir.h"
#include "util/string_table.h"

namespace vantorel {

namespace {

// Builds the inkjet block that the tests start from and compare against. Two calls give equal
// blocks, so `dialog.block() == inkjetBlock(...)` shows that nothing was changed. The overlap
// errors are 10, 11 and 12, and the shift errors are -1, -2 and -3.
InkjetParaBlock inkjetBlock(int heads, int first) {
    InkjetParaBlock b;
    b.setHeads(heads, first);
    b.setPrintMode(0);
    b.raw[4] = 2;  // line width, sent back unchanged
    for (int i = 0; i < 3; ++i) {
        b.setOverlapError(i, 10 + i);
        b.setShiftError(i, -1 - i);
    }
    b.setBidirError(0.5);
    b.setFeedError(-2.0);
    b.setLengthX(1000.0);
    b.setLengthY(999.0);
    b.raw[10] = 0xAB;  // not interpreted: kept
    return b;
}

// The cutter block has one overlap error (20) and two shift errors (4 and -5). The work mode byte
// defaults to 3; the multi-cut tests pass 4 or 9 to choose which radio button starts checked, or
// none.
CutterParaBlock cutterBlock(int heads, int first, std::uint8_t workMode = 3) {
    CutterParaBlock b;
    b.setHeads(heads, first);
    b.setPrintMode(1);
    b.setOverlapError(20);
    b.setShiftError(0, 4);
    b.setShiftError(1, -5);
    b.setWorkMode(workMode);
    b.setBidirError(-1.25);
    b.setLengthX(1001.0);
    b.setLengthY(998.5);
    return b;
}

/// Records test print requests; `finish()` runs the pending done.
struct FakeSender {
    // Every request in the order it was sent, so a test can index it to see what each button sent.
    std::vector<TestPrintRequest> requests;
    // Holds only the done callback of the latest request; a second send before finish() replaces
    // it.
    std::function<void()> pending;

    TestPrintSender sender() {
        // The lambda captures this FakeSender by address, so a dialog built through context()
        // reports into the fixture member even after init() assigns it a new value.
        return [this](const TestPrintRequest& r, std::function<void()> done) {
            requests.push_back(r);
            pending = std::move(done);
        };
    }
    void finish() {
        if (pending) {
            // The callback is moved out before it runs, so a done that sends again leaves its new
            // pending in place and finish() does not clear it.
            auto done = std::move(pending);
            done();
        }
    }
};

}  // namespace

// Each slot builds a dialog through context() on the fixture's ParameterSet and temporary
// parameter file, works its widgets, and then checks the block, the parameters, the file and the
// recorded prompts.
class DeviceDialogsTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        // Each test gets a new temp folder, so the parameter file does not exist yet; the refusal
        // tests check that it is still absent to show that nothing was written.
        m_dir = std::make_unique<test::TempDir>();
        m_file = m_dir->path() / "VantorelPara.ini";
        m_params = ParameterSet{};
        m_prompt.clear();
        m_sender = FakeSender{};
        m_knife = KnifeKind::Vibrating;
        // Prompt texts such as the range message below are compared in English; cleanupTestCase
        // switches back to Chinese after all tests.
        SetInterfaceLanguage(Language::English);
    }
    void cleanupTestCase() { SetInterfaceLanguage(Language::Chinese); }

    void inkjetHeads_data() {
        QTest::addColumn<int>("heads");
        QTest::addColumn<int>("first");
        QTest::addColumn<QList<bool>>("checked");
        // With F 0, the first N head boxes are checked; with F 1, no box is checked, whatever N
        // is.
        QTest::newRow("N 2, F 0: heads 1 and 2") << 2 << 0 << QList<bool>{true, true, false, false};
        QTest::newRow("N 4, F 0: all four") << 4 << 0 << QList<bool>{true, true, true, true};
        QTest::newRow("F 1: none") << 2 << 1 << QList<bool>{false, false, false, false};
    }

    void inkjetHeads() {
        QFETCH(int, heads);
        QFETCH(int, first);
        QFETCH(QList<bool>, checked);
        CSetPlotDlg dialog(inkjetBlock(heads, first), context());
        for (int h = 0; h < 4; ++h) {
            QCOMPARE(dialog.headCheck(h)->isChecked(), checked[h]);
        }
        dialog.accept();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // OK without changes keeps N and F, and every byte the dialog does not edit.
        QVERIFY(dialog.block() == inkjetBlock(heads, first));
    }

    void inkjetOkTakesTheFields() {
        CSetPlotDlg dialog(inkjetBlock(2, 0), context());
        // Checking a third head raises the head count from 2 to 3 while F stays 0.
        dialog.headCheck(2)->setChecked(true);
        dialog.biDirButton()->setChecked(true);
        dialog.shiftField(2)->setText(QStringLiteral("-20"));
        dialog.overlapField(1)->setText(QStringLiteral("150"));
        // A comma is taken as the decimal separator, so "1002,5" is stored as 1002.5.
        dialog.lengthXField()->setText(QStringLiteral("1002,5"));
        dialog.feedField()->setText(QStringLiteral("3.75"));
        // The print width is not part of the block; it goes to m_params.g_dGraphWidth and into the
        // parameter file.
        dialog.printWidthField()->setText(QStringLiteral("3030"));
        dialog.autoWorkCheck()->setChecked(true);
        dialog.accept();
        const InkjetParaBlock& b = dialog.block();
        QCOMPARE(b.headCount(), 3);
        QCOMPARE(b.firstHead(), 0);
        QCOMPARE(b.printMode(), 1);
        QCOMPARE(b.shiftError(2), -20);
        QCOMPARE(b.overlapError(1), 150);
        QCOMPARE(b.lengthX(), 1002.5);
        QCOMPARE(b.feedError(), 3.75);
        QCOMPARE(b.lineWidth(), 2);
        QCOMPARE(m_params.g_dGraphWidth, 3030.0);
        QVERIFY(dialog.autoWork());
        QVERIFY2(!m_params.g_bAutoWork, "the write takes the automatic start, not the dialog");
        // Reading the file back shows that OK saved the width to disk and did not only set it in
        // memory.
        ParameterSet file;
        LoadPara(m_file, file);
        QCOMPARE(file.g_dGraphWidth, 3030.0);
    }

    void refusedFieldStoresNothing_data() {
        QTest::addColumn<int>("machineType");
        // Each row is just past a limit; the accepted values seen elsewhere are overlap 150 and
        // lift angle 180.
        QTest::newRow("inkjet, overlap 151") << 0;
        QTest::newRow("cutter, corner -0.1") << 3;
        QTest::newRow("3 in 1, lift angle 181") << 6;
        QTest::newRow("milling, cut up 5.5") << 5;
    }

    void refusedFieldStoresNothing() {
        QFETCH(int, machineType);
        m_params.g_nMachineType = machineType;
        const ParameterSet before = m_params;
        std::unique_ptr<QDialog> dialog;
        // The milling dialog has no block, so its row keeps this always-true check.
        std::function<bool()> blockUnchanged = [] { return true; };
        switch (machineType) {
            case 0: {
                auto* d = new CSetPlotDlg(inkjetBlock(2, 0), context());
                // Each case also changes a valid field, so a pass shows that the refusal drops
                // every field, not only the bad one.
                d->overlapField(2)->setText(QStringLiteral("151"));
                d->headCheck(3)->setChecked(true);
                blockUnchanged = [d] { return d->block() == inkjetBlock(2, 0); };
                dialog.reset(d);
                break;
            }
            case 3: {
                auto* d = new CSetPlotCutDlg(cutterBlock(2, 0), context());
                d->fields().compensation()->corner()->setText(QStringLiteral("-0.1"));
                d->fields().lengthXField()->setText(QStringLiteral("1010"));
                blockUnchanged = [d] { return d->block() == cutterBlock(2, 0); };
                dialog.reset(d);
                break;
            }
            case 6: {
                auto* d = new CSetMultiCutParaDlg(cutterBlock(2, 0), context());
                d->liftAngleField()->setText(QStringLiteral("181"));
                d->workModeButton(5)->setChecked(true);
                blockUnchanged = [d] { return d->block() == cutterBlock(2, 0); };
                dialog.reset(d);
                break;
            }
            default: {
                auto* d = new CSetMillingDlg(context());
                d->compensation()->cutUp()->setText(QStringLiteral("5.5"));
                d->drawCheck()->setChecked(true);
                dialog.reset(d);
                break;
            }
        }
        // With a refused field, accept() leaves the dialog Rejected and shows exactly one prompt.
        dialog->accept();
        QCOMPARE(dialog->result(), int(QDialog::Rejected));
        QCOMPARE(m_prompt.texts.size(), std::size_t{1});
        QVERIFY(blockUnchanged());
        QVERIFY(m_params == before);
        // init() made a fresh folder, so any write would have created this file.
        QVERIFY(!std::filesystem::exists(m_file));
        // The multi-cut dialog sets the knife on OK; the knife is still Vibrating, which shows the
        // refused OK never got that far.
        QCOMPARE(m_knife, KnifeKind::Vibrating);
    }

    void inkjetReplaceChangesOnlyThatBox() {
        // The percent shown is the count relative to a full box: 6400000000 shows 10 and
        // 32000000000 shows 50.
        m_params.InkBox = {32000000000, 32000000000, 6400000000, 0};
        CSetPlotDlg dialog(inkjetBlock(4, 0), context());
        QCOMPARE(dialog.inkBoxes().percentField(2)->text(), QStringLiteral("10"));
        // Replace sets only box 2 to kInkBoxFull in m_params; boxes 0 and 3 keep 50 and 0.
        dialog.inkBoxes().replaceButton(2)->click();
        QCOMPARE(dialog.inkBoxes().percentField(2)->text(), QStringLiteral("100"));
        QCOMPARE(dialog.inkBoxes().percentField(0)->text(), QStringLiteral("50"));
        QCOMPARE(dialog.inkBoxes().percentField(3)->text(), QStringLiteral("0"));
        QCOMPARE(m_params.InkBox, (std::array<std::int64_t, 4>{32000000000, 32000000000, kInkBoxFull, 0}));
        QVERIFY2(!std::filesystem::exists(m_file),
                 "the inkjet dialog leaves saving to the next SaveInkBoxes");
    }

    void cutterReplaceRefillsTheLiveCountersAndSaves() {
        // These are live counters that the cutter dialog refills directly, unlike the inkjet
        // dialog, which edits m_params.InkBox.
        InkCounters ink({100, 200, 300, 400});
        DeviceDialogContext ctx = context();
        // context() passes no counters, so this test supplies its own through ctx.ink.
        ctx.ink = &ink;
        m_params.g_nMachineType = 3;
        CSetPlotCutDlg dialog(cutterBlock(2, 0), ctx);
        dialog.fields().inkBoxes().replaceButton(1)->click();
        QCOMPARE(ink.values(), (std::array<std::int64_t, 4>{100, kInkBoxFull, 300, 400}));
        ParameterSet file;
        // Replace saves at once: in the file, box 1 is full and box 0 holds the live counter's
        // 100.
        LoadInkBoxes(m_file, file);
        QCOMPARE(file.InkBox[1], kInkBoxFull);
        QCOMPARE(file.InkBox[0], std::int64_t{100});
    }

    void cutterCompensationInMillimetres() {
        m_params.g_nMachineType = 1;
        // Stored in plot units, -30 shows as "-0.75", which is 40 units per millimetre.
        m_params.g_nCutDownRadius = -30;
        CSetPlotCutDlg dialog(cutterBlock(2, 0), context());
        QCOMPARE(dialog.fields().compensation()->cutDown()->text(), QStringLiteral("-0.75"));
        dialog.fields().compensation()->corner()->setText(QStringLiteral("0.5"));
        // -4.99 mm times 40 is -199.6, which is stored as -199, so the fraction is dropped toward
        // zero; 0.5 mm gives 20.
        dialog.fields().compensation()->cutUp()->setText(QStringLiteral("-4.99"));
        dialog.fields().compensation()->check()->setChecked(true);
        dialog.accept();
        QCOMPARE(m_params.g_nAngleRadius, 20);
        QCOMPARE(m_params.g_nCutUpRadius, -199);
        // The cut-down field was left as shown, so its value comes back unchanged as -30.
        QCOMPARE(m_params.g_nCutDownRadius, -30);
        QVERIFY(m_params.g_bCompensation);
    }

    void cutterControlsByMachineType_data() {
        QTest::addColumn<int>("machineType");
        QTest::addColumn<bool>("paperTypes");
        QTest::addColumn<bool>("secondHead");
        // Type 1 hides the paper type controls, and type 8 also hides every second-head control;
        // type 3 shows both.
        QTest::newRow("flatbed inkjet cutter 1") << 1 << false << true;
        QTest::newRow("vertical inkjet cutter 3") << 3 << true << true;
        QTest::newRow("shoe cutter 8") << 8 << false << false;
    }

    void cutterControlsByMachineType() {
        QFETCH(int, machineType);
        QFETCH(bool, paperTypes);
        QFETCH(bool, secondHead);
        m_params.g_nMachineType = machineType;
        CSetPlotCutDlg dialog(cutterBlock(2, 0), context());
        // isVisible() is true only for a shown window, so the dialog is shown and exposed before
        // the checks.
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.paperTypeList()->isVisible(), paperTypes);
        QCOMPARE(dialog.storePaperTypeButton()->isVisible(), paperTypes);
        QCOMPARE(dialog.fields().headCheck(1)->isVisible(), secondHead);
        QCOMPARE(dialog.fields().shiftField()->isVisible(), secondHead);
        QCOMPARE(dialog.fields().inkBoxes().percentField(1)->isVisible(), secondHead);
        QCOMPARE(dialog.fields().inkBoxes().replaceButton(1)->isVisible(), secondHead);
        QVERIFY(dialog.fields().headCheck(0)->isVisible());
        QVERIFY(dialog.fields().inkBoxes().percentField(0)->isVisible());

        // A hidden shift field keeps the block's value, even when it is not sound.
        dialog.fields().shiftField()->setText(QStringLiteral("99"));
        dialog.accept();
        // On types 1 and 3 the shift field is visible, so "99" is refused and the result is
        // Rejected; on type 8 the field is hidden and OK is accepted.
        QCOMPARE(dialog.result() == QDialog::Accepted, !secondHead);
        if (!secondHead) {
            QCOMPARE(dialog.block().shiftError(0), 4);
            QCOMPARE(dialog.block().headCount(), 2);
        }
    }

    void cutterTakesDrawingTypeWorkModeAndLengths() {
        m_params.g_nMachineType = 3;
        m_params.g_nPrintType = 0;
        CSetPlotCutDlg dialog(cutterBlock(1, 0), context());
        // Print type 0 opens with the inkjet button checked, and a one-head block checks only head
        // 0.
        QVERIFY(dialog.inkjetButton()->isChecked());
        QVERIFY(dialog.fields().headCheck(0)->isChecked());
        QVERIFY(!dialog.fields().headCheck(1)->isChecked());
        dialog.penButton()->setChecked(true);
        dialog.drawCheck()->setChecked(true);
        dialog.fields().headCheck(1)->setChecked(true);
        dialog.fields().lengthYField()->setText(QStringLiteral("1003"));
        dialog.accept();
        // Changing the drawing type from inkjet to pen posts message 4158 once; the next test
        // shows that no message is posted when the type stays the same.
        QCOMPARE(m_prompt.ids, std::vector<int>{4158});
        QCOMPARE(m_params.g_nPrintType, 1);
        QVERIFY(m_params.g_bPen);
        // g_bCut ends false even though the draw box was checked.
        QVERIFY(!m_params.g_bCut);
        QCOMPARE(m_params.PlotterYError, 1003.0);
        // X was not edited, so PlotterXError takes the block's 1001, while Y takes the new 1003.
        QCOMPARE(m_params.PlotterXError, 1001.0);
        QCOMPARE(dialog.block().lengthY(), 1003.0);
        QCOMPARE(dialog.block().headCount(), 2);
        QCOMPARE(dialog.block().workMode(), std::uint8_t{3});  // the byte is the machine's
    }

    void cutterUnchangedDrawingTypeShowsNothing() {
        m_params.g_nMachineType = 1;
        m_params.g_nPrintType = 1;
        CSetPlotCutDlg dialog(cutterBlock(2, 0), context());
        dialog.accept();
        QVERIFY(m_prompt.ids.empty());
        QCOMPARE(m_params.g_nPrintType, 1);
    }

    void paperTypeStoreAndUse() {
        m_params.g_nMachineType = 3;
        {
            // Kept in its own scope, so the CIni is gone before the dialog reads the same file.
            CIni ini(m_file);
            ini.WriteInt("PaperType", "nPaperType", 5);
        }
        m_params.PlotterXError = 1004.0;
        m_params.PlotterYError = 996.0;
        CSetPlotCutDlg dialog(cutterBlock(2, 0), context());
        // The list opens at the paper type stored in the file.
        QCOMPARE(dialog.paperTypeList()->currentIndex(), 5);
        dialog.paperTypeList()->setCurrentIndex(3);
        // Stores the current X and Y errors, 1004 and 996, under paper type 3.
        dialog.storePaperTypeButton()->click();
        m_params.PlotterXError = 1.0;
        m_params.PlotterYError = 2.0;
        dialog.paperTypeList()->setCurrentIndex(0);
        // Use goes back to the stored type 3 even though index 0 is selected, and restores its
        // lengths into the fields and into m_params, overwriting the 1 and 2 set above.
        dialog.usePaperTypeButton()->click();
        QCOMPARE(dialog.paperTypeList()->currentIndex(), 3);
        QCOMPARE(dialog.fields().lengthXField()->text(), QStringLiteral("1004"));
        QCOMPARE(dialog.fields().lengthYField()->text(), QStringLiteral("996"));
        QCOMPARE(m_params.PlotterXError, 1004.0);
    }

    void multiCutWorkMode_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("pen");
        QTest::addColumn<int>("printType");
        QTest::addColumn<int>("knife");
        QTest::newRow("pen + round knife") << 2 << true << 1 << int(KnifeKind::Round);
        QTest::newRow("inkjet + vibrating knife") << 1 << true << 0 << int(KnifeKind::Vibrating);
        QTest::newRow("round knife alone") << 5 << false << 0 << int(KnifeKind::Round);
    }

    void multiCutWorkMode() {
        QFETCH(int, mode);
        QFETCH(bool, pen);
        QFETCH(int, printType);
        QFETCH(int, knife);
        m_params.g_nMachineType = 6;
        // 7 is not the expected value of any row, so each row shows that OK overwrites the print
        // type.
        m_params.g_nPrintType = 7;
        CSetMultiCutParaDlg dialog(cutterBlock(2, 0, 4), context());
        QVERIFY(dialog.workModeButton(4)->isChecked());
        // The field shows 30, although this test sets no angle; 180 is then accepted, while 181 is
        // refused in refusedFieldStoresNothing.
        QCOMPARE(dialog.liftAngleField()->text(), QStringLiteral("30"));
        dialog.workModeButton(mode)->setChecked(true);
        dialog.liftAngleField()->setText(QStringLiteral("180"));
        dialog.accept();
        QCOMPARE(dialog.block().workMode(), std::uint8_t(mode));
        QCOMPARE(m_params.g_bPen, pen);
        QVERIFY(m_params.g_bCut);
        QCOMPARE(m_params.g_nPrintType, printType);
        QCOMPARE(int(m_knife), knife);
        QCOMPARE(m_params.g_nKnifeAngle, 180);
    }

    void multiCutUnknownWorkModeIsKept() {
        m_params.g_nMachineType = 6;
        m_params.g_bPen = true;
        // Byte 9 matches none of the buttons 0 to 5, so no button is checked.
        CSetMultiCutParaDlg dialog(cutterBlock(2, 0, 9), context());
        for (int m = 0; m < 6; ++m) {
            QVERIFY(!dialog.workModeButton(m)->isChecked());
        }
        dialog.accept();
        // OK with no button chosen keeps the unknown byte and leaves g_bPen as it was.
        QCOMPARE(dialog.block().workMode(), std::uint8_t{9});
        QVERIFY(m_params.g_bPen);
    }

    void millingHidesDrawAndCutOnType2() {
        m_params.g_nMachineType = 2;
        m_params.g_bPen = true;
        CSetMillingDlg dialog(context());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(!dialog.drawCheck()->isVisible());
        QVERIFY(!dialog.cutCheck()->isVisible());
        // On type 2, only the draw and cut boxes are hidden; auto work stays visible.
        QVERIFY(dialog.autoWorkCheck()->isVisible());
        dialog.compensation()->cutDown()->setText(QStringLiteral("1.5"));
        dialog.accept();
        // 1.5 mm times 40 gives 60 plot units.
        QCOMPARE(m_params.g_nCutDownRadius, 60);
        // The hidden draw box does not clear g_bPen.
        QVERIFY(m_params.g_bPen);
    }

    void inkjetTestPrintsSendTheFieldValues() {
        CSetPlotDlg dialog(inkjetBlock(3, 0), context());
        // A test print uses the field's current text; no OK is needed first.
        dialog.feedField()->setText(QStringLiteral("-19.5"));
        dialog.feedTestButton()->click();
        QCOMPARE(m_sender.requests.size(), std::size_t{1});
        QCOMPARE(m_sender.requests[0].kind, TestPrintRequest::Kind::Feed);
        QCOMPARE(m_sender.requests[0].feedError, -19.5);
        QVERIFY2(!dialog.feedTestButton()->isEnabled(), "disabled while the print runs");
        // finish() runs the dialog's done callback, which enables the button again.
        m_sender.finish();
        QVERIFY(dialog.feedTestButton()->isEnabled());

        dialog.overlapField(0)->setText(QStringLiteral("33"));
        dialog.headTestButton()->click();
        const TestPrintRequest& heads = m_sender.requests.back();
        QCOMPARE(heads.kind, TestPrintRequest::Kind::Heads);
        QCOMPARE(heads.heads.headCount, 3);
        // Only overlap 0 was edited, to 33; the others keep the block's 11 and 12.
        QCOMPARE(heads.heads.overlap, (std::array<int, 3>{33, 11, 12}));
        QCOMPARE(heads.heads.shift, (std::array<int, 3>{-1, -2, -3}));
        m_sender.finish();

        dialog.lengthYField()->setText(QStringLiteral("1100.5"));
        // 1100.5 is past the 1100 limit, so no request is sent (the count stays 2), one range
        // message is shown, and the button stays enabled.
        dialog.squareTestButton()->click();
        QCOMPARE(m_sender.requests.size(), std::size_t{2});
        QCOMPARE(m_prompt.texts, std::vector<std::string>{"Please enter a number between 900 and 1100."});
        QVERIFY(dialog.squareTestButton()->isEnabled());
    }

    void cutterChartButtonsSendToo() {
        m_params.g_nMachineType = 3;
        CSetPlotCutDlg dialog(cutterBlock(2, 0), context());
        dialog.fields().bidirField()->setText(QStringLiteral("-6"));
        dialog.fields().bidirTestButton()->click();
        QCOMPARE(m_sender.requests.size(), std::size_t{1});
        QCOMPARE(m_sender.requests[0].kind, TestPrintRequest::Kind::Bidir);
        QCOMPARE(m_sender.requests[0].bidirError, -6.0);
        // Nothing in this test sets a print width, yet the request carries 1600.
        QCOMPARE(m_sender.requests[0].printWidth, 1600.0);
        m_sender.finish();
        dialog.fields().headTestButton()->click();
        // The cutter block has two shift errors and one overlap error; the request's three slots
        // are filled with 0 where the block has no value.
        QCOMPARE(m_sender.requests[1].heads.shift, (std::array<int, 3>{4, -5, 0}));
        QCOMPARE(m_sender.requests[1].heads.overlap, (std::array<int, 3>{20, 0, 0}));
    }

private:
    DeviceDialogContext context() {
        // The fourth member is null, so there are no live ink counters unless a test sets its own.
        return DeviceDialogContext{m_params, m_file, m_prompt, nullptr, &m_knife, m_sender.sender()};
    }

    std::unique_ptr<test::TempDir> m_dir;
    std::filesystem::path m_file;
    ParameterSet m_params;
    test::RecordingPrompt m_prompt;
    FakeSender m_sender;
    KnifeKind m_knife = KnifeKind::Vibrating;
};

}  // namespace vantorel

QTEST_MAIN(vantorel::DeviceDialogsTest)
#include "device_dialogs_test.moc"
