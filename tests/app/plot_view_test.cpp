// Guards the plot view: pen colours at the mapped pixels, the visible-window drawing equal to the whole-area
// drawing, culling, the wheel anchor, and the tools driven by the mouse (never by a repaint).
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <memory>

#include "app_test_support.h"
#include "edit/selection.h"
#include "settings/parameter_set.h"
#include "view/plot_view.h"
#include "view/view_tools.h"

namespace vantorel {

using test::PathOf;

// Each test builds a fresh Fixture, so no state carries from one case to the next.
class PlotViewTest : public QObject {
    Q_OBJECT

    struct Fixture {
        // The plot is moved into the state and its selection reset before the view is built over
        // state, flags and params; one tool is registered per edit mode, and plotEdited runs after
        // show and resize.
        explicit Fixture(CPlotData plot, QSize size = QSize(400, 300)) {
            state.g_CurPlot = std::move(plot);
            state.resetSelectionAfterLoad();
            flags.m_bHaveFile = true;
            view = std::make_unique<PlotView>(state, flags, params);
            view->setTool(EditMode::Select, std::make_unique<SelectTool>());
            view->setTool(EditMode::FrameSelect, std::make_unique<FrameSelectTool>());
            view->setTool(EditMode::Drag, std::make_unique<DragTool>());
            // The 0.1 step is what zoomInIsOneStepWhenChosen sees as 1.0 to 1.1, and what the
            // wheel test adds per 120 units of delta.
            view->setTool(EditMode::ZoomIn, std::make_unique<ZoomTool>(0.1));
            view->setTool(EditMode::Rotate, std::make_unique<RotateTool>());
            view->resize(size);
            view->show();
            view->plotEdited();
        }
        // Converted to RGB32 so that pixel() values compare directly with the qRgb values the
        // tests expect.
        QImage shown() { return view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32); }
        // Maps a plot point through the view's current geometry to a viewport pixel; the fractions
        // are cut off by the int casts.
        QPoint at(CPoint p) const {
            const PixelPoint px = view->viewGeometry().PlotToClient(p);
            return {static_cast<int>(px.x), static_cast<int>(px.y)};
        }
        // Turns edit mode on and picks the mode; without the edit-mode flag the mouse changes
        // nothing, as withoutEditModeTheMouseChangesNothing shows.
        void edit(EditMode mode) {
            flags.m_bEditMode = true;
            flags.SetMode(mode);
            view->commandRan(0);
        }
        PlotState state;
        EditFlags flags;
        ParameterSet params;
        // Declared last, so it is destroyed first, before the state, flags and params it was built
        // over.
        std::unique_ptr<PlotView> view;
    };

    /// Every kind of element and pen the view draws, over about 200 x 150 mm.
    static CPlotData Showcase() {
        // The list order fixes the indices the tests use: 0 frame on pen 0, 1 pen 1, 2 pen 3, 3
        // pen 12, 4 selected, 5 circle, 6 arc, 7 offset square, 8 picture.
        CPlotData plot;
        plot.m_List.push_back(PathOf(0, {{0, 0}, {8000, 0}, {8000, 6000}, {0, 6000}, {0, 0}}));
        plot.m_List.push_back(PathOf(1, {{400, 400}, {7600, 400}, {7600, 5600}}));
        plot.m_List.push_back(PathOf(3, {{800, 1200}, {4000, 1200}}));
        plot.m_List.push_back(PathOf(12, {{800, 2000}, {4000, 2000}}));  // keeps pen 3
        CMNPolyline selected = PathOf(5, {{800, 2800}, {4000, 2800}});
        selected.m_bSelected = 1;
        plot.m_List.push_back(selected);
        CMNPolyline circle;
        circle.m_nType = kElementCircle;
        circle.m_nPenNo = 4;
        circle.m_Arc.m_ptCenter = {6000, 3000};
        circle.m_Arc.m_nRadius = 800;
        plot.m_List.push_back(circle);
        CMNPolyline arc = circle;
        // A part arc: start (6800, 1500) and end (5200, 1500) both lie 800 units from the centre
        // (6000, 1500), the circle's radius.
        arc.m_Arc.m_bWhole = 0;
        arc.m_Arc.m_ptCenter = {6000, 1500};
        arc.m_Arc.m_ptStart = {6800, 1500};
        arc.m_Arc.m_ptEnd = {5200, 1500};
        plot.m_List.push_back(arc);
        CMNPolyline offset =
            PathOf(2, {{1000, 4000}, {3000, 4000}, {3000, 5000}, {1000, 5000}, {1000, 4000}});
        offset.m_nCompSide = 1;
        plot.m_List.push_back(offset);
        plot.m_List.push_back(DiagonalPicture(1, {4400, 5600}, {5600, 4400}));  // white shows through
        return plot;
    }

    /// An 8 x 8 white picture with black ink on its diagonal from the upper left, placed
    /// from `upperLeft` to `lowerRight` on screen; `foreground` is its colour word.
    static CMNPolyline DiagonalPicture(std::uint32_t foreground, CPoint upperLeft, CPoint lowerRight) {
        // Only corners 4 to 7 are set: 5 takes the upper left's x with the lower right's y, and 6
        // the lower right's x with the upper left's y.
        CMNPolyline image;
        image.m_nType = kElementImage;
        auto picture = std::make_shared<QImage>(8, 8, QImage::Format_RGB32);
        picture->fill(Qt::white);
        for (int i = 0; i < 8; ++i) {
            picture->setPixel(i, i, qRgb(0, 0, 0));
        }
        image.m_Image.m_pPicture = picture;
        image.m_Image.m_crColor1 = foreground;
        image.m_Image.m_pt[4] = upperLeft;
        image.m_Image.m_pt[5] = {upperLeft.x, lowerRight.y};
        image.m_Image.m_pt[6] = {lowerRight.x, upperLeft.y};
        image.m_Image.m_pt[7] = lowerRight;
        return image;
    }

    /// Where two images of the same size first differ, for the failure message.
    static QString FirstDifference(const QImage& a, const QImage& b) {
        // Expects two images of the same size; counts every differing pixel and keeps the first in
        // row order, with both values in hex.
        int count = 0;
        QString first;
        for (int y = 0; y < a.height(); ++y) {
            for (int x = 0; x < a.width(); ++x) {
                if (a.pixel(x, y) != b.pixel(x, y)) {
                    if (count++ == 0) {
                        first = QStringLiteral("(%1,%2) %3 vs %4")
                                    .arg(x)
                                    .arg(y)
                                    .arg(a.pixel(x, y), 0, 16)
                                    .arg(b.pixel(x, y), 0, 16);
                    }
                }
            }
        }
        return QStringLiteral("%1 pixels differ, first at %2").arg(count).arg(first);
    }

private slots:
    // element is an index into Showcase's list; the colour is the one expected at the middle of
    // its first segment.
    void pensAtTheMappedPixels_data() {
        QTest::addColumn<int>("element");
        QTest::addColumn<QRgb>("colour");
        QTest::newRow("pen 0 frame grey") << 0 << qRgb(128, 128, 128);
        QTest::newRow("pen 3 blue") << 2 << qRgb(0, 0, 255);
        QTest::newRow("pen 12 keeps pen 3") << 3 << qRgb(0, 0, 255);
        QTest::newRow("selected red") << 4 << qRgb(255, 0, 0);
    }

    void pensAtTheMappedPixels() {
        QFETCH(int, element);
        QFETCH(QRgb, colour);
        // For element 2 the first segment runs from (800, 1200) to (4000, 1200), so the middle is
        // (2400, 1200).
        Fixture f(Showcase(), QSize(700, 560));
        f.view->setZoomAndScroll(2.0, 60, 30);
        const CMNPolyline& e = f.state.g_CurPlot.m_List[static_cast<std::size_t>(element)];
        const CPoint mid{(e.m_ptList[0].x + e.m_ptList[1].x) / 2, (e.m_ptList[0].y + e.m_ptList[1].y) / 2};
        const QImage image = f.shown();
        const QPoint p = f.at(mid);
        QVERIFY(image.rect().contains(p));
        QCOMPARE(QColor(image.pixel(p)), QColor(colour));
        // One pixel off the line is white paper.
        QCOMPARE(QColor(image.pixel(p + QPoint(0, 3))), QColor(Qt::white));
    }

    void picturesShowTheirInkAndLetWhiteThrough_data() {
        QTest::addColumn<uint>("foreground");
        QTest::addColumn<QRgb>("besideTheInk");
        QTest::newRow("colour word set: white is transparent") << 1u << qRgb(0, 0, 255);
        QTest::newRow("colour word 0: opaque") << 0u << qRgb(255, 255, 255);
    }

    void picturesShowTheirInkAndLetWhiteThrough() {
        QFETCH(uint, foreground);
        QFETCH(QRgb, besideTheInk);
        CPlotData plot;
        // A pen-3 line runs under the picture at y 4700, so a transparent picture pixel shows blue
        // there.
        plot.m_List.push_back(PathOf(3, {{0, 4700}, {8000, 4700}}));  // under the picture
        // Upper left on screen at (4000, 5600): the larger y is the top of the screen.
        plot.m_List.push_back(DiagonalPicture(foreground, {4000, 5600}, {5600, 4000}));
        Fixture f(std::move(plot));
        f.view->setZoomAndScroll(4.0, 300, 0);
        const QImage shown = f.shown();
        // Each picture pixel covers 200 units = 20 px; pixel (1, 1) is ink, (5, 4) is white.
        const QPoint ink = f.at({4000 + 300, 5600 - 300});
        QCOMPARE(QColor(shown.pixel(ink)), QColor(Qt::black));
        // x 5100 is the middle of column 5 (4000 + 1000 to 4000 + 1200), and y 4700 is 900 below
        // the top, in row 4; (5, 4) is off the diagonal, so white is blue when transparent and
        // white when opaque.
        const QPoint line = f.at({4000 + 5 * 200 + 100, 4700});
        QCOMPARE(QColor(shown.pixel(line)), QColor(besideTheInk));
    }

    // The window rectangle is in scroll-area pixels; some rows reach past the area's end on
    // purpose.
    void visibleWindowEqualsTheWholeArea_data() {
        QTest::addColumn<double>("zoom");
        QTest::addColumn<bool>("showOrder");
        QTest::addColumn<int>("lineType");
        QTest::addColumn<QRect>("window");
        QTest::newRow("zoom 2, middle") << 2.0 << false << 0 << QRect(137, 91, 160, 120);
        QTest::newRow("zoom 2, dashed pen 1, edge") << 2.0 << false << 1 << QRect(0, 0, 233, 140);
        QTest::newRow("zoom 0.3, one-pixel steps") << 0.3 << false << 0 << QRect(113, 107, 41, 29);
        QTest::newRow("zoom 5, dash-dot, off-centre") << 5.0 << false << 3 << QRect(733, 419, 211, 163);
        QTest::newRow("zoom 3.3, order numbers") << 3.3 << true << 0 << QRect(301, 207, 250, 190);
        QTest::newRow("zoom 1, dotted, window past the end")
            << 1.0 << false << 2 << QRect(250, 150, 300, 300);
    }

    // Renders the whole scroll area and one window of it; where they overlap the pixels must
    // match, the rest of the window must be white paper, and the window must not be all paper.
    void visibleWindowEqualsTheWholeArea() {
        QFETCH(double, zoom);
        QFETCH(bool, showOrder);
        QFETCH(int, lineType);
        QFETCH(QRect, window);
        Fixture f(Showcase());
        f.params.g_nLineType = lineType;
        f.params.m_dRadius = 2;
        f.view->setShowOrder(showOrder);
        f.view->setZoomAndScroll(zoom, 0, 0);
        // The whole area is rendered from its top-left corner at its full size, so its pixels
        // share the window rectangles' coordinates.
        const PixelSize area = ScrollAreaSize(GetPlotRect(f.state.g_CurPlot), f.view->viewGeometry(), true);
        const QImage whole =
            f.view->renderWindow(QRect(0, 0, static_cast<int>(area.width), static_cast<int>(area.height)));
        const QImage part = f.view->renderWindow(window);
        // Where the window reaches past the scroll area the view shows paper.
        const QRect inside = window.intersected(whole.rect());
        // inside is in whole-area coordinates; moving it by the window's top-left gives the same
        // pixels inside part, so for a window at (137, 91) the whole's pixel (137, 91) is part's
        // (0, 0).
        const QImage inPart = part.copy(inside.translated(-window.topLeft()));
        const QImage inWhole = whole.copy(inside);
        QVERIFY2(inPart == inWhole, qPrintable(FirstDifference(inPart, inWhole)));
        // Whitening the overlap leaves only the pixels past the scroll area, which must equal an
        // all-white image.
        QImage beyond = part.copy();
        {
            QPainter p(&beyond);
            p.fillRect(inside.translated(-window.topLeft()), Qt::white);
        }
        QImage blank(part.size(), part.format());
        blank.fill(Qt::white);
        QVERIFY2(beyond == blank, qPrintable(FirstDifference(beyond, blank)));
        // The window shows some of the plot (not only paper).
        QImage paper(part.size(), part.format());
        paper.fill(Qt::white);
        QVERIFY(part != paper);
    }

    /// The bounding box of the black pixels (the order numbers' background) near `at`.
    static QRect BlackAround(const QImage& image, QPoint at, int reach) {
        QRect box;
        for (int y = std::max(0, at.y() - reach); y < std::min(image.height(), at.y() + reach); ++y) {
            for (int x = std::max(0, at.x() - reach); x < std::min(image.width(), at.x() + reach); ++x) {
                if (QColor(image.pixel(x, y)) == QColor(Qt::black)) {
                    box |= QRect(x, y, 1, 1);
                }
            }
        }
        return box;
    }

    // The wide element spans 4000 x 400 units and the tall one 400 x 4000; each label's black box
    // must be longer along its element's long side.
    void orderNumbersOfTallElementsAreTurned() {
        CPlotData plot;
        for (int i = 0; i < 10; ++i) {
            plot.m_List.push_back(PathOf(3, {{i * 400, 0}, {i * 400 + 100, 100}}));
        }
        plot.m_List.push_back(PathOf(3, {{800, 2000}, {4800, 2400}}));  // wide: number 11
        plot.m_List.push_back(PathOf(3, {{6000, 600}, {6400, 4600}}));  // tall: number 12
        Fixture f(std::move(plot), QSize(700, 500));
        f.view->setShowOrder(true);
        f.view->setZoomAndScroll(3.0, 0, 0);
        QCOMPARE(f.state.g_CurPlot.m_List[11].m_nSerialNo, 11);
        const QImage image = f.shown();
        // A reach of 60 px around each element's first point takes in that element's label.
        const QRect wide = BlackAround(image, f.at({800, 2000}), 60);
        const QRect tall = BlackAround(image, f.at({6000, 600}), 60);
        QVERIFY(!wide.isEmpty() && !tall.isEmpty());
        QVERIFY2(wide.width() > wide.height(),
                 qPrintable(QStringLiteral("%1x%2").arg(wide.width()).arg(wide.height())));
        QVERIFY2(tall.height() > tall.width(),
                 qPrintable(QStringLiteral("%1x%2").arg(tall.width()).arg(tall.height())));
        // The turned label reads downwards from the first point, to its left.
        QVERIFY(tall.top() >= f.at({6000, 600}).y() - 1);
        QVERIFY(tall.right() <= f.at({6000, 600}).x() + 1);
    }

    // 2000 elements 400 units apart; at zoom 10 a pixel is 4 units (the drag test gives 20 units
    // per pixel at zoom 2), so 400 px cover about 1600 units, about four elements.
    void onlyElementsNearTheWindowAreDrawn() {
        CPlotData plot;
        for (int i = 0; i < 2000; ++i) {
            plot.m_List.push_back(PathOf(3, {{i * 400, 0}, {i * 400 + 300, 4000}}));
        }
        Fixture f(std::move(plot));
        f.view->setZoomAndScroll(10.0, 50000, 0);  // about 40 mm of 20 m
        // The grab forces a paint, so lastDrawnCount reflects this window and not an earlier one.
        f.shown();
        QVERIFY(f.view->lastDrawnCount() > 0);
        QVERIFY2(f.view->lastDrawnCount() < 20, qPrintable(QString::number(f.view->lastDrawnCount())));
    }

    // 120 units of delta is one notch; negative values zoom out.
    void wheelKeepsThePointUnderThePointer_data() {
        QTest::addColumn<double>("zoom");
        QTest::addColumn<int>("delta");
        QTest::addColumn<QPoint>("pointer");
        QTest::newRow("forward") << 2.0 << 120 << QPoint(210, 130);
        QTest::newRow("backward") << 3.0 << -120 << QPoint(77, 250);
        QTest::newRow("two notches") << 1.5 << 240 << QPoint(300, 40);
    }

    void wheelKeepsThePointUnderThePointer() {
        QFETCH(double, zoom);
        QFETCH(int, delta);
        QFETCH(QPoint, pointer);
        Fixture f(Showcase());
        f.view->setZoomAndScroll(zoom, 150, 120);
        const CPoint under = f.view->viewGeometry().ClientToPlot(pointer.x(), pointer.y());
        QWheelEvent wheel(QPointF(pointer), f.view->viewport()->mapToGlobal(QPointF(pointer)), QPoint(),
                          QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(f.view->viewport(), &wheel);
        // One notch changes the zoom by 0.1: 3.0 with -120 gives 2.9, and 1.5 with 240 gives 1.7.
        QCOMPARE(f.view->viewGeometry().g_dZoomX, zoom + delta * 0.1 / 120);
        const QPoint after = f.at(under);
        // The plot point taken under the pointer before the wheel must map back to within 2 px of
        // it, measured as a Manhattan distance.
        QVERIFY2((after - pointer).manhattanLength() <= 2,
                 qPrintable(QStringLiteral("%1,%2").arg(after.x()).arg(after.y())));
        // The scroll bar must follow the geometry's new horizontal scroll.
        QCOMPARE(f.view->horizontalScrollBar()->value(), static_cast<int>(f.view->viewGeometry().scrollX));
    }

    // The click at y 1210 is 10 units off element 2's line at y 1200 and selects it alone; the
    // frame from (600, 2200) to (4200, 1900) holds only element 3, at y 2000, and adds it as the
    // second entry.
    void aClickSelectsAndAFrameAdds() {
        Fixture f(Showcase());
        f.view->setZoomAndScroll(2.0, 0, 0);
        f.edit(EditMode::Select);
        QTest::mouseClick(f.view->viewport(), Qt::LeftButton, {}, f.at({2000, 1210}));
        QCOMPARE(f.state.g_nSelCount, 1);
        QCOMPARE(f.state.g_pSelIndex[0], 2);
        QVERIFY(f.state.g_CurPlot.m_List[2].m_bSelected);

        f.edit(EditMode::FrameSelect);
        QTest::mousePress(f.view->viewport(), Qt::LeftButton, {}, f.at({600, 2200}));
        // Sent directly with the left button held, so the frame tool sees a drag between press and
        // release.
        QMouseEvent move(QEvent::MouseMove, QPointF(f.at({4200, 1900})), QPointF(), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(f.view->viewport(), &move);
        QTest::mouseRelease(f.view->viewport(), Qt::LeftButton, {}, f.at({4200, 1900}));
        QCOMPARE(f.state.g_nSelCount, 2);
        QCOMPARE(f.state.g_pSelIndex[1], 3);
        // The mode stays FrameSelect after the release.
        QCOMPARE(f.flags.ActiveMode(), EditMode::FrameSelect);
    }

    // The mode is set but the edit-mode flag stays off, so the click neither selects nor records
    // an undo step.
    void withoutEditModeTheMouseChangesNothing() {
        Fixture f(Showcase());
        f.view->setZoomAndScroll(2.0, 0, 0);
        f.flags.SetMode(EditMode::Select);
        QTest::mouseClick(f.view->viewport(), Qt::LeftButton, {}, f.at({2000, 1210}));
        QCOMPARE(f.state.g_nSelCount, 0);
        QCOMPARE(f.state.g_nUndoCount, 0);
    }

    // A pending click is set up by hand, then the view is grabbed and repainted; neither paint may
    // select anything or add an undo step.
    void aRepaintNeverRunsAPendingAction() {
        Fixture f(Showcase());
        f.edit(EditMode::Select);
        f.view->pointer().clickPending = true;
        f.view->pointer().up = f.at({2000, 1210});
        f.shown();
        f.view->repaint();
        QCOMPARE(f.state.g_nUndoCount, 0);
        QCOMPARE(f.state.g_nSelCount, 0);
    }

    // The drag runs 10 px right and 5 px up from a point on element 2, starting from (800, 1200).
    void dragMovesThePlotByTheMappedDistance() {
        Fixture f(Showcase());
        f.view->setZoomAndScroll(2.0, 0, 0);
        f.edit(EditMode::Drag);
        const QPoint from = f.at({2000, 1200});
        QTest::mousePress(f.view->viewport(), Qt::LeftButton, {}, from);
        QMouseEvent move(QEvent::MouseMove, QPointF(from + QPoint(10, -5)), QPointF(), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(f.view->viewport(), &move);
        QTest::mouseRelease(f.view->viewport(), Qt::LeftButton, {}, from + QPoint(10, -5));
        // 10 px right = 200 units, 5 px up = 100 units; the pen-0 frame stays.
        QCOMPARE(f.state.g_CurPlot.m_List[2].m_ptList[0], (CPoint{1000, 1300}));
        QCOMPARE(f.state.g_CurPlot.m_List[0].m_ptList[1], (CPoint{8000, 0}));
    }

    // No signal while not editing; in edit mode one right click gives one signal.
    void theRightButtonAsksForTheRadiusDialogOnlyWhileEditing() {
        Fixture f(Showcase());
        QSignalSpy asked(f.view.get(), &PlotView::compensationRequested);
        QTest::mouseClick(f.view->viewport(), Qt::RightButton, {}, QPoint(50, 50));
        QCOMPARE(asked.count(), 0);
        f.edit(EditMode::Select);
        QTest::mouseClick(f.view->viewport(), Qt::RightButton, {}, QPoint(50, 50));
        QCOMPARE(asked.count(), 1);
        QCOMPARE(f.state.g_nUndoCount, 0);  // nothing else happens
    }

    // After the mode command and commandRan with the same id, the zoom takes one 0.1 step, the
    // horizontal scroll becomes 0 and no mode stays active.
    void zoomInIsOneStepWhenChosen() {
        Fixture f(Showcase());
        f.view->setZoomAndScroll(1.0, 40, 40);
        f.flags.m_bEditMode = true;
        ApplyModeCommand(f.flags, 32863);
        f.view->commandRan(32863);
        QCOMPARE(f.view->viewGeometry().g_dZoomX, 1.1);
        QCOMPARE(f.view->viewGeometry().scrollX, 0);
        QCOMPARE(f.flags.ActiveMode(), EditMode::None);
    }

    // The first click sets the pivot, a move turns element 0 about it, and a second click ends the
    // rotation.
    void rotationFollowsTheMouseAfterThePivotClick() {
        CPlotData plot;
        plot.m_List.push_back(PathOf(3, {{4000, 4000}, {4000, 6000}}));
        plot.m_List.push_back(PathOf(3, {{8000, 8000}, {8001, 8001}}));
        Fixture f(std::move(plot));
        f.view->setZoomAndScroll(1.0, 0, 0);
        f.flags.m_bEditMode = true;
        SaveUndoSnapshot(f.state);  // what the rotate command does when it arms the mode
        f.flags.SetMode(EditMode::Rotate);
        f.view->commandRan(32866);
        const QPoint pivot = f.at({4000, 4000});
        QTest::mouseClick(f.view->viewport(), Qt::LeftButton, {}, pivot);
        auto* tool = static_cast<RotateTool*>(f.view->tool(EditMode::Rotate));
        QCOMPARE(tool->clickCount(), 1);
        // Straight right of the click: no turn; straight down: a quarter turn clockwise.
        // Sent directly: on a real X server QTest::mouseMove moves the cursor and the
        // move arrives later.
        QMouseEvent move(QEvent::MouseMove, QPointF(pivot + QPoint(0, 40)), QPointF(), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(f.view->viewport(), &move);
        // The end (4000, 6000) is 2000 units above the pivot; a quarter turn clockwise brings it
        // to (6000, 4000), and 40 units of slack are allowed.
        const CPoint end = f.state.g_CurPlot.m_List[0].m_ptList[1];
        QVERIFY2(std::abs(end.x - 6000) <= 40 && std::abs(end.y - 4000) <= 40,
                 qPrintable(QStringLiteral("%1,%2").arg(end.x).arg(end.y)));
        QTest::mouseClick(f.view->viewport(), Qt::LeftButton, {}, pivot + QPoint(0, 40));
        // The second click resets the count to 0 and turns the rotate flag off.
        QCOMPARE(tool->clickCount(), 0);
        QVERIFY(!f.flags.m_bRotateMode);
    }
};

}  // namespace vantorel

// QTEST_MAIN creates the application object the widgets need and runs each private slot, once per
// data row where there is one.
QTEST_MAIN(vantorel::PlotViewTest)
#include "plot_view_test.moc"
