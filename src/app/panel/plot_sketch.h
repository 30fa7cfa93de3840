#pragma once
// A plot drawn small, scaled to fit an area with a 10 mm margin, as the file panel's
// preview and the preview dialog show it.

#include <QColor>
#include <QPen>
#include <QSize>
#include <array>

#include "geometry/point.h"
#include "plot/plot_data.h"

class QPainter;

namespace vantorel {

/// Plot units of margin on every side of a sketch (10 mm).
inline constexpr int kSketchMargin = 400;

/// The mapping of a sketch: pixels per millimetre and the plot's rectangle.
/// x' = zoom·(400 + x)/scale, y' = zoom·(400 + (bottom − y))/scale, scale being the
/// plot's units per millimetre (the plot's y grows upwards on the screen).
struct SketchMapping {
    double zoom = 0.0;  ///< pixels per millimetre
    double unitsPerMM = 40.0;
    CRect rect;  ///< the plot's bounding rectangle, plot units

    /// The zoom that fits `rect` plus the margin into `area`: the smaller of
    /// width ÷ ((right + 800)/40) and height ÷ ((bottom + 800)/40). 0 for an
    /// empty area.
    static SketchMapping Fit(const CRect& rect, QSize area, double unitsPerMM = 40.0);
    QPointF map(CPoint p) const;
    /// The x' of a position in millimetres from the plot's x = 0.
    double mapMM(double mm) const;
};

/// The pen of each pen number 0..9; numbers 10 and above keep the pen of the
/// element before (the first such element gets `initial`).
struct SketchPens {
    std::array<QPen, 10> byPenNo;
    QPen initial;

    /// The file panel's pens: 0 black (dashed when `lineType` is not 0), 1 green,
    /// 2 blue, 3 red, 4 olive, 5 magenta, 6 light grey, 7 dark green, 8 cyan, 9 yellow.
    static SketchPens Panel(int lineType);
    /// The plot view's pens for 1..9 (1 black, dashed when `lineType` is not 0; 2
    /// olive, 3 blue, 4 green, 5 magenta, 6 light grey, 7 dark green, 8 cyan, 9
    /// yellow); 0 grey; red before the first element.
    static SketchPens View(int lineType);
};

/// Draws every element: paths as lines through their points, circles and arcs,
/// pictures into their placement. Selection and order numbers are not shown.
void DrawPlotSketch(QPainter& painter, const CPlotData& plot, const SketchMapping& mapping,
                    const SketchPens& pens);

}  // namespace vantorel
