#pragma once
// A ruler beside the plot view, in millimetres from plot position 0.

#include <QImage>
#include <QWidget>

#include "edit/ruler_scale.h"

namespace vantorel {

/// `CRulerBar`: 20 pixels thick, ticks towards the view, labels at the major ticks,
/// and a mark at the pointer drawn with exclusive-or. Painted off-screen and copied in
/// one step. GUI thread.
class RulerBar final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kThickness = 20;
    /// The horizontal ruler also spans the vertical one: its ticks are drawn this many
    /// pixels to the right of their position.
    static constexpr int kHorizontalShift = 20;

    RulerBar(Qt::Orientation orientation, QWidget* parent = nullptr);

    /// Plot units per pixel and the plot position of the first pixel; repaints when
    /// either changed. `pixelsPerCm` is the screen's (0: asked from the screen).
    void setScale(double unitsPerPixel, double origin);
    /// The pointer's client position along the ruler's axis; -1 hides the mark.
    void setMarker(int pixel);

    const RulerIntervals& intervals() const { return m_intervals; }
    double unitsPerPixel() const { return m_unitsPerPixel; }
    double origin() const { return m_origin; }
    /// Sets the screen resolution used for the intervals (tests; 0 = the screen's).
    void setPixelsPerCm(double pixelsPerCm);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double pixelsPerCm() const;
    void paintRuler(QImage& image) const;

    Qt::Orientation m_orientation;
    double m_unitsPerPixel = 40.0;
    double m_origin = 0.0;
    double m_pixelsPerCm = 0.0;
    int m_marker = -1;
    RulerIntervals m_intervals;
};

}  // namespace vantorel
