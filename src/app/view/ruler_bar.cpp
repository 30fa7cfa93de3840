/*
 * Draws one ruler strip along the plot view. setScale and setPixelsPerCm keep the tick intervals
 * from ComputeRulerIntervals in step with the zoom and the screen's resolution. Each paint renders
 * the whole strip afresh into an image with paintRuler and copies it to the widget: the
 * background, ticks from RulerTicks, thinned-out labels, the unit text at the horizontal ruler's
 * end, and the pointer mark.
 */
#include "view/ruler_bar.h"

#include <QFontDatabase>
#include <QPainter>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <limits>

#include "util/string_table.h"

namespace vantorel {
namespace {

const QColor kBackground(128, 192, 192);
constexpr int kLabelGap = 4;  // pixels between two labels

}  // namespace

RulerBar::RulerBar(Qt::Orientation orientation, QWidget* parent)
    : QWidget(parent), m_orientation(orientation) {
    if (orientation == Qt::Horizontal) {
        setFixedHeight(kThickness);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    } else {
        setFixedWidth(kThickness);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    }
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Intervals exist from construction, at the default scale, before any setScale.
    m_intervals = ComputeRulerIntervals(m_unitsPerPixel, pixelsPerCm());
}

QSize RulerBar::sizeHint() const {
    return m_orientation == Qt::Horizontal ? QSize(200, kThickness) : QSize(kThickness, 200);
}

double RulerBar::pixelsPerCm() const {
    if (m_pixelsPerCm > 0) {
        return m_pixelsPerCm;
    }
    const QScreen* s = screen();
    if (s != nullptr && s->physicalSize().width() > 0) {
        // This is screen pixels over physical millimetres, times 10: 1920 pixels over 480 mm give
        // 40 pixels per cm. Without a physical size, 96 pixels per inch (about 37.8 per cm) are
        // assumed.
        return s->geometry().width() / s->physicalSize().width() * 10.0;
    }
    return 96.0 / 2.54;
}

void RulerBar::setPixelsPerCm(double pixelsPerCm) {
    m_pixelsPerCm = pixelsPerCm;
    m_intervals = ComputeRulerIntervals(m_unitsPerPixel, this->pixelsPerCm());
    update();
}

void RulerBar::setScale(double unitsPerPixel, double origin) {
    // Unchanged values skip the repaint. Intervals depend only on the scale, so a scroll that only
    // moves the origin does not recompute them.
    if (unitsPerPixel == m_unitsPerPixel && origin == m_origin) {
        return;
    }
    if (unitsPerPixel != m_unitsPerPixel) {
        m_unitsPerPixel = unitsPerPixel;
        m_intervals = ComputeRulerIntervals(m_unitsPerPixel, pixelsPerCm());
    }
    m_origin = origin;
    update();
}

void RulerBar::setMarker(int pixel) {
    if (pixel == m_marker) {
        return;
    }
    m_marker = pixel;
    update();
}

void RulerBar::paintRuler(QImage& image) const {
    image.fill(kBackground);
    QPainter p(&image);
    p.setPen(Qt::black);
    QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    font.setPixelSize(10);
    p.setFont(font);
    const bool horizontal = m_orientation == Qt::Horizontal;
    const int length = horizontal ? image.width() : image.height();
    const int shift = horizontal ? kHorizontalShift : 0;
    // This is the plot position of the last pixel. The horizontal ruler's first kHorizontalShift
    // pixels lie over the vertical ruler and carry no scale.
    const double last = m_origin + (length - shift) * m_unitsPerPixel;
    const QString mm = QString::fromStdString(LoadText(5105));
    const int mmWidth = p.fontMetrics().horizontalAdvance(mm);
    // Long numbers at a small zoom: only every `every`-th major tick is labelled, so that
    // the widest label in view fits between two, and a label that would still run into
    // the one before it is left out (its tick stays).
    const auto labelAt = [horizontal](double position) {
        const double mm = position / 40.0;
        return QString::number(std::llround(horizontal ? mm : -mm));
    };
    const int widest = std::max(p.fontMetrics().horizontalAdvance(labelAt(m_origin)),
                                p.fontMetrics().horizontalAdvance(labelAt(last)));
    const double majorPixels = m_intervals.major / m_unitsPerPixel;
    // With major ticks 30 pixels apart and a widest label of 50, (50 + 4) / 30 rounds up to 2, so
    // every second major tick is labelled. A zero spacing labels every major tick.
    const long long every =
        majorPixels > 0.0 ? std::max(1LL, static_cast<long long>(std::ceil((widest + kLabelGap) / majorPixels))) : 1;
    int labelEnd = std::numeric_limits<int>::min();
    for (const RulerTick& tick : RulerTicks(m_origin, last, m_intervals, !horizontal)) {
        const int at = static_cast<int>(std::lround((tick.position - m_origin) / m_unitsPerPixel)) + shift;
        if (horizontal) {
            p.drawLine(at, kThickness - tick.length, at, kThickness - 1);
        } else {
            p.drawLine(kThickness - tick.length, at, kThickness - 1, at);
        }
        // Labels are chosen by the tick's index in major intervals, so the same positions stay
        // labelled while scrolling.
        if (!tick.labelMM || std::llround(tick.position / m_intervals.major) % every != 0) {
            continue;
        }
        const QString label = QString::number(*tick.labelMM);
        const int width = p.fontMetrics().horizontalAdvance(label);
        if (horizontal) {
            if (at < labelEnd + kLabelGap) {
                continue;
            }
            // A label is drawn only if it ends before the unit text; labelEnd advances only when a
            // label is drawn.
            if (at + width < length - mmWidth - 1) {
                p.drawText(QRect(at, 1, width, kThickness - 1), Qt::AlignLeft | Qt::AlignTop, label);
                labelEnd = at + width;
            }
        } else {
            // Rotated text runs upwards from at + 8 and covers at + 8 − width to at + 8, so its
            // top is checked against the previous label's lower end.
            if (at + 8 - width < labelEnd + kLabelGap) {
                continue;
            }
            labelEnd = at + 8;
            p.save();
            p.translate(1, at + 8);
            p.rotate(-90);
            p.drawText(QPoint(0, p.fontMetrics().ascent()), label);  // runs upwards from there
            p.restore();
        }
    }
    if (horizontal) {
        p.drawText(QRect(length - mmWidth - 1, 1, mmWidth, kThickness - 1), Qt::AlignLeft | Qt::AlignTop, mm);
    }
    if (m_marker >= 0) {
        // Black exclusive-or the background: drawing the mark twice removes it.
        p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        // Under XOR, the background beneath the line turns black and black ticks turn the
        // background colour.
        p.setPen(kBackground);  // black ^ background
        const int at = m_marker + shift;
        if (horizontal) {
            p.drawLine(at, 0, at, kThickness - 1);
        } else {
            p.drawLine(0, at, kThickness - 1, at);
        }
    }
}

void RulerBar::paintEvent(QPaintEvent* /*event*/) {
    // A fresh image is made on each paint, so the mark is always drawn exactly once on a clean
    // strip.
    QImage image(size(), QImage::Format_RGB32);
    paintRuler(image);
    QPainter(this).drawImage(0, 0, image);
}

}  // namespace vantorel
