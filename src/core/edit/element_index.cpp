/*
 * Computes a bounding extent for each plot element and indexes the extents in a uniform grid over
 * their union, so a query reads only the cells a region covers. build fills m_extents in plot
 * order, sizes the grid, and lists each non-empty extent in every cell it spans, or in
 * m_everywhere when it spans too many. query gathers candidates from m_everywhere and the covered
 * cells, keeps the ones whose extent really overlaps the region, and returns them sorted. query
 * only gives results after build, and it writes the mutable m_seen and m_stamp, so two queries
 * must not run on one index at the same time.
 */
#include "edit/element_index.h"

#include <algorithm>
#include <limits>

namespace vantorel {
namespace {

// Sets the cell size, so that neither the grid's width nor its height ever exceeds this many
// cells.
constexpr int kMaxCellsPerAxis = 256;
// For example, an extent spanning 9 columns by 8 rows covers 72 cells and goes to the list, while
// one spanning 8 by 8 covers 64 cells and is listed in its cells.
constexpr int64_t kManyCells = 64;  // an element over more cells goes to the "everywhere" list

// Saturates instead of wrapping, so an extent widened past the 32-bit range ends at the limit.
int32_t Clamp32(int64_t v) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// Treats each point as one unit with an exclusive right and bottom edge, so the point (5,7) alone
// gives the box [5,6) × [7,8).
void Include(int64_t& l, int64_t& t, int64_t& r, int64_t& b, CPoint p) {
    l = std::min<int64_t>(l, p.x);
    t = std::min<int64_t>(t, p.y);
    r = std::max<int64_t>(r, int64_t{p.x} + 1);
    b = std::max<int64_t>(b, int64_t{p.y} + 1);
}

// Overlap test for half-open rectangles: edges that only touch, such as a right edge of 10 and a
// left edge of 10, do not meet.
bool Meets(const CRect& a, const CRect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

}  // namespace

// The box starts inverted (left at the maximum, right at the minimum), so the first included point
// sets it; if nothing is included it stays inverted.
CRect ElementExtent(const CMNPolyline& e, int64_t radiusUnits) {
    int64_t l = std::numeric_limits<int64_t>::max();
    int64_t t = l;
    int64_t r = std::numeric_limits<int64_t>::min();
    int64_t b = r;
    for (const CPoint& p : e.m_ptList) {
        Include(l, t, r, b, p);
    }
    if (e.m_nType == kElementImage) {
        // Entries 4 to 7 of m_Image.m_pt also bound an image element.
        for (int k = 4; k < 8; ++k) {
            Include(l, t, r, b, e.m_Image.m_pt[static_cast<std::size_t>(k)]);
        }
    }
    if (e.m_nType == kElementCircle) {
        // Uses the absolute radius so that a negative stored radius still gives a box; the +1
        // keeps right and bottom exclusive.
        const int64_t radius = std::abs(int64_t{e.m_Arc.m_nRadius});
        const CPoint c = e.m_Arc.m_ptCenter;
        l = std::min(l, c.x - radius);
        t = std::min(t, c.y - radius);
        r = std::max(r, c.x + radius + 1);
        b = std::max(b, c.y + radius + 1);
    }
    // True only when the element had no point, image entry or circle, which gives an empty
    // rectangle.
    if (l > r) {
        return {};
    }
    // Only sides 1 and 2 are widened, by twice the absolute radius on every side: a radius of 40
    // units moves each edge outward by 80.
    if (e.m_nCompSide == 1 || e.m_nCompSide == 2) {
        // The offset preview may run past the element by the radius, and by its joins.
        const int64_t grow = 2 * std::abs(radiusUnits);
        l -= grow;
        t -= grow;
        r += grow;
        b += grow;
    }
    return {Clamp32(l), Clamp32(t), Clamp32(r), Clamp32(b)};
}

void ElementIndex::clear() {
    m_extents.clear();
    m_everywhere.clear();
    m_cells.clear();
    m_columns = m_rows = 0;
    m_seen.clear();
}

// Integer division gives the cell, and the clamp maps coordinates outside the grid to the edge
// cells. For example, with m_left 100 and a cell 10 wide, x = 125 gives column 2.
int ElementIndex::cellColumn(int64_t x) const {
    return static_cast<int>(std::clamp<int64_t>((x - m_left) / m_cellWidth, 0, m_columns - 1));
}

int ElementIndex::cellRow(int64_t y) const {
    return static_cast<int>(std::clamp<int64_t>((y - m_top) / m_cellHeight, 0, m_rows - 1));
}

// Rebuilds from scratch: first computes every extent and their union, then sizes the grid, then
// distributes the indexes.
void ElementIndex::build(const CPlotData& plot, int64_t radiusUnits) {
    clear();
    m_extents.reserve(plot.m_List.size());
    CRect all;
    bool any = false;
    for (const CMNPolyline& e : plot.m_List) {
        const CRect x = ElementExtent(e, radiusUnits);
        m_extents.push_back(x);
        // Empty extents stay in m_extents to keep indexes aligned with the plot, but they take no
        // part in the union or the grid.
        if (x.right > x.left && x.bottom > x.top) {
            all = any ? CRect{std::min(all.left, x.left), std::min(all.top, x.top),
                              std::max(all.right, x.right), std::max(all.bottom, x.bottom)}
                      : x;
            any = true;
        }
    }
    // One stamp slot per element, all below the first stamp a query uses.
    m_seen.assign(m_extents.size(), 0);
    m_stamp = 0;
    // With no non-empty extent the grid keeps 0 columns and m_everywhere stays empty, so every
    // query returns nothing.
    if (!any) {
        return;
    }
    m_left = all.left;
    m_top = all.top;
    const int64_t width = std::max<int64_t>(1, all.width());
    const int64_t height = std::max<int64_t>(1, all.height());
    // Square-ish cells, at most 256 along either side.
    const int64_t cell = std::max<int64_t>({1, (width + kMaxCellsPerAxis - 1) / kMaxCellsPerAxis,
                                            (height + kMaxCellsPerAxis - 1) / kMaxCellsPerAxis});
    m_cellWidth = m_cellHeight = cell;
    m_columns = static_cast<int>((width + cell - 1) / cell);
    m_rows = static_cast<int>((height + cell - 1) / cell);
    m_cells.assign(static_cast<std::size_t>(m_columns) * static_cast<std::size_t>(m_rows), {});
    for (std::size_t i = 0; i < m_extents.size(); ++i) {
        const CRect& x = m_extents[i];
        if (x.right <= x.left || x.bottom <= x.top) {
            continue;
        }
        const int c0 = cellColumn(x.left);
        // Subtracts 1 because right and bottom are exclusive, so an extent ending exactly on a
        // cell boundary does not reach into the next cell.
        const int c1 = cellColumn(int64_t{x.right} - 1);
        const int r0 = cellRow(x.top);
        const int r1 = cellRow(int64_t{x.bottom} - 1);
        // Multiplies in 64 bits; the span is columns times rows of the extent's cell range.
        if (int64_t{c1 - c0 + 1} * (r1 - r0 + 1) > kManyCells) {
            m_everywhere.push_back(static_cast<int>(i));
            continue;
        }
        for (int r = r0; r <= r1; ++r) {
            for (int c = c0; c <= c1; ++c) {
                m_cells[static_cast<std::size_t>(r) * static_cast<std::size_t>(m_columns) +
                        static_cast<std::size_t>(c)]
                    .push_back(static_cast<int>(i));
            }
        }
    }
}

std::vector<int> ElementIndex::query(const CRect& region) const {
    std::vector<int> out;
    if (m_extents.empty() || region.right <= region.left || region.bottom <= region.top) {
        return out;
    }
    // Each query uses a new stamp. When the counter wraps to 0, all marks are reset and the stamp
    // restarts at 1, so an old mark can never equal the current stamp.
    if (++m_stamp == 0) {
        std::fill(m_seen.begin(), m_seen.end(), 0);
        m_stamp = 1;
    }
    // Visits each element at most once per query, although it may be listed in several cells. It
    // then tests the exact extent, because a cell is coarser than the extents listed in it.
    const auto take = [&](int i) {
        uint32_t& seen = m_seen[static_cast<std::size_t>(i)];
        if (seen != m_stamp) {
            seen = m_stamp;
            if (Meets(m_extents[static_cast<std::size_t>(i)], region)) {
                out.push_back(i);
            }
        }
    };
    for (int i : m_everywhere) {
        take(i);
    }
    // The grid is read only when the region overlaps the grid's area; otherwise the clamped cell
    // range would wrongly pick the edge cells.
    if (m_columns > 0 && int64_t{region.right} > m_left && int64_t{region.bottom} > m_top &&
        int64_t{region.left} < m_left + m_cellWidth * m_columns &&
        int64_t{region.top} < m_top + m_cellHeight * m_rows) {
        const int c0 = cellColumn(region.left);
        const int c1 = cellColumn(int64_t{region.right} - 1);
        const int r0 = cellRow(region.top);
        const int r1 = cellRow(int64_t{region.bottom} - 1);
        for (int r = r0; r <= r1; ++r) {
            for (int c = c0; c <= c1; ++c) {
                for (int i : m_cells[static_cast<std::size_t>(r) * static_cast<std::size_t>(m_columns) +
                                     static_cast<std::size_t>(c)]) {
                    take(i);
                }
            }
        }
    }
    // Sorting puts the indexes back in plot order; cell traversal alone would interleave them.
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace vantorel
