#pragma once
// The straight cut of a plot along x: the part of a plot between two vertical lines.

#include <cstdint>

#include "plot/plot_data.h"

namespace vantorel {

/// Appends to `out` the part of `source` that lies in the strip x0 ≤ x ≤ x1, moved
/// left by s = index × width (plot units). `source` is not changed.
///
/// - Paths are clipped; points on a border count as inside, crossings with a border
///   are rounded to whole units. A path that leaves and re-enters the strip gives one
///   element per visit, each a full copy of the source element (pen, line type,
///   selection, offset side …) with its own points, in the path's direction.
/// - Circles cut by the x0 border become arcs (start = the crossing with the smaller
///   y), otherwise those cut by x1 (start = the larger y); uncut circles are kept when
///   their centre lies strictly inside the strip, moved left by s.
/// - Pictures are always kept, placed at their source corners moved left by s.
///
/// Used by page segmentation, by the job runner for a start offset (x1 = the plot's
/// right edge, s = 0) and by the raster printer for its strips. Re-entrant.
void StripPlot(const CPlotData& source, int32_t x0, int32_t x1, int32_t index, int32_t width, CPlotData& out);

/// The same for elements taken from a larger plot whose bounding rectangle has the
/// bottom `plotBottom`: the border lines, and so every crossing, are those of the
/// larger plot. The raster printer passes only the elements that reach each strip.
void StripPlot(const CPlotData& source, int32_t x0, int32_t x1, int32_t index, int32_t width, int32_t plotBottom,
               CPlotData& out);

/// The same for one element `e` of a plot whose bounding rectangle has the bottom
/// `plotBottom`: appends its part in the strip to `out`.
void StripElement(const CMNPolyline& e, int32_t x0, int32_t x1, int32_t index, int32_t width, int32_t plotBottom,
                  CPlotData& out);

}  // namespace vantorel
