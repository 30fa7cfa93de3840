#pragma once
// The cutting order editor's model: the samples (runs of cutting lines between drawing
// lines), the list rows in their changing order, line reversal, the drawing's extents
// and arrowheads, and the write-back into the plot at OK. Widget-free; the dialog shows
// the rows and draws the samples. User interface thread.

#include <array>
#include <string>
#include <vector>

#include "geometry/point_ops.h"
#include "plot/plot_data.h"
#include "util/string_table.h"

namespace vantorel {

struct PlotState;

/// String ids of the editor.
inline constexpr int kTextCuttingLine = 4119;   ///< row prefix "Cutting Line"
inline constexpr int kTextCuttingOrder = 4120;  ///< column header

/// One sample: copies of its cutting lines in plot order, and where the run starts.
struct CutSample {
    std::vector<CMNPolyline> lines;  ///< m_nSerialNo = position in the sample
    int start = 0;                   ///< plot index of the first line
};

/// A list row: which line of which sample it shows.
struct CutRow {
    int sample = 0;
    int line = 0;
    friend bool operator==(const CutRow&, const CutRow&) = default;
};

/// The samples of a plot and the editor's rows. Rows move only within their sample, so
/// the rows of sample k stay one block in sample order.
class CutOrder {
public:
    /// `BuildSamples`: numbers every element of `plot` by its index (m_nSerialNo, written
    /// into the plot) and copies each sample's cutting lines (pen other than 1), numbered
    /// by their position in the sample. A sample starts at a cutting line right after a
    /// drawing line (pen 1) and at the first element that is neither 0 nor 1 while no
    /// sample has started yet; so cutting lines after a leading paper frame (pen 0) form
    /// the first sample (the frame itself belongs to none), and nothing is ever out of a
    /// sample's reach. The rows list every line in sample order.
    static CutOrder BuildSamples(CPlotData& plot);

    const std::vector<CutSample>& samples() const { return m_samples; }
    const std::vector<CutRow>& rows() const { return m_rows; }
    const CMNPolyline& lineAt(const CutRow& row) const;

    /// The row's text: string 4119 in `language` followed by "sample-position", both
    /// from 1 (the line's m_nSerialNo + 1).
    std::string rowText(int row, Language language) const;

    /// Highlights `row`'s line (m_bSelected on its copy) and clears the previous one.
    /// Out-of-range rows only clear. The highlight starts at sample 0, line 0.
    void highlight(int row);
    CutRow highlighted() const { return m_current; }

    /// Moves row `row` up or down within its sample. Returns the row to mark afterwards:
    /// the moved row's new place, or, at the edge of its sample, `row` itself (up) or
    /// `row` + 1 (down, as the list marks the next row there) when that exists.
    int moveUp(int row);
    int moveDown(int row);

    /// Change orientation of the highlighted line: points reversed, compensation side
    /// 1 and 2 exchanged (0 stays), so an offset stays on the same geometric side.
    void reverseHighlighted();

    /// OK: one undo snapshot, then each sample's plot run is rewritten in the rows' order.
    void apply(PlotState& state) const;

private:
    bool isFirstOfSample(int row) const;
    bool isLastOfSample(int row) const;

    std::vector<CutSample> m_samples;
    std::vector<CutRow> m_rows;
    CutRow m_current;
};

/// The drawing's extents: `GetPlotRect` of the plot, without its first element when
/// that is the paper frame (pen 0).
CRect CutOrderExtents(const CPlotData& plot);

/// The two strokes of the arrowhead at a line's last point, in plot units: each from
/// the last point to the returned point, at ±30° back from the direction of the last
/// segment, `length` long. Nothing for lines of fewer than two points.
std::vector<PointF> ArrowheadEnds(const PointList& points, double length);

/// Arrowhead length for the extents: the larger of width and height over 50.
double ArrowheadLength(const CRect& extents);

}  // namespace vantorel
