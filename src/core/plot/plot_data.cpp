/*
 * Provides the model operations on the element list: reset, the union of element bounds, moving
 * points and building the paper frame. Moves change only `m_ptList`. `GetPlotRect` counts image
 * placements, but `MovePlot` leaves images and circles where they are.
 */
#include "plot/plot_data.h"

#include "geometry/point_helpers.h"

namespace vantorel {

void CPlotData::Reset() {
    m_dUnitsPerMM = 40.0;
    m_List.clear();
}

CRect GetPlotRect(const CPlotData& plot) {
    CRect rect;
    for (const CMNPolyline& e : plot.m_List) {
        const CRect r = e.m_nType == kElementImage ? e.m_Image.placementRect() : PolylineBoundingRect(e.m_ptList);
        rect = unionRect(rect, r);
    }
    return rect;
}

namespace {
void MovePoints(PointList& points, int32_t dx, int32_t dy) {
    for (CPoint& p : points) {
        // Wrap like the 32-bit arithmetic of the file formats rather than overflow.
        p.x = static_cast<int32_t>(static_cast<uint32_t>(p.x) + static_cast<uint32_t>(dx));
        p.y = static_cast<int32_t>(static_cast<uint32_t>(p.y) + static_cast<uint32_t>(dy));
    }
}
}  // namespace

void MovePlot(CPlotData& plot, int32_t dx, int32_t dy) {
    for (CMNPolyline& e : plot.m_List) {
        // Elements with pen 0, such as the paper frame, stay fixed.
        if (e.m_nPenNo != 0) {
            MovePoints(e.m_ptList, dx, dy);
        }
    }
}

void MoveSelected(CPlotData& plot, const std::vector<int>& selection, int selCount, int32_t dx, int32_t dy) {
    // Reads no further than both `selCount` and the vector allow. Indices outside the list are
    // skipped, and an index listed twice is moved twice.
    for (int i = 0; i < selCount && i < static_cast<int>(selection.size()); ++i) {
        const int index = selection[i];
        if (index >= 0 && index < static_cast<int>(plot.m_List.size())) {
            MovePoints(plot.m_List[index].m_ptList, dx, dy);
        }
    }
}

void ShiftIntoPositive(CPlotData& plot) {
    const CRect r = GetPlotRect(plot);
    // Negated through unsigned arithmetic so that INT32_MIN cannot overflow.
    const int32_t dx = r.left < 0 ? static_cast<int32_t>(0u - static_cast<uint32_t>(r.left)) : 0;
    const int32_t dy = r.top < 0 ? static_cast<int32_t>(0u - static_cast<uint32_t>(r.top)) : 0;
    if (dx != 0 || dy != 0) {
        MovePlot(plot, dx, dy);
    }
}

CMNPolyline MakePaperFrame(int paperLengthMM, int paperWidthMM) {
    // Converts millimetres to units with rounding: 297 mm gives 11880.
    const int32_t l = RoundToInt(static_cast<double>(paperLengthMM) * kUnitsPerMM);
    const int32_t w = RoundToInt(static_cast<double>(paperWidthMM) * kUnitsPerMM);
    CMNPolyline frame;
    frame.m_nPenNo = 0;
    frame.m_ptList = {{0, 0}, {l, 0}, {l, w}, {0, w}, {0, 0}};
    return frame;
}

}  // namespace vantorel
