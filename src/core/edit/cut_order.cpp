/*
 * Builds and edits the cutting order of a plot. BuildSamples splits the element list into samples,
 * which are runs of cutting lines bounded by drawing lines, and keeps copies of those lines, each
 * sample's start index and one row per copy. The editor highlights, moves and reverses these
 * copies, and rows move only within their own sample. apply takes an undo snapshot, then writes
 * each sample's lines back over its plot run in row order. The extent and arrowhead helpers size
 * the drawing.
 */
#include "edit/cut_order.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "edit/selection.h"
#include "geometry/point_metrics.h"
#include "geometry/polyline_ops.h"
#include "plot/plot_state.h"

namespace vantorel {

CutOrder CutOrder::BuildSamples(CPlotData& plot) {
    CutOrder order;
    std::vector<CMNPolyline>& list = plot.m_List;
    // The serial numbers are written into the plot itself, not only into the copies.
    for (std::size_t k = 0; k < list.size(); ++k) {
        list[k].m_nSerialNo = static_cast<int>(k);
    }
    bool started = false;
    for (std::size_t k = 0; k < list.size(); ++k) {
        const CMNPolyline& e = list[k];
        // Drawing lines (pen 1) never belong to a sample.
        if (e.m_nPenNo == 1) {
            continue;
        }
        // Example with pens [0, 2, 2, 1, 3]: index 0 is a pen 0 element before any start and is
        // skipped. Index 1 starts sample 0 at start 1, and index 2 joins it. Index 3 is skipped as
        // a drawing line, and index 4 starts sample 1 at start 4.
        const bool afterDrawingLine = k > 0 && list[k - 1].m_nPenNo == 1;
        if (afterDrawingLine || (!started && e.m_nPenNo != 0)) {
            started = true;
            order.m_samples.push_back(CutSample{{}, static_cast<int>(k)});
        }
        if (!started) {
            continue;  // a leading paper frame: part of no sample
        }
        CutSample& sample = order.m_samples.back();
        CMNPolyline copy = e;
        // The copy is renumbered by its position within the sample, and rowText shows that number.
        copy.m_nSerialNo = static_cast<int>(sample.lines.size());
        sample.lines.push_back(std::move(copy));
    }
    // Rows start in sample order, one block per sample.
    for (std::size_t s = 0; s < order.m_samples.size(); ++s) {
        for (std::size_t j = 0; j < order.m_samples[s].lines.size(); ++j) {
            order.m_rows.push_back({static_cast<int>(s), static_cast<int>(j)});
        }
    }
    return order;
}

const CMNPolyline& CutOrder::lineAt(const CutRow& row) const {
    // There is no bounds check, so the row must come from this object's rows.
    return m_samples[static_cast<std::size_t>(row.sample)].lines[static_cast<std::size_t>(row.line)];
}

std::string CutOrder::rowText(int row, Language language) const {
    const CutRow& r = m_rows.at(static_cast<std::size_t>(row));
    return LoadText(kTextCuttingLine, language) + std::to_string(r.sample + 1) + "-" +
           std::to_string(lineAt(r).m_nSerialNo + 1);
}

void CutOrder::highlight(int row) {
    // The check guards m_current, which starts at 0,0 even when there are no samples.
    auto valid = [this](const CutRow& r) {
        return r.sample >= 0 && static_cast<std::size_t>(r.sample) < m_samples.size() && r.line >= 0 &&
               static_cast<std::size_t>(r.line) < m_samples[static_cast<std::size_t>(r.sample)].lines.size();
    };
    if (valid(m_current)) {
        m_samples[static_cast<std::size_t>(m_current.sample)]
            .lines[static_cast<std::size_t>(m_current.line)]
            .m_bSelected = 0;
    }
    // An out-of-range row leaves nothing highlighted but keeps m_current.
    if (row < 0 || static_cast<std::size_t>(row) >= m_rows.size()) {
        return;
    }
    m_current = m_rows[static_cast<std::size_t>(row)];
    m_samples[static_cast<std::size_t>(m_current.sample)]
        .lines[static_cast<std::size_t>(m_current.line)]
        .m_bSelected = 1;
}

bool CutOrder::isFirstOfSample(int row) const {
    // Row 0 is always the first row of its sample.
    return row == 0 ||
           m_rows[static_cast<std::size_t>(row - 1)].sample != m_rows[static_cast<std::size_t>(row)].sample;
}

bool CutOrder::isLastOfSample(int row) const {
    // The last row is always the last of its sample.
    return static_cast<std::size_t>(row) + 1 == m_rows.size() ||
           m_rows[static_cast<std::size_t>(row + 1)].sample != m_rows[static_cast<std::size_t>(row)].sample;
}

int CutOrder::moveUp(int row) {
    if (row < 0 || static_cast<std::size_t>(row) >= m_rows.size()) {
        return row;
    }
    if (isFirstOfSample(row)) {
        return row;
    }
    // Only rows are swapped. The copies stay put, and apply reads them through the row order.
    std::swap(m_rows[static_cast<std::size_t>(row)], m_rows[static_cast<std::size_t>(row - 1)]);
    return row - 1;
}

int CutOrder::moveDown(int row) {
    if (row < 0 || static_cast<std::size_t>(row) >= m_rows.size()) {
        return row;
    }
    if (isLastOfSample(row)) {
        // At a sample's edge nothing moves. With 5 rows and row 2 last of its sample, the result
        // is 3. With row 4 it stays 4.
        return static_cast<std::size_t>(row) + 1 < m_rows.size() ? row + 1 : row;
    }
    std::swap(m_rows[static_cast<std::size_t>(row)], m_rows[static_cast<std::size_t>(row + 1)]);
    return row + 1;
}

void CutOrder::reverseHighlighted() {
    if (m_samples.empty()) {
        return;
    }
    CMNPolyline& e =
        m_samples[static_cast<std::size_t>(m_current.sample)].lines[static_cast<std::size_t>(m_current.line)];
    ReversePointList(e.m_ptList, e.m_ptList);
    if (e.m_nCompSide == 1 || e.m_nCompSide == 2) {
        // 3 minus the side swaps 1 and 2, and 0 stays as it is.
        e.m_nCompSide = 3 - e.m_nCompSide;
    }
}

void CutOrder::apply(PlotState& state) const {
    // The snapshot is taken before the list is written, so the whole change is undone in one step.
    SaveUndoSnapshot(state);
    std::vector<CMNPolyline>& list = state.g_CurPlot.m_List;
    // r walks the rows in the same order as the samples' lines. This relies on each sample's rows
    // staying one block, so the j-th row of a block goes to that sample's start plus j.
    std::size_t r = 0;
    for (const CutSample& sample : m_samples) {
        for (std::size_t j = 0; j < sample.lines.size(); ++j, ++r) {
            const std::size_t target = static_cast<std::size_t>(sample.start) + j;
            // A target beyond the current list is skipped.
            if (target < list.size()) {
                list[target] = lineAt(m_rows[r]);
            }
        }
    }
}

CRect CutOrderExtents(const CPlotData& plot) {
    // A leading paper frame would otherwise dominate the extents.
    if (!plot.m_List.empty() && plot.m_List.front().m_nPenNo == 0) {
        CPlotData rest;
        rest.m_List.assign(plot.m_List.begin() + 1, plot.m_List.end());
        return GetPlotRect(rest);
    }
    return GetPlotRect(plot);
}

std::vector<PointF> ArrowheadEnds(const PointList& points, double length) {
    if (points.size() < 2) {
        return {};
    }
    const CPoint& last = points.back();
    const double theta = VectorAngle(points[points.size() - 2], last);
    // 30 degrees, in radians.
    constexpr double kWing = 30.0 * 3.14159265358979323846 / 180.0;
    std::vector<PointF> ends;
    for (double a : {theta - kWing, theta + kWing}) {
        // The points are subtracted so the strokes point back along the last segment.
        ends.push_back({last.x - length * std::cos(a), last.y - length * std::sin(a)});
    }
    return ends;
}

double ArrowheadLength(const CRect& extents) {
    // For example, extents of 1000 by 400 give a length of 20.
    return static_cast<double>(std::max(extents.width(), extents.height())) / 50.0;
}

}  // namespace vantorel
