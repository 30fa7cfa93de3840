// Guards the rulers: background, tick lengths at the positions of the scale, the pointer mark drawn by
// exclusive-or, and the scale the main window's view hands over.
#include <QFontDatabase>
#include <QTest>
#include <algorithm>

#include "main_window.h"
#include "support/temp_dir.h"
#include "util/user_prompt.h"
#include "view/plot_view.h"
#include "edit/ruler_scale.h"
#include "view/ruler_bar.h"

namespace vantorel {

class RulerBarTest : public QObject {
    Q_OBJECT

    /// The length of the black run at column `x` from the bottom edge up.
    static int TickLength(const QImage& image, int x) {
        int length = 0;
        for (int y = image.height() - 1; y >= 0 && QColor(image.pixel(x, y)) == QColor(Qt::black); --y) {
            ++length;
        }
        return length;
    }

    /// The longest stretch along the ruler whose label band (the part the ticks leave
    /// free) holds ink with no gap of three background pixels: one label's digits, or
    /// labels run together.
    static int LongestInkedRun(const QImage& image, Qt::Orientation orientation) {
        const bool horizontal = orientation == Qt::Horizontal;
        const int length = horizontal ? image.width() : image.height();
        const int band = RulerBar::kThickness - kMajorTick;
        int longest = 0;
        int run = 0;
        int gap = 3;
        for (int along = 0; along < length; ++along) {
            bool inked = false;
            for (int across = 0; across < band && !inked; ++across) {
                const QRgb pixel = horizontal ? image.pixel(along, across) : image.pixel(across, along);
                inked = QColor(pixel) != QColor(128, 192, 192);
            }
            if (inked) {
                run = gap >= 3 ? 1 : run + gap + 1;
                gap = 0;
                longest = std::max(longest, run);
            } else {
                ++gap;
            }
        }
        return longest;
    }

private slots:
    void longLabelsNeverRunIntoEachOther_data() {
        QTest::addColumn<Qt::Orientation>("orientation");
        QTest::addRow("horizontal") << Qt::Horizontal;
        QTest::addRow("vertical") << Qt::Vertical;
    }

    void longLabelsNeverRunIntoEachOther() {
        // A long marker at a small zoom: 40 mm a pixel far out, seven-digit labels
        // about a centimetre apart.
        QFETCH(Qt::Orientation, orientation);
        RulerBar ruler(orientation);
        if (orientation == Qt::Horizontal) {
            ruler.resize(800, RulerBar::kThickness);
        } else {
            ruler.resize(RulerBar::kThickness, 800);
        }
        ruler.setPixelsPerCm(37.8);
        ruler.setScale(1600.0, 4.0e7);
        QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
        font.setPixelSize(10);
        const int widest = QFontMetrics(font).horizontalAdvance(QStringLiteral("-1032000"));
        QVERIFY(ruler.intervals().major / 1600.0 < widest);  // the ticks are closer than a label is long
        QVERIFY2(LongestInkedRun(ruler.grab().toImage(), orientation) <= widest + 1,
                 "two labels ran into each other");
    }

    void ticksSitAtTheirPositions() {
        RulerBar ruler(Qt::Horizontal);
        ruler.resize(600, RulerBar::kThickness);
        ruler.setPixelsPerCm(37.8);
        ruler.setScale(40.0, -4000.0);              // 1 px/mm; the first pixel is at -100 mm
        QCOMPARE(ruler.intervals().major, 1600.0);  // 40 mm
        const QImage image = ruler.grab().toImage();
        const int zero = 100 + RulerBar::kHorizontalShift;
        QCOMPARE(TickLength(image, zero), 8);       // 0 mm: major
        QCOMPARE(TickLength(image, zero + 20), 6);  // 20 mm: medium
        QCOMPARE(TickLength(image, zero + 4), 3);   // 4 mm: minor
        QCOMPARE(TickLength(image, zero + 2), 0);   // between ticks
        QCOMPARE(QColor(image.pixel(zero + 2, 5)), QColor(128, 192, 192));
    }

    void thePointerMarkIsExclusiveOr() {
        RulerBar ruler(Qt::Vertical);
        ruler.resize(RulerBar::kThickness, 400);
        ruler.setPixelsPerCm(37.8);
        ruler.setScale(40.0, 0.0);
        const QImage before = ruler.grab().toImage();
        ruler.setMarker(57);
        const QImage marked = ruler.grab().toImage();
        QCOMPARE(QColor(marked.pixel(3, 57)), QColor(Qt::black));  // background ^ background
        ruler.setMarker(-1);
        QCOMPARE(ruler.grab().toImage(), before);
    }

    void theViewHandsTheRulersItsScale() {
        test::TempProgramFolder home;
        SilentPrompt prompt;
        MainWindow window(GetExeDir(), prompt);
        CPlotData plot;
        CMNPolyline e;
        e.m_nPenNo = 3;
        e.m_ptList = {{0, 0}, {400000, 40000}};
        plot.m_List.push_back(e);
        window.resize(1000, 700);
        window.show();
        window.loadPlotIntoEditor(plot, "x.plt");
        window.plotView()->setZoomAndScroll(2.0, 300, 100);
        QCOMPARE(window.horizontalRuler()->unitsPerPixel(), 20.0);
        QCOMPARE(window.horizontalRuler()->origin(), (300 - 100) * 20.0);
        QCOMPARE(window.verticalRuler()->origin(), window.plotView()->viewGeometry().VerticalRulerOrigin());
    }
};

}  // namespace vantorel

QTEST_MAIN(vantorel::RulerBarTest)
#include "ruler_bar_test.moc"
