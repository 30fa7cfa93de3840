#include "output/strip_plot.h"

#include <utility>

#include "geometry/line_ops.h"

namespace vantorel {
namespace {

int32_t shifted(int32_t x, int64_t s) {
    return static_cast<int32_t>(int64_t{x} - s);
}

CPoint shiftedPoint(const CPoint& p, int64_t s) {
    return {shifted(p.x, s), p.y};
}

class PathClipper {
public:
    PathClipper(const CMNPolyline& element, int32_t x0, int32_t x1, int32_t bottom, int64_t s, CPlotData& out)
        : m_e(element), m_x0(x0), m_x1(x1), m_bottom(bottom), m_s(s), m_out(out) {}

    void clip() {
        const PointList& p = m_e.m_ptList;
        const std::size_t n = p.size();
        for (std::size_t i = 0; i < n; ++i) {
            const CPoint& pt = p[i];
            if (inside(pt)) {
                if (i > 0) {
                    enterFrom(p[i - 1], pt);
                }
                add(pt);
                if (i + 1 < n) {
                    leaveTowards(pt, p[i + 1]);
                }
            } else if (i + 1 < n) {
                crossWhole(pt, p[i + 1]);
            }
        }
        emit();
    }

private:
    bool inside(const CPoint& q) const { return q.x >= m_x0 && q.x <= m_x1; }

    /// Crossing of the line through a and b with the border x = border.
    CPoint crossing(const CPoint& a, const CPoint& b, int32_t border) const {
        CPoint x{border, a.y};
        IntersectLines(a, b, {border, 0}, {border, m_bottom}, x);
        return x;
    }

    void add(const CPoint& q) { m_run.push_back(shiftedPoint(q, m_s)); }

    void emit() {
        if (m_run.empty()) {
            return;
        }
        CMNPolyline piece = withoutPoints();
        piece.m_ptList = std::move(m_run);
        m_out.m_List.push_back(std::move(piece));
        m_run.clear();
    }

    /// A copy of every field of the element but its points.
    CMNPolyline withoutPoints() const {
        CMNPolyline copy;
        copy.m_nType = m_e.m_nType;
        copy.m_nPenNo = m_e.m_nPenNo;
        copy.m_bSolidLine = m_e.m_bSolidLine;
        copy.m_nLineType = m_e.m_nLineType;
        copy.m_nPatternLength = m_e.m_nPatternLength;
        copy.m_nLineMode = m_e.m_nLineMode;
        copy.m_bSelected = m_e.m_bSelected;
        copy.m_nSerialNo = m_e.m_nSerialNo;
        copy.m_nCompSide = m_e.m_nCompSide;
        copy.m_Image = m_e.m_Image;
        copy.m_Arc = m_e.m_Arc;
        return copy;
    }

    /// An inside point reached from outside: a new visit starts at the border.
    void enterFrom(const CPoint& a, const CPoint& p) {
        if (a.x < m_x0 || a.x > m_x1) {
            emit();
            add(crossing(a, p, a.x < m_x0 ? m_x0 : m_x1));
        }
    }

    /// An inside point followed by an outside one: the visit ends at the border.
    void leaveTowards(const CPoint& p, const CPoint& q) {
        if (q.x < m_x0 || q.x > m_x1) {
            add(crossing(p, q, q.x < m_x0 ? m_x0 : m_x1));
            emit();
        }
    }

    /// An outside point whose segment spans the whole strip: the part between the
    /// borders, in the direction of travel.
    void crossWhole(const CPoint& p, const CPoint& q) {
        const bool leftToRight = p.x < m_x0 && q.x > m_x1;
        const bool rightToLeft = p.x > m_x1 && q.x < m_x0;
        if (!leftToRight && !rightToLeft) {
            return;
        }
        add(crossing(p, q, leftToRight ? m_x0 : m_x1));
        add(crossing(p, q, leftToRight ? m_x1 : m_x0));
        emit();
    }

    const CMNPolyline& m_e;
    int32_t m_x0;
    int32_t m_x1;
    int32_t m_bottom;
    int64_t m_s;
    CPlotData& m_out;
    PointList m_run;
};

/// An arc of `circle` from the two crossings with the border x = border, when there
/// are two; `smallerFirst` chooses which crossing is the start.
bool arcAtBorder(const CMNPolyline& circle, int32_t border, int32_t bottom, bool smallerFirst, int64_t s,
                 CPlotData& out) {
    CPoint q1;
    CPoint q2;
    const PlotArcInfo& arc = circle.m_Arc;
    if (IntersectLineCircle({border, 0}, {border, bottom}, arc.m_ptCenter, arc.m_nRadius, q1, q2) != 2) {
        return false;
    }
    const CPoint& lowY = q1.y <= q2.y ? q1 : q2;
    const CPoint& highY = q1.y <= q2.y ? q2 : q1;
    CMNPolyline piece = circle;
    piece.m_Arc.m_bWhole = 0;
    piece.m_Arc.m_ptCenter = shiftedPoint(arc.m_ptCenter, s);
    piece.m_Arc.m_ptStart = shiftedPoint(smallerFirst ? lowY : highY, s);
    piece.m_Arc.m_ptEnd = shiftedPoint(smallerFirst ? highY : lowY, s);
    out.m_List.push_back(std::move(piece));
    return true;
}

void stripCircle(const CMNPolyline& e, int32_t x0, int32_t x1, int32_t bottom, int64_t s, CPlotData& out) {
    if (arcAtBorder(e, x0, bottom, true, s, out) || arcAtBorder(e, x1, bottom, false, s, out)) {
        return;
    }
    const int32_t cx = e.m_Arc.m_ptCenter.x;
    if (x0 < cx && cx < x1) {
        CMNPolyline kept = e;
        kept.m_Arc.m_ptCenter = shiftedPoint(e.m_Arc.m_ptCenter, s);
        out.m_List.push_back(std::move(kept));
    }
}

void stripImage(const CMNPolyline& e, int64_t s, CPlotData& out) {
    CMNPolyline kept = e;
    for (int k = 0; k < 4; ++k) {
        kept.m_Image.m_pt[4 + k] = shiftedPoint(e.m_Image.m_pt[k], s);
    }
    out.m_List.push_back(std::move(kept));
}

}  // namespace

void StripPlot(const CPlotData& source, int32_t x0, int32_t x1, int32_t index, int32_t width,
               CPlotData& out) {
    StripPlot(source, x0, x1, index, width, GetPlotRect(source).bottom, out);
}

void StripPlot(const CPlotData& source, int32_t x0, int32_t x1, int32_t index, int32_t width, int32_t plotBottom,
               CPlotData& out) {
    for (const CMNPolyline& e : source.m_List) {
        StripElement(e, x0, x1, index, width, plotBottom, out);
    }
}

void StripElement(const CMNPolyline& e, int32_t x0, int32_t x1, int32_t index, int32_t width, int32_t plotBottom,
                  CPlotData& out) {
    const int64_t s = int64_t{index} * width;
    // The borders are the lines through (x, 0) and (x, bottom). A plot without any
    // point below y = 0 would make that a single point; any other second point gives
    // the same line.
    const int32_t bottom = plotBottom != 0 ? plotBottom : 1;
    switch (e.m_nType) {
        case kElementImage:
            stripImage(e, s, out);
            break;
        case kElementCircle:
            stripCircle(e, x0, x1, bottom, s, out);
            break;
        default:
            if (e.m_ptList.size() >= 2) {
                PathClipper(e, x0, x1, bottom, s, out).clip();
            }
            break;
    }
}

}  // namespace vantorel
