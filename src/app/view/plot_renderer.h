#pragma once
// Draws a plot (or the part of it in a window) as the view shows it.

#include <QImage>
#include <QString>
#include <map>
#include <vector>

#include "edit/view_mapping.h"
#include "plot/plot_data.h"

namespace vantorel {

/// What the drawing depends on besides the plot and the geometry.
struct RenderOptions {
    int lineType = 0;        ///< g_nLineType: the dash style of pen 1 (0 solid)
    bool showOrder = false;  ///< draw m_nSerialNo + 1 at each element's first point
    int radiusMM = 0;        ///< m_dRadius: the knife radius offset preview's distance
};

/// The pen number (0..9) an element is drawn with: its own for 0..9; pens 10 and
/// above (and negative ones) keep the pen of the element before; -1 (black) before any.
std::vector<int> EffectivePens(const CPlotData& plot);

/// Draws plots with the view's pens. GUI thread (it caches pictures prepared for
/// drawing, keyed by the picture they come from).
class PlotRenderer {
public:
    /// Fills `target` white and draws the elements `visible` (ascending indexes; all of
    /// them when null) of `plot` into it. `geometry`'s scroll position is the scroll-area
    /// pixel of the target's top left corner, so a window into the scroll area gives the
    /// same pixels as drawing the whole area. `pens` is `EffectivePens(plot)`.
    void render(QImage& target, const CPlotData& plot, const std::vector<int>& pens,
                const ViewGeometry& geometry, const std::vector<int>* visible, const RenderOptions& options);

    /// The family used for the order numbers (a CJK font shipped by Debian).
    static QString orderFontFamily();

private:
    const QImage& preparedPicture(const CMNPolyline& e);

    std::map<const QImage*, std::pair<std::weak_ptr<const QImage>, QImage>> m_pictures;
};

}  // namespace vantorel
