/*
 * Converts a plot to JSON for printing. Helpers turn points into [x,y] and rectangles into
 * [l,t,r,b], and ElementJson builds one object per element from its fields. WritePlotJson writes
 * the outer object by hand and dumps the elements one at a time, while PlotSummaryJson gives only
 * counts and the bounding rectangle. ordered_json keeps keys in insertion order.
 */
#include "plot_json.h"

namespace vantorel::cli {

namespace {

using Json = nlohmann::ordered_json;

Json PointJson(const CPoint& p) {
    return Json::array({p.x, p.y});
}

Json RectJson(const CRect& r) {
    return Json::array({r.left, r.top, r.right, r.bottom});
}

}  // namespace

Json ElementJson(const CMNPolyline& e) {
    Json j;
    j["kind"] = e.m_nType;
    j["pen"] = e.m_nPenNo;
    j["solid"] = e.m_bSolidLine;
    j["lineType"] = e.m_nLineType;
    j["patternLength"] = e.m_nPatternLength;
    j["lineMode"] = e.m_nLineMode;
    j["selected"] = e.m_bSelected;
    j["serial"] = e.m_nSerialNo;
    j["compSide"] = e.m_nCompSide;
    Json points = Json::array();
    for (const CPoint& p : e.m_ptList) {
        points.push_back(PointJson(p));
    }
    j["points"] = std::move(points);
    // Only circles and images get an extra object; other kinds carry only the common keys.
    if (e.m_nType == kElementCircle) {
        const PlotArcInfo& a = e.m_Arc;
        j["arc"] = Json{{"center", PointJson(a.m_ptCenter)},
                        {"radius", a.m_nRadius},
                        {"whole", a.m_bWhole},
                        {"start", PointJson(a.m_ptStart)},
                        {"end", PointJson(a.m_ptEnd)}};
    } else if (e.m_nType == kElementImage) {
        const PlotImageInfo& img = e.m_Image;
        Json corners = Json::array();
        for (const CPoint& p : img.m_pt) {
            corners.push_back(PointJson(p));
        }
        j["image"] =
            Json{{"corners", std::move(corners)}, {"colors", Json::array({img.m_crColor1, img.m_crColor2})},
                 {"width", img.m_nWidth},         {"height", img.m_nHeight},
                 {"stride", img.m_nStride},       {"format", img.m_nFormat},
                 {"reserved", img.m_nReserved}};
    }
    return j;
}

void WritePlotJson(std::ostream& out, const CPlotData& plot) {
    // unitsPerMM goes through Json::dump so its number format matches the elements.
    out << "{\"unitsPerMM\":" << Json(plot.m_dUnitsPerMM).dump()
        << ",\"rect\":" << RectJson(GetPlotRect(plot)).dump() << ",\"elements\":[";
    // The flag puts commas only between elements, so an empty plot prints "elements":[].
    bool first = true;
    for (const CMNPolyline& e : plot.m_List) {
        if (!first) {
            out << ',';
        }
        first = false;
        out << ElementJson(e).dump();
    }
    out << "]}\n";
}

Json PlotSummaryJson(const CPlotData& plot) {
    // Counts only each element's point list; arc points and image corners are not included.
    std::size_t points = 0;
    for (const CMNPolyline& e : plot.m_List) {
        points += e.m_ptList.size();
    }
    Json j;
    j["elements"] = plot.m_List.size();
    j["points"] = points;
    j["rect"] = RectJson(GetPlotRect(plot));
    return j;
}

}  // namespace vantorel::cli
