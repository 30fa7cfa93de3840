#pragma once
// The drawing of the cutting order editor: every sample's lines with an arrowhead at
// the end each is cut towards.

#include <QWidget>

#include "geometry/point.h"

namespace vantorel {

class CutOrder;

/// Draws the samples of `order` white-backed, 20 pixels from the edges, at the zoom
/// that fits the extents: green lines, blue for pen 3, red for the highlighted one.
/// Paints only; GUI thread.
class CutOrderCanvas final : public QWidget {
    Q_OBJECT

public:
    CutOrderCanvas(const CutOrder& order, const CRect& extents, QWidget* parent = nullptr);

    /// Pixels per millimetre for the current size.
    double zoom() const;
    /// A plot point in the canvas's pixels at the current zoom.
    QPointF map(double x, double y) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const CutOrder& m_order;
    CRect m_extents;
};

}  // namespace vantorel
