/*
 * Splits a plot wider than one page into numbered pieces and writes each as its own file.
 * `SegmentCutOff` slices the plot at fixed page widths through `StripPlot`. `SegmentWhole` instead
 * moves whole non-pen-1 elements page by page with `TakeWholePage`, taking pen-1 drawing lines
 * along when a taken element's bounding box encloses them. It lets `KeepFromSelected` drop the
 * pieces that lie ahead of the selected sample. Both first get the page width from the plot's
 * right edge and write the piece files only once every piece is built.
 */
#include "output/segmentation.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "geometry/point_helpers.h"
#include "output/hpgl_writer.h"
#include "output/strip_plot.h"

namespace vantorel {
namespace {

/// Page width in plot units, or 0 when segmentation cannot take place (no positive
/// page length, or the plot fits on one page).
int64_t pageWidthFor(const CPlotData& plot, int pageLengthMM, int64_t& right) {
    right = GetPlotRect(plot).right;
    const int64_t width = int64_t{pageLengthMM} * kUnitsPerMM;
    // The width is computed in 64 bits, so a large page length cannot wrap to a negative width
    // before this test.
    if (width <= 0 || width >= right) {
        return 0;
    }
    return width;
}

void shiftLeft(CMNPolyline& e, int32_t start) {
    for (CPoint& p : e.m_ptList) {
        p.x = static_cast<int32_t>(int64_t{p.x} - start);
    }
}

bool inside(const CRect& r, const CRect& outer) {
    return r.left >= outer.left && r.right <= outer.right && r.top >= outer.top && r.bottom <= outer.bottom;
}

/// Writes every piece file: all but the last end with a page end.
void writePieceFiles(std::vector<PlotPiece>& pieces, const SegmentOptions& options) {
    // Every piece but the last is passed true for the page end.
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        PlotPiece& piece = pieces[i];
        piece.file = WritePlotHpglFile(options.pieceFolder / piece.fileName, piece.plot,
                                       i + 1 < pieces.size(), options.knifeRadiusMM);
    }
}

PlotPiece makePiece(CPlotData plot, std::string_view sourceName, int number, int segmentLengthMM) {
    PlotPiece piece;
    piece.bound = GetPlotRect(plot);
    piece.plot = std::move(plot);
    piece.fileName = PieceFileName(sourceName, number);
    piece.number = number;
    piece.segmentLengthMM = segmentLengthMM;
    return piece;
}

bool hasElementBesidesDrawing(const CPlotData& plot) {
    return std::any_of(plot.m_List.begin(), plot.m_List.end(),
                       [](const CMNPolyline& e) { return e.m_nPenNo != 1; });
}

}  // namespace

// One extra page unless the remainder is 0 or 1 unit, e.g. right 2500 and width 1000 give 2 + 1 =
// 3 pages, while right 2001 gives 2.
int64_t PageCount(int64_t right, int64_t width) {
    const int64_t rest = right % width;
    return right / width + (rest == 0 || rest == 1 ? 0 : 1);
}

// For example "dir/plot.plt" with number 3 gives "plot_3.plt"; the split is at the last dot.
std::string PieceFileName(std::string_view sourceName, int number) {
    const std::string name = std::filesystem::path(sourceName).filename().string();
    const std::size_t dot = name.rfind('.');
    const std::string title = dot == std::string::npos ? name : name.substr(0, dot);
    const std::string extension = dot == std::string::npos ? name : name.substr(dot + 1);
    return title + "_" + std::to_string(number) + "." + extension;
}

SegmentResult SegmentCutOff(const CPlotData& plot, std::string_view sourceName,
                            const SegmentOptions& options) {
    int64_t right = 0;
    const int64_t width = pageWidthFor(plot, options.pageLengthMM, right);
    SegmentResult result;
    if (width == 0) {
        return result;
    }
    const int64_t pages = PageCount(right, width);
    // Page i covers x from i × width to (i + 1) × width, with its end clamped to INT32_MAX; pieces
    // are numbered from 1 and carry no segment length.
    for (int64_t i = 0; i < pages; ++i) {
        CPlotData piece;
        piece.m_dUnitsPerMM = plot.m_dUnitsPerMM;
        const auto x0 = static_cast<int32_t>(i * width);
        const auto x1 = static_cast<int32_t>(std::min<int64_t>((i + 1) * width, INT32_MAX));
        StripPlot(plot, x0, x1, static_cast<int32_t>(i), static_cast<int32_t>(width), piece);
        result.pieces.push_back(makePiece(std::move(piece), sourceName, static_cast<int>(i + 1), 0));
    }
    result.segmented = true;
    writePieceFiles(result.pieces, options);
    return result;
}

SegmentResult SegmentWhole(const CPlotData& plot, std::string_view sourceName,
                           const SegmentOptions& options) {
    int64_t right = 0;
    const int64_t width64 = pageWidthFor(plot, options.pageLengthMM, right);
    SegmentResult result;
    if (width64 == 0) {
        return result;
    }
    const auto width = static_cast<int32_t>(width64);
    // Elements are taken out of this copy page by page, and `start` advances by the length each
    // page actually took.
    CPlotData rest = plot;
    int64_t pages = PageCount(right, width64);
    int64_t start = 0;
    bool found = false;
    const bool withDrawing = !options.cutFromSample;
    std::vector<PlotPiece> pieces;
    for (int64_t j = 0; j < pages; ++j) {
        // Drawing lines that no piece encloses are never placed; once nothing else is
        // left the pages are complete, even if such lines reach further right.
        if (j > 0 && !hasElementBesidesDrawing(rest)) {
            break;
        }
        CPlotData piece;
        piece.m_dUnitsPerMM = plot.m_dUnitsPerMM;
        int32_t taken = 0;
        const auto end = static_cast<int32_t>(std::min<int64_t>(start + width, INT32_MAX));
        if (!TakeWholePage(rest, static_cast<int32_t>(start), end, width, withDrawing, taken, piece)) {
            // An element at least a page wide, or a page that could take nothing, makes the whole
            // segmentation fail: the result is empty and not segmented.
            return {};
        }
        start += taken;
        // Whole pages may take less than `width`, so the count grows while the plot still reaches
        // past `start`.
        if (j == pages - 1 && right - start > 0) {
            ++pages;
        }
        // Numbers come from `j`, so when pieces before the sample are dropped, the kept ones do
        // not start at 1.
        if (KeepFromSelected(piece, found, options.cutFromSample)) {
            // Taken length in millimetres, rounded to the nearest one.
            const int lengthMM = static_cast<int>(static_cast<double>(taken) / kUnitsPerMM + 0.5);
            pieces.push_back(makePiece(std::move(piece), sourceName, static_cast<int>(j + 1), lengthMM));
        }
    }
    result.segmented = true;
    result.pieces = std::move(pieces);
    writePieceFiles(result.pieces, options);
    return result;
}

// `plot`, `piece` and `taken` are changed only on success; every early false return leaves them as
// they were.
bool TakeWholePage(CPlotData& plot, int32_t start, int32_t end, int32_t width, bool withDrawing,
                   int32_t& taken, CPlotData& piece) {
    std::vector<CMNPolyline> keep;
    CPlotData takenPlot;
    std::vector<CRect> takenRects;
    bool straddles = false;
    int32_t smallestLeft = 0;
    for (const CMNPolyline& e : plot.m_List) {
        // Drawing lines are set aside here; they join the piece below only inside a taken element.
        if (e.m_nPenNo == 1) {
            keep.push_back(e);
            continue;
        }
        const CRect r = PolylineBoundingRect(e.m_ptList);
        if (r.width() >= width) {
            return false;
        }
        // An element that ends at or before the page's end is taken, shifted so that the page
        // starts at x = 0.
        if (r.right <= end) {
            takenRects.push_back(r);
            takenPlot.m_List.push_back(e);
            shiftLeft(takenPlot.m_List.back(), start);
        } else {
            // Among the elements crossing the page's end, the leftmost left edge bounds the page
            // so that the next page can start at it.
            if (r.left < end && (!straddles || r.left < smallestLeft)) {
                straddles = true;
                smallestLeft = r.left;
            }
            keep.push_back(e);
        }
    }
    // Without a crossing element the page ends at the taken elements' right edge, which is already
    // relative to `start` after the shift.
    const int64_t length = straddles ? int64_t{smallestLeft} - start : GetPlotRect(takenPlot).right;
    // A crossing element that starts at or before `start` gives zero or negative length and fails.
    if (length <= 0) {
        return false;
    }
    std::vector<CMNPolyline> pieceList;
    if (withDrawing) {
        std::vector<bool> moved(keep.size(), false);
        std::vector<CRect> drawingRects(keep.size());
        for (std::size_t k = 0; k < keep.size(); ++k) {
            if (keep[k].m_nPenNo == 1) {
                drawingRects[k] = PolylineBoundingRect(keep[k].m_ptList);
            }
        }
        // Each drawing line moves at most once, into the first taken rectangle that fully contains
        // it.
        for (const CRect& outer : takenRects) {
            for (std::size_t k = 0; k < keep.size(); ++k) {
                if (moved[k] || keep[k].m_nPenNo != 1 || !inside(drawingRects[k], outer)) {
                    continue;
                }
                if (drawingRects[k].width() >= width) {
                    return false;
                }
                moved[k] = true;
                pieceList.push_back(keep[k]);
                shiftLeft(pieceList.back(), start);
            }
        }
        std::vector<CMNPolyline> stay;
        stay.reserve(keep.size());
        for (std::size_t k = 0; k < keep.size(); ++k) {
            if (!moved[k]) {
                stay.push_back(std::move(keep[k]));
            }
        }
        keep = std::move(stay);
    }
    // In the piece, the moved drawing lines come before the taken elements, and each group keeps
    // its list order.
    for (CMNPolyline& e : takenPlot.m_List) {
        pieceList.push_back(std::move(e));
    }
    for (CMNPolyline& e : pieceList) {
        piece.m_List.push_back(std::move(e));
    }
    // What was not taken, including the unenclosed drawing lines, stays for the next page.
    plot.m_List = std::move(keep);
    taken = static_cast<int32_t>(length);
    return true;
}

bool KeepFromSelected(CPlotData& piece, bool& found, bool cutFromSample) {
    // Once the sample has been found, every later piece is kept whole.
    if (!cutFromSample || found) {
        return true;
    }
    const auto sample = std::find_if(piece.m_List.begin(), piece.m_List.end(),
                                     [](const CMNPolyline& e) { return e.m_bSelected != 0; });
    if (sample == piece.m_List.end()) {
        return false;
    }
    // The piece keeps the sample and everything after it; the elements listed before it are
    // dropped.
    piece.m_List.erase(piece.m_List.begin(), sample);
    found = true;
    return true;
}

}  // namespace vantorel
