#pragma once
// Page segmentation: a plot longer than one page becomes pieces of at most the page
// length along x, each written as an HPGL piece file and queued as a job of its own.
//
// The functions return the pieces; the work queue turns each into an entry
// (file name, folder = the piece folder, bounding rectangle, segment length, the
// piece's plot) in the order given. User interface thread.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "output/output_file.h"
#include "plot/plot_data.h"

namespace vantorel {

/// The two kinds of segmentation (g_nSegmentType).
enum class SegmentType {
    CutOff = 0,  ///< "Cut off": straight through everything at the page borders
    Whole = 1,   ///< "Whole": never cut an element; end each page before the first that does not fit
};

/// What segmentation needs from the settings and the caller.
struct SegmentOptions {
    int pageLengthMM = 0;               ///< g_nPageLength
    std::filesystem::path pieceFolder;  ///< where the piece files go (g_strPlotFolder)
    int knifeRadiusMM = 0;              ///< m_dRadius, for elements with a knife radius offset
    bool cutFromSample = false;         ///< the add command's cut-from-sample flag ("Whole" only)
};

/// One piece of a segmented plot, ready to become a queue entry.
struct PlotPiece {
    CPlotData plot;           ///< the piece, moved left so that its page starts at x = 0
    std::string fileName;     ///< "<title>_<number>.<extension>" of the source name
    int number = 0;           ///< page number, from 1
    int segmentLengthMM = 0;  ///< "Whole": the length taken for this page, rounded; "Cut off": 0
    CRect bound;              ///< `GetPlotRect` of the piece
    FileWriteResult file;     ///< how writing pieceFolder / fileName ended
};

/// The outcome of a segmentation.
struct SegmentResult {
    bool segmented = false;         ///< false: no pieces; queue the plot whole
    std::vector<PlotPiece> pieces;  ///< in page order; their files are written
};

/// Number of pages for a plot whose rectangle ends at `right` (exclusive) and a page
/// of `width` plot units: right / width, plus one unless the rest is 0 or 1 (a point
/// on a page border belongs to the page on its left). `width` must be positive.
int64_t PageCount(int64_t right, int64_t width);

/// The file name of piece `number` of `sourceName`: title (the name without its folder
/// and without its last dot and what follows), "_<number>", ".", extension (the text
/// after the last dot, or the whole name when it has none): shirt.plt → shirt_1.plt,
/// shirt → shirt_1.shirt. Never contains a folder.
std::string PieceFileName(std::string_view sourceName, int number);

/// "Cut off": pages i = 0 … n−1 of `StripPlot`(plot, i·W, (i+1)·W, i, W) with W the
/// page length in plot units. Not segmented when the plot fits on one page or the
/// page length is not positive. Piece files end with a page end but the last.
SegmentResult SegmentCutOff(const CPlotData& plot, std::string_view sourceName,
                            const SegmentOptions& options);

/// "Whole": pages of whole elements (`TakeWholePage`), each drawing line going with
/// the piece that encloses it unless cutting from the sample; with `cutFromSample`,
/// pages before the one holding the selected element are skipped
/// (`KeepFromSelected`). Not segmented when the plot fits on one page or the page
/// length is not positive, and not at all (no pieces, no files) when an element is a
/// page long or longer or a page can take nothing: the caller then queues the plot
/// whole, once. `plot` is not changed.
SegmentResult SegmentWhole(const CPlotData& plot, std::string_view sourceName, const SegmentOptions& options);

/// The page step of "Whole" on the remaining plot: takes every element other than a
/// drawing line whose rectangle ends at or before `end` (moved left by `start`), and
/// with `withDrawing` every drawing line inside one of them, into `piece` (drawing
/// lines first); they are removed from `plot`. `taken` becomes the page's length: up
/// to the left edge of the first element that straddles `end`, else the right edge of
/// what was taken. False, with `plot` unchanged, when an element is `width` or wider or
/// nothing could be taken.
bool TakeWholePage(CPlotData& plot, int32_t start, int32_t end, int32_t width, bool withDrawing,
                   int32_t& taken, CPlotData& piece);

/// The cut-from-sample step: without the flag, or once the sample was `found`, keeps
/// the piece. Otherwise a piece holding a selected element is cut to begin with the
/// first selected element (found becomes true) and kept; any other piece is dropped.
bool KeepFromSelected(CPlotData& piece, bool& found, bool cutFromSample);

}  // namespace vantorel
