// Guards the editing dialogs: pen number, knife radius compensation, cutting order editor and the
// projection window, driven through their widgets without a main window.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <filesystem>

#include "dialogs/cut_order_canvas.h"
#include "dialogs/set_compensate_para_dlg.h"
#include "dialogs/set_cut_path_dlg.h"
#include "dialogs/set_pen_dlg.h"
#include "edit/projection_layout.h"
#include "plot/plot_state.h"
#include "recording_prompt.h"
#include "settings/parameter_set.h"
#include "support/plot_path.h"
#include "support/temp_dir.h"
#include "util/string_table.h"
#include "view/progection_dlg.h"

namespace vantorel {

namespace {

/// Two samples between drawing lines: (pens 3, 4, 5) and (6, 7).
PlotState TwoSamples() {
    PlotState state;
    int x = 0;
    for (int pen : {1, 3, 4, 5, 1, 6, 7}) {
        state.g_CurPlot.m_List.push_back(test::PathOf(pen, {{x, 0}, {x, 4000}}));
        x += 400;
    }
    state.resetSelectionAfterLoad();
    return state;
}

// Collects the pen numbers in list order, so that a reordering can be compared as one vector.
std::vector<int> Pens(const CPlotData& plot) {
    std::vector<int> pens;
    for (const CMNPolyline& e : plot.m_List) {
        pens.push_back(e.m_nPenNo);
    }
    return pens;
}

}  // namespace

class EditDialogsTest : public QObject {
    Q_OBJECT

private slots:
    // Expected texts below are English, so the interface language is fixed here and set back to
    // Chinese at the end.
    void initTestCase() { SetInterfaceLanguage(Language::English); }
    void cleanupTestCase() { SetInterfaceLanguage(Language::Chinese); }

    // Three dialogs share one parameter set and one file, so each block sees what the earlier
    // blocks left behind.
    void penDialogOpensAtTheCallersPenAndSavesTheBoxOnlyWhenChanged() {
        test::TempDir dir;
        const auto file = dir.path() / "VantorelPara.ini";
        ParameterSet params;
        test::RecordingPrompt prompt;
        {
            CSetPenDlg dlg(7, params, file, prompt);
            QCOMPARE(dlg.windowTitle(), QString("Pen NO. setting"));
            // The box offers pens 1 to 9 in order, so index 2 below selects pen 3.
            QCOMPARE(dlg.penList()->count(), 9);
            QCOMPARE(dlg.penList()->currentText(), QString("7"));
            dlg.penList()->setCurrentIndex(2);
            dlg.accept();
            QCOMPARE(dlg.result(), int(QDialog::Accepted));
            QCOMPARE(dlg.pen(), 3);
            // The send-by-pen box was left as loaded, so accepting writes no file.
            QVERIFY2(!std::filesystem::exists(file), "the same box state writes nothing");
        }
        {
            CSetPenDlg dlg(1, params, file, prompt);
            dlg.sendByPenBox()->setChecked(true);
            // Checking the box and then cancelling must leave both the parameters and the file
            // untouched.
            dlg.reject();
            QVERIFY(!params.g_bSendByPenNo);
            QVERIFY(!std::filesystem::exists(file));
        }
        {
            // A caller's pen above the list is clamped to the top entry: 12 opens at 9.
            CSetPenDlg dlg(12, params, file, prompt);
            QCOMPARE(dlg.pen(), 9);
            dlg.sendByPenBox()->setChecked(true);
            // Accepting with the box changed updates the parameters and writes the file, which
            // LoadPara then reads back.
            dlg.accept();
            QVERIFY(params.g_bSendByPenNo);
            ParameterSet saved;
            LoadPara(file, saved);
            QVERIFY(saved.g_bSendByPenNo);
        }
        // No case raises a prompt.
        QVERIFY(prompt.ids.empty());
    }

    // An accepted radius is cut toward zero to an integer (0.5 gives 0, 2.7 gives 2). 3 is the
    // upper bound and is accepted. A refused entry keeps the stored 1 and shows exactly one
    // message.
    void radiusDialogStoresTheTruncatedRadius_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("message");
        QTest::newRow("half becomes 0") << "0.5" << true << 0 << "";
        QTest::newRow("2.7 becomes 2") << "2.7" << true << 2 << "";
        QTest::newRow("3 is the top") << "3" << true << 3 << "";
        QTest::newRow("3.5 refused") << "3.5" << false << 1 << "Please enter a number between 0 and 3.";
        QTest::newRow("text refused") << "abc" << false << 1 << "Please enter a number.";
    }

    void radiusDialogStoresTheTruncatedRadius() {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        QFETCH(int, stored);
        QFETCH(QString, message);
        test::TempDir dir;
        const auto file = dir.path() / "VantorelPara.ini";
        ParameterSet params;
        params.m_dRadius = 1;
        params.m_bClockWise = true;
        test::RecordingPrompt prompt;
        CSetCompensateParaDlg dlg(params, file, prompt);
        QCOMPARE(dlg.radiusField()->text(), QString("1"));
        QVERIFY(dlg.clockwiseRadio()->isChecked());
        QVERIFY(!dlg.autoBox()->isChecked());
        // Radius, direction and auto box are all changed. A refusal must then keep every one of
        // them, not just the radius.
        dlg.radiusField()->setText(text);
        dlg.anticlockwiseRadio()->setChecked(true);
        dlg.autoBox()->setChecked(true);
        dlg.accept();
        QCOMPARE(dlg.result() == QDialog::Accepted, accepted);
        QCOMPARE(params.m_dRadius, stored);
        // Clockwise stays true only when OK is refused; an accept stores the anticlockwise choice.
        QCOMPARE(params.m_bClockWise, !accepted);
        QCOMPARE(params.m_bAutoCom, accepted);
        QCOMPARE(std::filesystem::exists(file), accepted);
        if (accepted) {
            ParameterSet saved;
            LoadPara(file, saved);
            QCOMPARE(saved.m_dRadius, stored);
            QVERIFY(saved.m_bAutoCom);
            QVERIFY(prompt.ids.empty());
        } else {
            QCOMPARE(prompt.texts.size(), std::size_t{1});
            QCOMPARE(QString::fromStdString(prompt.texts[0]), message);
        }
    }

    // Cancel after edits leaves the parameters equal to a default set and writes no file.
    void radiusDialogCancelChangesNothing() {
        test::TempDir dir;
        ParameterSet params;
        test::RecordingPrompt prompt;
        CSetCompensateParaDlg dlg(params, dir.path() / "p.ini", prompt);
        dlg.radiusField()->setText("2");
        dlg.clockwiseRadio()->setChecked(true);
        dlg.reject();
        QCOMPARE(params, ParameterSet{});
        QVERIFY(!std::filesystem::exists(dir.path() / "p.ini"));
    }

    void cutPathDialogListsMovesAndWritesBack() {
        PlotState state = TwoSamples();
        CSetCutPathDlg dlg(state);
        QTableWidget* list = dlg.list();
        // One row per cutting line: the two pen-1 separators are not listed. Rows are named
        // Line<sample>-<position>, so row 3 is the first line of the second sample.
        QCOMPARE(list->rowCount(), 5);
        QCOMPARE(list->item(3, 0)->text(), QString("Cutting Line2-1"));
        QCOMPARE(list->horizontalHeaderItem(0)->text(), QString("Cutting Order"));
        QCOMPARE(dlg.upButton()->toolTip(), QString("Move up"));

        // Row 3 is the first row of its sample, so Move up cannot cross into the first sample: the
        // row and the current mark stay where they are.
        list->setCurrentCell(3, 0);
        dlg.upButton()->click();
        QCOMPARE(list->currentRow(), 3);
        QCOMPARE(list->item(2, 0)->text(), QString("Cutting Line1-3"));  // still in the first sample

        // Row 2 (the pen-5 line) moves up within its sample, and the mark follows it to row 1.
        list->setCurrentCell(2, 0);
        dlg.upButton()->click();
        QCOMPARE(list->currentRow(), 1);
        QCOMPARE(list->item(1, 0)->text(), QString("Cutting Line1-3"));
        dlg.reverseButton()->click();  // the marked line: pen 5
        // Edits stay in the dialog until OK: no undo step and no plot change before accept.
        QCOMPARE(state.g_nUndoCount, 0);

        dlg.accept();
        // Accepting records one undo step and writes the new order: pen 5 now comes before pen 4.
        QCOMPARE(state.g_nUndoCount, 1);
        QCOMPARE(Pens(state.g_CurPlot), (std::vector<int>{1, 3, 5, 4, 1, 6, 7}));
        // The reversed pen-5 line at x 1200 ran from (1200,0) to (1200,4000), so its first point
        // is now (1200,4000).
        QCOMPARE(state.g_CurPlot.m_List[2].m_ptList.front(), (CPoint{1200, 4000}));
        // The line that was current at accept comes back selected in the plot.
        QVERIFY(state.g_CurPlot.m_List[2].m_bSelected);
    }

    // The same clicks must yield the same plot in both languages, so the order does not depend on
    // the translated row texts.
    void cutPathDialogGivesTheSameResultInBothLanguages() {
        std::vector<CPlotData> results;
        for (Language language : {Language::English, Language::Chinese}) {
            SetInterfaceLanguage(language);
            PlotState state = TwoSamples();
            CSetCutPathDlg dlg(state);
            // Row 4 (pen 7) moves up to row 3 and is reversed. Row 2 (pen 5) then tries to move
            // down, but it is the last row of its sample. Expected pens: 1,3,4,5,1,7,6.
            dlg.list()->setCurrentCell(4, 0);
            dlg.upButton()->click();
            dlg.reverseButton()->click();
            dlg.list()->setCurrentCell(2, 0);
            dlg.downButton()->click();  // last row of its sample: only the mark moves
            QCOMPARE(dlg.list()->currentRow(), 3);
            dlg.accept();
            results.push_back(state.g_CurPlot);
        }
        // Put English back for the tests that follow.
        SetInterfaceLanguage(Language::English);
        QCOMPARE(Pens(results[0]), (std::vector<int>{1, 3, 4, 5, 1, 7, 6}));
        QCOMPARE(Pens(results[1]), Pens(results[0]));
        for (std::size_t k = 0; k < results[0].m_List.size(); ++k) {
            QCOMPARE(results[1].m_List[k].m_ptList, results[0].m_List[k].m_ptList);
        }
    }

    // On the canvas, the current row's line is red, a pen-5 line is green, and a pen-3 line is
    // blue when not current.
    void cutPathDialogDrawsTheHighlightedLineRed() {
        PlotState state = TwoSamples();
        CSetCutPathDlg dlg(state);
        dlg.setWindowState(Qt::WindowNoState);
        dlg.resize(900, 600);
        // Row 0 is the pen-3 line at x 400; map turns plot coordinates into canvas pixels.
        dlg.list()->setCurrentCell(0, 0);
        const QImage image = dlg.canvas()->grab().toImage();
        // A one-pixel line lies on the pixel column of its mapped x or the one before.
        auto columnHas = [&image](QPointF p, QColor colour) {
            const int y = static_cast<int>(p.y());
            return image.pixelColor(static_cast<int>(p.x()), y) == colour ||
                   image.pixelColor(static_cast<int>(p.x()) - 1, y) == colour;
        };
        QVERIFY2(columnHas(dlg.canvas()->map(400, 2000), QColor(255, 0, 0)), "the highlighted pen-3 line");
        QVERIFY2(columnHas(dlg.canvas()->map(1200, 2000), QColor(0, 255, 0)), "a pen-5 line");
        // Moving the mark to row 1 repaints the pen-3 line in its normal blue.
        dlg.list()->setCurrentCell(1, 0);
        const QImage after = dlg.canvas()->grab().toImage();
        const QPointF blue = dlg.canvas()->map(400, 2000);
        QVERIFY2(
            after.pixelColor(static_cast<int>(blue.x()), static_cast<int>(blue.y())) == QColor(0, 0, 255) ||
                after.pixelColor(static_cast<int>(blue.x()) - 1, static_cast<int>(blue.y())) ==
                    QColor(0, 0, 255),
            "pen 3 is blue once the mark moved on");
    }

    // With one monitor the window fills it, and with two it goes to the second. With three it
    // falls back to the first.
    void projectionWindowIsPlacedByTheMonitors_data() {
        QTest::addColumn<QList<QRect>>("monitors");
        QTest::addColumn<QRect>("expected");
        const QRect primary(0, 0, 1920, 1080), projector(1920, 0, 1280, 800), third(-1280, 0, 1280, 1024);
        QTest::newRow("one") << QList<QRect>{primary} << primary;
        QTest::newRow("two") << QList<QRect>{primary, projector} << projector;
        QTest::newRow("three") << QList<QRect>{primary, projector, third} << primary;
    }

    void projectionWindowIsPlacedByTheMonitors() {
        QFETCH(QList<QRect>, monitors);
        QFETCH(QRect, expected);
        CPlotData plot;
        // Created with new and closed at the end of the test rather than destroyed on the stack.
        auto* window = new CProgectionDlg(plot, {monitors.begin(), monitors.end()});
        QCOMPARE(window->geometry(), expected);
        window->close();
    }

    void projectionWindowFollowsThePlotAndClosesOnEsc() {
        CPlotData plot;
        // Here 80000 units make 2 m, which is the 40 units per millimetre that ProjectionPoint is
        // given below.
        plot.m_List.push_back(test::PathOf(1, {{0, 40000}, {80000, 40000}}));  // 1 m up, 2 m long
        auto* window = new CProgectionDlg(plot, {QRect(0, 0, 2768, 2082)});
        QPointer<CProgectionDlg> alive(window);
        QSignalSpy closed(window, &CProgectionDlg::closed);
        window->show();
        // The drawing area spans the full monitor width; the height may differ by one pixel.
        const QRect area = window->drawingArea();
        QCOMPARE(area.width(), 2768);
        QVERIFY(std::abs(area.height() - 2082) <= 1);
        // About one pixel per millimetre: the line lies about 1000 rows above the bottom.
        const PointF mapped = ProjectionPoint({20000, 40000}, area.width() - 2, area.height() - 2, 40.0);
        QVERIFY(std::abs(mapped.y - (area.height() - 3 - 1000)) <= 1);
        const QPoint onLine = area.topLeft() + QPoint(1, 1) + QPoint(int(mapped.x), int(mapped.y));
        QCOMPARE(window->grab().toImage().pixelColor(onLine), QColor(0, 0, 0));
        // Selecting the line after construction turns it red on the next repaint. So the window
        // draws from the caller's plot rather than from a copy taken when it was built.
        plot.m_List[0].m_bSelected = 1;
        window->update();
        QCOMPARE(window->grab().toImage().pixelColor(onLine), QColor(255, 0, 0));

        // Esc emits closed once; QTRY polls the event loop until the window object has been
        // deleted.
        QTest::keyClick(window, Qt::Key_Escape);
        QCOMPARE(closed.count(), 1);
        QTRY_VERIFY(alive.isNull());
    }

    // An image element covering the same square as the line, with both sets of four corner points
    // set to the same corners, and an all-white 8x8 picture.
    void projectionPicturesLetWhiteThroughOnlyWithAForegroundColour() {
        CPlotData plot;
        plot.m_List.push_back(test::PathOf(1, {{0, 40000}, {80000, 40000}}));
        CMNPolyline image;
        image.m_nType = kElementImage;
        const std::array<CPoint, 4> corners{CPoint{0, 80000}, CPoint{0, 0}, CPoint{80000, 80000},
                                            CPoint{80000, 0}};
        for (std::size_t k = 0; k < 4; ++k) {
            image.m_Image.m_pt[k] = image.m_Image.m_pt[k + 4] = corners[k];
        }
        auto white = std::make_shared<QImage>(8, 8, QImage::Format_RGB32);
        white->fill(Qt::white);
        image.m_Image.m_pPicture = white;
        plot.m_List.push_back(image);
        auto* window = new CProgectionDlg(plot, {QRect(0, 0, 2768, 2082)});
        window->show();
        const QRect area = window->drawingArea();
        const PointF mapped = ProjectionPoint({20000, 40000}, area.width() - 2, area.height() - 2, 40.0);
        const QPoint onLine = area.topLeft() + QPoint(1, 1) + QPoint(int(mapped.x), int(mapped.y));
        // With no foreground colour, the white picture is painted opaque over the black line.
        QCOMPARE(window->grab().toImage().pixelColor(onLine), QColor(255, 255, 255));  // opaque white on top
        // Once a foreground colour is set, white parts of the picture let the line below show
        // through.
        plot.m_List[1].m_Image.m_crColor1 = 0x000000FF;
        window->update();
        QCOMPARE(window->grab().toImage().pixelColor(onLine), QColor(0, 0, 0));  // the line shows through
        window->close();
    }

    // Pressing at (100,100) and moving to (130,90) with the left button held must shift the window
    // by (30,-10).
    void projectionWindowMovesWithADrag() {
        CPlotData plot;
        auto* window = new CProgectionDlg(plot, {QRect(0, 0, 800, 600)});
        window->show();
        const QPoint start = window->pos();
        QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
        // Built by hand so that the move event carries the held left button.
        QMouseEvent move(QEvent::MouseMove, QPointF(130, 90), window->mapToGlobal(QPointF(130, 90)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window, &move);
        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, QPoint(130, 90));
        QCOMPARE(window->pos(), start + QPoint(30, -10));
        window->close();
    }
};

}  // namespace vantorel

QTEST_MAIN(vantorel::EditDialogsTest)
#include "edit_dialogs_test.moc"
