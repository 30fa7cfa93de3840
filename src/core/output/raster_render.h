#pragma once
// Drawing one plot strip onto the one-bit surface of a swath: QPainter on a
// QImage::Format_Mono image (colour 0 black, colour 1 white), antialiasing off.

#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

#include <QImage>
#include <QPainter>
#include <QLine>
#include <QPolygon>

#include "output/band_pack.h"
#include "output/raster_job.h"
#include "plot/plot_data.h"

namespace vantorel {

/// Dash pattern of a line type, in dots along the line: on, off, on, off …
/// Empty for the solid line (type 0 and any unknown type).
std::span<const double> LineTypePattern(int lineType);

/// Draws strips onto one-bit surfaces with the pen of a job. Keeps the pictures of
/// image elements prepared for drawing (white made transparent where the element asks
/// for it) from strip to strip, since every strip of a job carries every picture.
/// One painter belongs to one thread.
class StripPainter {
public:
    explicit StripPainter(const RasterGeometry& geometry) : m_geometry(geometry) {}

    /// Draws `strip` onto `surface` (a 2400 × R Format_Mono image whose colour 0 is
    /// black) without clearing it first; see `DrawStrip`. Call it on a thread of Qt's
    /// global pool, as `DrawStrip` and `SwathRenderer` do: from any other thread Qt
    /// shares the span fills out among the pool's threads, and on a one-bit surface
    /// they lose dots.
    void draw(QImage& surface, const CPlotData& strip);

    /// Paints `surface` white and draws `strip` onto it as `draw` does, with the same
    /// pixels, but each stroke that lies within one band of `band`'s rows (solid
    /// paths segment by segment) on `band` (a 2400-column Format_Alpha8 image, where
    /// Qt fills spans a byte per dot), whose rows are then packed into the surface's
    /// rows. Strokes over a band border or the surface's edge (Qt cuts a stroke at
    /// the edge of its surface in floating point, so a cut elsewhere could move a dot)
    /// are drawn on the surface afterwards. What `band` held before is overwritten.
    /// Returns false, drawing nothing, when the strip holds a picture (a picture may
    /// paint white over ink, so the order of the elements matters; such strips go
    /// through `draw`).
    bool drawInBands(QImage& surface, QImage& band, const CPlotData& strip);

private:
    const QImage& preparedPicture(const CMNPolyline& element);
    /// The band that holds all the rows of a stroke over rows `low`..`high` (before
    /// its width); the band count for a stroke over a band border or the surface's
    /// edge, one more for a stroke off the surface.
    std::size_t bandOf(std::int64_t low, std::int64_t high) const;
    /// The mapped vertices of path `element` of the strip being drawn in bands.
    std::span<const QPoint> verticesOf(std::size_t element) const;
    void drawListed(QPainter& painter, const CPlotData& strip, std::size_t index);
    /// Notes that the stroke of band `band` over columns x0..x1 and surface rows
    /// y0..y1 (before its width) may have inked the band there.
    void markInked(std::size_t band, std::int64_t x0, std::int64_t x1, std::int64_t y0, std::int64_t y1);

    RasterGeometry m_geometry;
    std::unordered_map<const QImage*, QImage> m_transparentWhite;
    std::vector<QLine> m_lines;
    QPolygon m_polyline;
    // Per band: the elements (indices) with strokes in it; after the bands, those
    // with strokes drawn on the one-bit surface. A solid path is listed wherever one
    // of its segments lies; the segments are sorted out again while drawing.
    std::vector<std::vector<std::size_t>> m_bandElements;
    // The mapped vertices of the strip's paths, taken once per strip: those of
    // element i are m_vertices[m_firstVertex[i] .. m_firstVertex[i + 1]).
    std::vector<QPoint> m_vertices;
    std::vector<std::size_t> m_firstVertex;
    // Per element: listed in one band only, so all of its segments are drawn there.
    std::vector<bool> m_inOneBand;
    // Per 8 rows of the band being drawn: the pieces of 32 dots its strokes may have
    // inked (bit i of word i / 64). The other pieces are still white in the band and
    // are not read when it is packed.
    std::vector<BandPieces> m_inked;
    std::int64_t m_margin = 0;
    std::int64_t m_bandRows = 1;
    std::int64_t m_rowCount = 0;
    std::size_t m_bands = 0;
};

/// Rows of the band in which `SwathRenderer` draws: 2400 × 256 bytes stay in the
/// second-level cache while Qt fills them and they are packed.
inline constexpr int kDrawBandRows = 256;

/// The surface of one job's swaths, allocated once and drawn again for every strip.
class SwathRenderer {
public:
    /// `bandRows`: rows of the 8-bit band the strips are drawn in (see
    /// `StripPainter::drawInBands`); 0 draws straight onto the one-bit surface.
    explicit SwathRenderer(const RasterGeometry& geometry, int bandRows = kDrawBandRows);

    /// False when the surface could not be allocated (a band far beyond any machine).
    bool isValid() const { return !m_surface.isNull() || m_rows == 0; }

    /// Paints the surface white and draws `strip` onto it (x measured from the strip's
    /// left border), in bands where the strip allows. Afterwards `rows()` holds R rows of 300 bytes, top row first, the
    /// leftmost dot of a byte in its most significant bit, 1 = white. The drawing runs
    /// on a thread of Qt's global pool while the calling thread waits (see the .cpp).
    void render(const CPlotData& strip);

    /// The surface's rows; writable so that the producer can invert them in place.
    std::span<std::uint8_t> rows();

private:
    StripPainter m_painter;
    int m_rows;
    QImage m_surface;
    QImage m_band;
};

/// `DrawStrip`: draws the elements of `strip` onto `surface` in list order. Image
/// elements (any pen) are drawn upright into the parallelogram of their placement;
/// pen-1 paths as connected lines, pen-1 circles as ellipses or arcs, with a pen of
/// the job's line width and line type. Elements of other pens (knife lines) are left
/// out. A point (x, y) maps to column trunc(x × 0.29527559 × Xscale + lw div 2) and
/// row trunc(R − (y × 0.198412732 × Yscale + lw div 2)). Any thread: the drawing
/// itself runs on a thread of Qt's global pool while the caller waits.
void DrawStrip(QImage& surface, const CPlotData& strip, const RasterGeometry& geometry);

/// `RenderSwath`: the rows of one strip drawn onto a fresh white surface: R rows of
/// 300 bytes, 1 = white (before inversion).
std::vector<std::uint8_t> RenderSwath(const RasterGeometry& geometry, const CPlotData& strip);

/// A white 2400 × `rows` surface of the kind `DrawStrip` draws on; a null image when
/// it cannot be allocated.
QImage MakeSwathSurface(int rows);

}  // namespace vantorel
