// Guards the editing commands driven through the main window's actions: Cancel,
// rotate, path, merge, trim, delete, radius offset (command and right click),
// pen number, contours, the bitmap open and the projection window with one, two
// and three monitors; messages answered through the prompt, dialogs without
// blocking.
#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include "app_test_support.h"
#include "commands/command_ids.h"
#include "commands/command_set.h"
#include "commands/edit_commands.h"
#include "commands/load_runner.h"
#include "dialogs/set_compensate_para_dlg.h"
#include "dialogs/set_cut_path_dlg.h"
#include "dialogs/set_pen_dlg.h"
#include "edit/projection_layout.h"
#include "edit/segment_edits.h"
#include "edit/selection.h"
#include "edit/view_mapping.h"
#include "main_window.h"
#include "settings/parameter_set.h"
#include "support/temp_dir.h"
#include "util/string_table.h"
#include "view/plot_view.h"
#include "view/progection_dlg.h"

namespace vantorel {

namespace {

// A closed square of five points whose corner x, y and side are given in millimetres and scaled by
// kUnitsPerMM; the last point repeats the first.
CMNPolyline Square(int pen, int x, int y, int side) {
    const int32_t k = kUnitsPerMM;
    return test::PathOf(pen, {{x * k, y * k},
                              {(x + side) * k, y * k},
                              {(x + side) * k, (y + side) * k},
                              {x * k, (y + side) * k},
                              {x * k, y * k}});
}

// The pen numbers in list order, so a whole plot can be compared in one check.
std::vector<int> Pens(const CPlotData& plot) {
    std::vector<int> pens;
    for (const CMNPolyline& e : plot.m_List) {
        pens.push_back(e.m_nPenNo);
    }
    return pens;
}

}  // namespace

class EditCommandsTest : public QObject {
    Q_OBJECT

    struct Fixture {
        // Builds and shows a main window and routes its edit dialogs, file picker and monitor list
        // to the members below. home and prompt are declared before window, so they exist when it
        // is built and outlive it.
        Fixture() : window(GetExeDir(), prompt) {
            window.resize(900, 600);
            window.show();
            // When no onDialog is set, this hook returns false for every dialog.
            setEditDialogs(window, {[this](QDialog& dialog) { return onDialog ? onDialog(dialog) : false; },
                                    [this](QWidget*, const QString&, const QString& filter) {
                                        // Each filter offered is recorded, and the answer is
                                        // always chosenFile.
                                        filters << filter;
                                        return chosenFile;
                                    },
                                    [this] { return monitors; }});
        }

        /// `elements` open for editing, with `selected` selected in that order.
        void edit(std::vector<CMNPolyline> elements, const std::vector<int>& selected = {}) {
            CPlotData plot;
            plot.m_List = std::move(elements);
            // Loads the plot as a.plt in the temp folder; kEdit must succeed before any selection
            // is made.
            window.loadPlotIntoEditor(std::move(plot), home.path() / "a.plt");
            QVERIFY(window.commands().trigger(cmd::kEdit));
            select(selected);
        }
        void select(const std::vector<int>& selected) {
            PlotState& state = window.plotState();
            for (int k : selected) {
                // Marks and appends the elements in the order given, keeping g_nSelCount in step
                // with g_pSelIndex; merge and pen number depend on that order.
                state.g_CurPlot.m_List[static_cast<std::size_t>(k)].m_bSelected = 1;
                state.g_pSelIndex[static_cast<std::size_t>(state.g_nSelCount++)] = k;
            }
        }
        bool trigger(int id) { return window.commands().trigger(id); }
        CPlotData& plot() { return window.plotState().g_CurPlot; }
        /// The client pixel of plot point p in the view.
        QPoint pixelOf(CPoint p) {
            // Truncated to whole pixels.
            const PixelPoint q = window.plotView()->viewGeometry().PlotToClient(p);
            return {static_cast<int>(q.x), static_cast<int>(q.y)};
        }

        test::TempProgramFolder home;
        test::RecordingPrompt prompt;
        MainWindow window;
        std::function<bool(QDialog&)> onDialog;
        QString chosenFile;
        QStringList filters;
        // One 1024 by 768 monitor unless a test sets others.
        std::vector<QRect> monitors{QRect(0, 0, 1024, 768)};
    };

private slots:
    void init() { SetInterfaceLanguage(Language::English); }
    void cleanup() { SetInterfaceLanguage(Language::Chinese); }

    void mergeJoinsTheTwoSelectedOrReports4101() {
        Fixture f;
        // Element 1 is selected before element 0.
        f.edit({test::PathOf(2, {{0, 0}, {4000, 0}}), test::PathOf(3, {{4000, 0}, {4000, 4000}})}, {1, 0});
        QVERIFY(f.trigger(cmd::kMerge));
        QCOMPARE(f.plot().m_List.size(), 1u);
        // The merged element keeps pen 3, the pen of the first selected element.
        QCOMPARE(f.plot().m_List[0].m_nPenNo, 3);
        QCOMPARE(f.window.plotState().g_nSelCount, 1);
        QVERIFY(f.prompt.messages().empty());

        QVERIFY(f.trigger(cmd::kMerge));  // one selected now
        QCOMPARE(f.prompt.messages(), std::vector<int>{kMsgMergeNeedsTwo});
        QCOMPARE(f.plot().m_List.size(), 1u);

        // Undo restores both elements and both selections.
        QVERIFY(f.trigger(cmd::kUndo));
        QCOMPARE(f.plot().m_List.size(), 2u);
        QCOMPARE(f.window.plotState().g_nSelCount, 2);
    }

    void trimSplitsAtTheNextPress() {
        Fixture f;
        f.edit({test::PathOf(4, {{0, 0}, {20000, 0}, {20000, 10000}})}, {0});
        QVERIFY(f.trigger(cmd::kTrim));
        QVERIFY(f.window.editFlags().m_bTrimMode);
        QCOMPARE(f.plot().m_List.size(), 1u);
        // (20000, 0) is the middle vertex of the path, where the press splits it.
        const QPoint corner = f.pixelOf({20000, 0});
        QVERIFY(f.window.plotView()->viewport()->rect().contains(corner));
        QTest::mousePress(f.window.plotView()->viewport(), Qt::LeftButton, Qt::NoModifier, corner);
        QTest::mouseRelease(f.window.plotView()->viewport(), Qt::LeftButton, Qt::NoModifier, corner);
        // A single press ends trim mode.
        QVERIFY(!f.window.editFlags().m_bTrimMode);
        QCOMPARE(f.plot().m_List.size(), 2u);
        QCOMPARE(f.plot().m_List[0].m_ptList, (PointList{{0, 0}, {20000, 0}}));
        QCOMPARE(f.plot().m_List[1].m_ptList, (PointList{{20000, 0}, {20000, 10000}}));
        QVERIFY(f.prompt.messages().empty());

        f.select({1});  // two selected: refused at the press
        QVERIFY(f.trigger(cmd::kTrim));
        QTest::mousePress(f.window.plotView()->viewport(), Qt::LeftButton, Qt::NoModifier, corner);
        // With more than one element selected, the press is refused with kMsgTrimNeedsOne, nothing
        // is split, and trim mode still ends.
        QCOMPARE(f.prompt.messages(), std::vector<int>{kMsgTrimNeedsOne});
        QCOMPARE(f.plot().m_List.size(), 2u);
        QVERIFY(!f.window.editFlags().m_bTrimMode);
    }

    void deleteRemovesTheSelectedAtOnceAndCancelBringsThemBack() {
        Fixture f;
        f.edit({Square(4, 0, 0, 10), Square(4, 20, 0, 10), Square(4, 40, 0, 10)}, {2, 0});
        // Delete removes the current selection at once, without entering delete mode.
        QVERIFY(f.trigger(cmd::kDeleteSegment));
        QVERIFY(!f.window.editFlags().m_bDeleteMode);
        QCOMPARE(f.plot().m_List.size(), 1u);
        QCOMPARE(f.window.plotState().g_nSelCount, 0);
        QVERIFY(f.trigger(cmd::kUndo));
        QCOMPARE(f.plot().m_List.size(), 3u);
        // Undo restores the elements and their selection: elements 0 and 2, count 2.
        QVERIFY(f.plot().m_List[0].m_bSelected && f.plot().m_List[2].m_bSelected);
        QCOMPARE(f.window.plotState().g_nSelCount, 2);
    }

    void rotateTakesTheSnapshotItTurnsFrom() {
        Fixture f;
        f.edit({Square(4, 0, 0, 10)});
        const int before = f.window.plotState().g_nUndoCount;
        // Triggering rotate adds one undo snapshot before any mouse input, so the rotation can be
        // undone back to where it started.
        QVERIFY(f.trigger(cmd::kRotate));
        QVERIFY(f.window.editFlags().m_bRotateMode);
        QCOMPARE(f.window.plotState().g_nUndoCount, before + 1);
    }

    void penNumberSetsTheChosenPenOnAllSelected() {
        Fixture f;
        f.edit({Square(4, 0, 0, 10), Square(1, 20, 0, 10), Square(3, 40, 0, 10)}, {0, 2});
        int opened = 0;
        f.onDialog = [&opened](QDialog& dialog) {
            auto* pen = qobject_cast<CSetPenDlg*>(&dialog);
            if (!pen) {
                return false;
            }
            ++opened;
            // Only a dialog that opens at pen 3, the pen of the last selected element, gets an
            // answer; otherwise the callback returns false.
            if (pen->pen() != 3) {  // opens at the pen of the last selected
                return false;
            }
            // Index 6 is pen 7; both selected squares get it, element 1 keeps pen 1, and the
            // selection is cleared.
            pen->penList()->setCurrentIndex(6);
            pen->accept();
            return true;
        };
        QVERIFY(f.trigger(cmd::kPenNumber));
        QCOMPARE(opened, 1);
        QCOMPARE(Pens(f.plot()), (std::vector<int>{7, 1, 7}));
        QCOMPARE(f.window.plotState().g_nSelCount, 0);
        QVERIFY(f.trigger(cmd::kPenNumber));  // nothing selected: no dialog
        QCOMPARE(opened, 1);
    }

    void radiusCommandMarksOrChoosesSides() {
        Fixture f;
        f.edit({Square(4, 0, 0, 100), Square(1, 120, 0, 10), Square(5, 40, 40, 10)}, {0, 1});
        f.window.params().m_bClockWise = false;
        QVERIFY(f.trigger(cmd::kRadiusOffset));
        QCOMPARE(f.plot().m_List[0].m_nCompSide, 2);
        QCOMPARE(f.plot().m_List[1].m_nCompSide, 0);
        QCOMPARE(f.plot().m_List[2].m_nCompSide, 0);

        f.window.params().m_bAutoCom = true;
        f.window.params().m_dRadius = 2;
        QVERIFY(f.trigger(cmd::kRadiusOffset));
        QCOMPARE(f.plot().m_List[0].m_nCompSide, 1);  // a counter-clockwise outer square: outward
        QCOMPARE(f.plot().m_List[2].m_nCompSide, 2);  // the square inside it: inward
        QCOMPARE(outerContours(f.window), (std::vector<int>{0, 1}));
        // Undo goes back to side 2 from the first trigger, so each trigger is its own undo step.
        QVERIFY(f.trigger(cmd::kUndo));
        QCOMPARE(f.plot().m_List[0].m_nCompSide, 2);
    }

    void rightClickOpensTheRadiusDialog() {
        Fixture f;
        f.edit({Square(4, 0, 0, 10)});
        f.onDialog = [](QDialog& dialog) {
            auto* radius = qobject_cast<CSetCompensateParaDlg*>(&dialog);
            if (!radius) {
                return false;
            }
            radius->radiusField()->setText("2.7");
            radius->accept();
            return dialog.result() == QDialog::Accepted;
        };
        // A right click in the view opens the radius dialog.
        QTest::mouseClick(f.window.plotView()->viewport(), Qt::RightButton, Qt::NoModifier, QPoint(50, 50));
        // The typed 2.7 ends up as 2, both in memory and in the saved parameter file.
        QCOMPARE(f.window.params().m_dRadius, 2);
        ParameterSet saved;
        LoadPara(f.window.paths().g_strParaFile, saved);
        QCOMPARE(saved.m_dRadius, 2);
    }

    void pathOpensTheCuttingOrderEditorAndOkWritesBack() {
        Fixture f;
        f.edit({test::PathOf(1, {{0, 0}, {400, 0}}), Square(3, 0, 0, 10), Square(4, 20, 0, 10)});
        f.onDialog = [](QDialog& dialog) {
            auto* path = qobject_cast<CSetCutPathDlg*>(&dialog);
            if (!path) {
                return false;
            }
            // OK writes the reordered list back into the plot: pens 1, 3, 4 become 1, 4, 3.
            path->list()->setCurrentCell(1, 0);
            path->upButton()->click();
            path->accept();
            return true;
        };
        QVERIFY(f.trigger(cmd::kCuttingPath));
        QCOMPARE(Pens(f.plot()), (std::vector<int>{1, 4, 3}));
    }

    void contourRecognitionGivesPensAndCanBeUndone() {
        Fixture f;
        f.edit({Square(0, 0, 0, 200), Square(2, 10, 10, 100), Square(3, 35, 35, 50),
                test::PathOf(5, {{0, 0}, {8000, 8000}})});
        QVERIFY(f.trigger(cmd::kContour));
        QCOMPARE(Pens(f.plot()), (std::vector<int>{0, 4, 1, 1}));
        QCOMPARE(outerContours(f.window), std::vector<int>{1});
        // Undo puts all four pens back: 0, 2, 3, 5.
        QVERIFY(f.trigger(cmd::kUndo));
        QCOMPARE(Pens(f.plot()), (std::vector<int>{0, 2, 3, 5}));
    }

    void bitmapOpenTakesOnlyLowerCaseBmp() {
        Fixture f;
        QImage picture(20, 10, QImage::Format_RGB888);
        picture.fill(Qt::black);
        QVERIFY(picture.save(QString::fromStdString((f.home.path() / "pic.bmp").string()), "BMP"));
        QVERIFY(picture.save(QString::fromStdString((f.home.path() / "PICTURE.BMP").string()), "BMP"));
        f.window.params().g_nPaperLength = 1000;
        f.window.params().g_nPaperWidth = 500;

        // Spies on finished to tell whether a background load ever ran.
        QSignalSpy done(&f.window.loadRunner(), &LoadRunner::finished);
        f.chosenFile = QString::fromStdString((f.home.path() / "PICTURE.BMP").string());
        // "PICTURE.BMP" is refused: no load starts, no finished signal is sent, and no file is
        // marked as open.
        QVERIFY(f.trigger(cmd::kOpenBitmap));
        QVERIFY(!f.window.loadRunner().busy());
        QVERIFY(!f.window.editFlags().m_bHaveFile);
        QCOMPARE(done.count(), 0);

        f.chosenFile = QString::fromStdString((f.home.path() / "pic.bmp").string());
        QVERIFY(f.trigger(cmd::kOpenBitmap));
        // The load runs in the background, so the test waits up to 10 s for finished.
        QVERIFY(done.wait(10000));
        QCOMPARE(f.filters.at(0), QString("BMP FILE (*.bmp)"));
        QVERIFY(f.window.editFlags().m_bHaveFile);
        QCOMPARE(f.plot().m_List.size(), 1u);
        QCOMPARE(f.plot().m_List[0].m_nType, kElementImage);
        QCOMPARE(f.plot().m_List[0].m_Image.m_nWidth, 20);
        // For the 20 by 10 picture, 40000 by 20000 equals the 1000 by 500 paper set above times
        // 40.
        QCOMPARE(f.plot().m_List[0].m_Image.placementRect(), (CRect{0, 0, 40000, 20000}));
    }

    void deleteAndCancelKeysReachTheirCommands() {
        Fixture f;
        f.edit({Square(4, 0, 0, 10), Square(4, 20, 0, 10)}, {1});
        // Key presses reach the view only once the window is active.
        f.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        // Delete removes the one selected square, and Ctrl+Z then brings it back.
        QTest::keyClick(f.window.plotView()->viewport(), Qt::Key_Delete);
        QCOMPARE(f.plot().m_List.size(), 1u);
        QTest::keyClick(f.window.plotView()->viewport(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(f.plot().m_List.size(), 2u);
    }

    void rotationThroughTheViewRedrawsTheProjectionAndCancelUndoesIt() {
        Fixture f;
        // A single large monitor, so the projection window is big enough for pixel checks.
        f.monitors = {QRect(0, 0, 2768, 2082)};
        // A 200 mm horizontal bar from (100, 100) mm.
        f.edit({test::PathOf(1, {{4000, 4000}, {12000, 4000}})});
        QVERIFY(f.trigger(cmd::kArrange));
        CProgectionDlg* projection = projectionWindow(f.window);
        const QRect area = projection->drawingArea();
        // Maps a plot point the way the projection draws it, inside a one-pixel border on each
        // side.
        auto pixelOnTable = [&](CPoint p) {
            const PointF q = ProjectionPoint(p, area.width() - 2, area.height() - 2, 40.0);
            return area.topLeft() + QPoint(1, 1) + QPoint(int(q.x), int(q.y));
        };
        // Looks at the 3x3 pixels around p, so a pixel of rounding does not fail the check.
        auto blackNear = [&](QPoint p) {
            const QImage image = projection->grab().toImage();
            for (int dx = -1; dx <= 1; ++dx) {
                for (int dy = -1; dy <= 1; ++dy) {
                    if (image.pixelColor(p + QPoint(dx, dy)) == QColor(0, 0, 0)) {
                        return true;
                    }
                }
            }
            return false;
        };
        const QPoint alongBar = pixelOnTable({10000, 4000});
        // The bar runs to the right from its start, so a point along it is black, and a point
        // above the start stays white until the rotation.
        const QPoint aboveStart = pixelOnTable({4000, 10000});
        QVERIFY(blackNear(alongBar));
        QVERIFY(!blackNear(aboveStart));

        QVERIFY(f.trigger(cmd::kRotate));
        QWidget* viewport = f.window.plotView()->viewport();
        const QPoint pivot = f.pixelOf({4000, 4000});
        // The first click fixes the pivot at the start of the bar.
        QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, pivot);
        const QPointF to = pivot + QPoint(0, -60);  // straight up on the screen: 90 degrees
        // A plain move with no button held is sent directly, so the view tracks the angle between
        // the two clicks.
        QMouseEvent move(QEvent::MouseMove, to, viewport->mapToGlobal(to), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
        QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, pivot + QPoint(0, -60));
        QVERIFY(!f.window.editFlags().m_bRotateMode);
        // The pivot is where the click lands in plot units: within a pixel of (100, 100) mm.
        const CPoint end = f.plot().m_List[0].m_ptList.back();
        // The end, 8000 units right of the pivot at (4000, 4000), turns 90 degrees to 8000 units
        // above it, at (4000, 12000); the 200-unit margin allows for the pivot's pixel rounding.
        QVERIFY2(std::abs(end.x - 4000) < 200 && std::abs(end.y - 12000) < 200,
                 qPrintable(QString("end at %1, %2").arg(end.x).arg(end.y)));
        QVERIFY(!blackNear(alongBar));  // the projection follows at once
        QVERIFY(blackNear(aboveStart));

        QVERIFY(f.trigger(cmd::kUndo));
        // Undo restores the end exactly.
        QCOMPARE(f.plot().m_List[0].m_ptList.back(), (CPoint{12000, 4000}));
        QVERIFY(blackNear(alongBar));
        projection->close();
    }

    void projectionOpensOnTheRightMonitor_data() {
        QTest::addColumn<QList<QRect>>("monitors");
        QTest::addColumn<QRect>("expected");
        const QRect primary(0, 0, 1920, 1080), projector(1920, 0, 1280, 800), third(-1280, 0, 1280, 1024);
        QTest::newRow("one monitor") << QList<QRect>{primary} << primary;
        QTest::newRow("two monitors") << QList<QRect>{primary, projector} << projector;
        // With one monitor the window opens on it, with two on the second, and with three back on
        // the first.
        QTest::newRow("three monitors") << QList<QRect>{primary, projector, third} << primary;
    }

    void projectionOpensOnTheRightMonitor() {
        QFETCH(QList<QRect>, monitors);
        QFETCH(QRect, expected);
        Fixture f;
        f.monitors.assign(monitors.begin(), monitors.end());
        f.edit({Square(4, 0, 0, 10)});
        QVERIFY(f.trigger(cmd::kArrange));
        QPointer<CProgectionDlg> projection = projectionWindow(f.window);
        QVERIFY(projection);
        QCOMPARE(projection->geometry(), expected);
        QVERIFY(f.window.editFlags().m_bArrangeMode);

        // A second trigger brings the open window forward instead of opening another.
        QVERIFY(f.trigger(cmd::kArrange));  // brings the open one forward
        QCOMPARE(projectionWindow(f.window), projection.data());

        QTest::keyClick(projection, Qt::Key_Escape);
        QVERIFY(!f.window.editFlags().m_bArrangeMode);
        // The window may be deleted after Escape rather than at once, so QTRY_VERIFY polls until
        // the QPointer is null.
        QTRY_VERIFY(projection.isNull());
        QVERIFY(projectionWindow(f.window) == nullptr);
    }

    void projectionFollowsAnEdit() {
        Fixture f;
        f.monitors = {QRect(0, 0, 2768, 2082)};
        f.edit({test::PathOf(4, {{0, 40000}, {80000, 40000}})}, {0});
        QVERIFY(f.trigger(cmd::kArrange));
        CProgectionDlg* projection = projectionWindow(f.window);
        const QRect area = projection->drawingArea();
        // A pixel on the drawn line, inside the one-pixel border and counted up from the bottom of
        // the drawing area.
        const QPoint onLine = area.topLeft() + QPoint(1 + 500, 1 + area.height() - 3 - 1000);
        auto colourNear = [&](QColor colour) {
            const QImage image = projection->grab().toImage();
            for (int dy = -1; dy <= 1; ++dy) {
                if (image.pixelColor(onLine + QPoint(0, dy)) == colour) {
                    return true;
                }
            }
            return false;
        };
        // The line is red at first, white once deleted and red again after undo, which shows the
        // projection redraws after each edit.
        QVERIFY(colourNear(QColor(255, 0, 0)));
        QVERIFY(f.trigger(cmd::kDeleteSegment));
        QVERIFY(colourNear(QColor(255, 255, 255)));
        QVERIFY(f.trigger(cmd::kUndo));
        QVERIFY(colourNear(QColor(255, 0, 0)));
        projection->close();
    }
};

}  // namespace vantorel

QTEST_MAIN(vantorel::EditCommandsTest)
#include "edit_commands_test.moc"
