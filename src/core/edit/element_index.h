#pragma once
// Which elements may show in a region: a grid over the plot of every element's
// bounding box, so that a repaint of a small window into a large plot looks at the
// elements there and not at all of them.

#include <cstdint>
#include <vector>

#include "geometry/point.h"
#include "plot/plot_data.h"

namespace vantorel {

/// The region an element may draw into, in plot units (right and bottom exclusive):
/// its points, its picture's placement corners, its circle, widened by `margin` on
/// every side, and by the knife radius offset (`radiusUnits`) when it has one.
CRect ElementExtent(const CMNPolyline& e, int64_t radiusUnits);

/// A grid of cells over the plot; each cell lists the elements whose extent meets it.
/// Built once per plot change (linear in the plot); a query costs the cells it
/// covers and the elements listed there. Any thread, one at a time.
class ElementIndex {
public:
    /// Indexes `plot`. `radiusUnits` widens elements with a radius offset side.
    void build(const CPlotData& plot, int64_t radiusUnits);
    void clear();

    /// The indexes (ascending, so in drawing order) of every element whose extent
    /// meets `region` (plot units, right and bottom exclusive).
    std::vector<int> query(const CRect& region) const;

    std::size_t elementCount() const { return m_extents.size(); }

private:
    int cellColumn(int64_t x) const;
    int cellRow(int64_t y) const;

    std::vector<CRect> m_extents;
    std::vector<int> m_everywhere;  ///< elements covering many cells (paper frame)
    std::vector<std::vector<int>> m_cells;
    int64_t m_left = 0;
    int64_t m_top = 0;
    int64_t m_cellWidth = 1;
    int64_t m_cellHeight = 1;
    int m_columns = 0;
    int m_rows = 0;
    mutable std::vector<uint32_t> m_seen;
    mutable uint32_t m_stamp = 0;
};

}  // namespace vantorel
