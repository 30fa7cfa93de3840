/*
 * Builds HPGL text from a plot's polylines and writes it out: the export form with an optional
 * knife offset, the combined form, and two split forms that put pen 1 into a drawing text and
 * other pens into a knife text. Each form walks the elements in order, writes a pen select only
 * when the pen differs from the last one it tracked, and writes each polyline through
 * appendPoints. The Write functions first build the whole text and then hand it to a stream, to
 * ReplaceFileContents or to ReplaceFilePair.
 */
#include "output/hpgl_writer.h"

#include <charconv>
#include <ostream>

#include "geometry/offset.h"
#include "settings/program_paths.h"

namespace vantorel {
namespace {

constexpr const char* kExportHeader = "IN;DF;SP0;PU0,0;";
constexpr const char* kJobHeader = "IN;SP0;";
constexpr const char* kJobTrailer = "PU0,0;SP0;";

void appendInt(std::string& text, int32_t v) {
    char buf[16];
    // Sixteen characters hold any int32 with its sign, so to_chars always fits here.
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    text.append(buf, r.ptr);
}

void appendPen(std::string& text, int pen) {
    text += "SP";
    appendInt(text, pen);
    text += ';';
}

/// One PU to the first point and one PD through all the others.
void appendPoints(std::string& text, const PointList& points) {
    // Points (0,0), (10,5) and (20,0) give "PU0,0;PD10,5,20,0;". A single point gives just
    // "PU0,0;", and an empty list writes nothing.
    const std::size_t n = points.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (i == 0) {
            text += "PU";
        } else if (i == 1) {
            text += "PD";
        }
        appendInt(text, points[i].x);
        text += ',';
        appendInt(text, points[i].y);
        text += (i == 0 || i + 1 == n) ? ';' : ',';
    }
}

std::size_t estimatedSize(const CPlotData& plot) {
    std::size_t points = 0;
    for (const CMNPolyline& e : plot.m_List) {
        points += e.m_ptList.size();
    }
    // Only a reserve hint: 32 bytes for header and trailer, 8 per element for pen and command
    // letters, and 14 per point for two numbers with their separators. A low guess only costs a
    // reallocation.
    return 32 + plot.m_List.size() * 8 + points * 14;
}

}  // namespace

JobFilePaths JobFilePaths::In(const ProgramPaths& paths) {
    return {paths.g_strHidptFile, paths.g_strCutptFile};
}

std::string PlotHpglText(const CPlotData& plot, bool pageEnd, int knifeRadiusMM) {
    // Going by the header's 40 units per millimetre, a 2 mm radius gives an offset distance of
    // 80.0 units.
    const double d = static_cast<double>(knifeRadiusMM) * kUnitsPerMM;
    std::string text;
    text.reserve(estimatedSize(plot));
    text += kExportHeader;
    // Starts at 0, the pen the header already selected, so elements on pen 0 get no SP of their
    // own.
    int lastPen = 0;
    PointList offset;
    for (const CMNPolyline& e : plot.m_List) {
        const PointList* points = &e.m_ptList;
        if (e.m_nCompSide != 0) {
            // The offset is computed on a copy so that the plot stays unchanged; the same buffer
            // is reused for each offset element.
            offset = e.m_ptList;
            OffsetPolyline(offset, d, d, e.m_nCompSide == 1, offset, 0.0, true);
            points = &offset;
        }
        if (e.m_nPenNo != lastPen) {
            appendPen(text, e.m_nPenNo);
            lastPen = e.m_nPenNo;
        }
        appendPoints(text, *points);
    }
    // Ends by selecting pen 0, then adds PG only when this is the end of a page.
    text += pageEnd ? "SP0;PG;" : "SP0;";
    return text;
}

bool WritePlotHpgl(std::ostream& file, const CPlotData& plot, bool pageEnd, int knifeRadiusMM) {
    const std::string text = PlotHpglText(plot, pageEnd, knifeRadiusMM);
    file.write(text.data(), static_cast<std::streamsize>(text.size()));
    return static_cast<bool>(file);
}

FileWriteResult WritePlotHpglFile(const std::filesystem::path& path, const CPlotData& plot, bool pageEnd,
                                  int knifeRadiusMM) {
    return ReplaceFileContents(path, PlotHpglText(plot, pageEnd, knifeRadiusMM));
}

std::string CombinedHpglText(const CPlotData& plot) {
    std::string text;
    text.reserve(estimatedSize(plot));
    text += kExportHeader;
    int lastPen = 0;
    for (const CMNPolyline& e : plot.m_List) {
        if (e.m_nPenNo != lastPen) {
            // Pens other than 1 and 4 never equal the last pen, so each such element
            // gets its own "SP4;".
            lastPen = e.m_nPenNo == 1 ? 1 : 4;
            appendPen(text, lastPen);
        }
        appendPoints(text, e.m_ptList);
    }
    return text;
}

FileWriteResult WriteCombinedHpgl(const CPlotData& plot, const std::filesystem::path& hidpt) {
    return ReplaceFileContents(hidpt, CombinedHpglText(plot));
}

SplitHpglTexts SplitHpglText(const CPlotData& plot, int machineType, int knifeKind) {
    const bool vibrating3in1 = machineType == 6 && knifeKind == kKnifeVibrating;
    SplitHpglTexts t;
    t.drawing = kJobHeader;
    t.knife = kJobHeader;
    t.knife.reserve(estimatedSize(plot));
    int lastPen = 0;
    for (const CMNPolyline& e : plot.m_List) {
        const bool drawing = e.m_nPenNo == 1;
        // lastPen follows the raw pen across both texts. Drawing pen 1, knife pen 3 and drawing
        // pen 1 again therefore put SP1 into the drawing text twice, and knife pens 2 and then 5
        // each add an SP4.
        if (e.m_nPenNo != lastPen) {
            if (drawing) {
                t.drawing += "SP1;";
            } else if (e.m_nPenNo == 3 || vibrating3in1) {
                t.knife += "SP3;";
            } else {
                t.knife += "SP4;";
            }
            lastPen = e.m_nPenNo;
        }
        appendPoints(drawing ? t.drawing : t.knife, e.m_ptList);
    }
    t.drawing += kJobTrailer;
    t.knife += kJobTrailer;
    return t;
}

FileWriteResult WriteSplitHpgl(const CPlotData& plot, int machineType, int knifeKind,
                               const JobFilePaths& files) {
    const SplitHpglTexts t = SplitHpglText(plot, machineType, knifeKind);
    return ReplaceFilePair(files.hidpt, t.drawing, files.cutpt, t.knife);
}

SplitHpglTexts SplitHpglByPenText(const CPlotData& plot, int machineType) {
    std::string drawing;
    std::string knife;
    int lastPen = 0;
    for (const CMNPolyline& e : plot.m_List) {
        // Pen 1 goes to the drawing text and every other pen to the knife text. Unlike
        // SplitHpglText, each change writes the element's own pen number.
        std::string& text = e.m_nPenNo == 1 ? drawing : knife;
        if (e.m_nPenNo != lastPen) {
            appendPen(text, e.m_nPenNo);
            lastPen = e.m_nPenNo;
        }
        appendPoints(text, e.m_ptList);
    }
    SplitHpglTexts t;
    // Headers and trailers are added after the loop. On machine type 2 the drawing text then ends
    // with its own trailer, the knife lines and a second trailer.
    t.drawing = kJobHeader + drawing + kJobTrailer;
    if (machineType == 2) {
        t.drawing += knife + kJobTrailer;
    }
    t.knife = kJobHeader + knife + kJobTrailer;
    return t;
}

FileWriteResult WriteSplitHpglByPen(const CPlotData& plot, int machineType, const JobFilePaths& files) {
    const SplitHpglTexts t = SplitHpglByPenText(plot, machineType);
    return ReplaceFilePair(files.hidpt, t.drawing, files.cutpt, t.knife);
}

}  // namespace vantorel
