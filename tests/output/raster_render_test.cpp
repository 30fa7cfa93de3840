// Guards how a strip is drawn onto the one-bit swath surface: pixel mapping, line width, line types, circles
// and arcs, pictures, knife lines left out.

#include "output/raster_render.h"

#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <bit>
#include <cmath>
#include <memory>
#include <vector>

namespace vantorel {
namespace {

/// A job 1000 plot units wide (25 mm): R = 208 rows at line width 1.
RasterGeometry Geometry(int lineWidth, int lineType = 0, int32_t plotWidth = 1000) {
    // Both correction factors are 1.0, so plot units reach the surface only through kDotsPerUnitX
    // and kDotsPerUnitY; the line type passes straight into the geometry for the dash tests.
    return ComputeRasterGeometry({0, 0, 8128, plotWidth}, {lineWidth, lineType, 1.0, 1.0});
}

// Builds a path element with only its pen and points set, so the element type is whatever
// CMNPolyline starts with; the tests use this for the ordinary straight-segment case.
CMNPolyline Path(int pen, PointList points) {
    CMNPolyline e;
    e.m_nPenNo = pen;
    e.m_ptList = std::move(points);
    return e;
}

// Every circle is on pen 1 with m_Arc.m_bWhole left as constructed, which the circle test expects
// to draw a closed ring; the arc test clears m_bWhole and adds start and end points.
CMNPolyline Circle(CPoint centre, int32_t radius) {
    CMNPolyline e;
    e.m_nType = kElementCircle;
    e.m_nPenNo = 1;
    e.m_Arc.m_ptCenter = centre;
    e.m_Arc.m_nRadius = radius;
    return e;
}

CPlotData PlotOf(std::vector<CMNPolyline> elements) {
    CPlotData plot;
    plot.m_List = std::move(elements);
    return plot;
}

/// The drawn surface as ink flags (true = black), row by row.
struct Drawn {
    // Row count of the surface; ink holds rows × kSwathColumns flags, row-major.
    int rows = 0;
    std::vector<bool> ink;

    // Out-of-range columns or rows read as white rather than failing, so tests can probe
    // neighbours such as c + dc or r − 1 near the edges without bounds checks.
    bool at(int column, int row) const {
        return row >= 0 && row < rows && column >= 0 && column < kSwathColumns &&
               ink[static_cast<std::size_t>(row) * kSwathColumns + column];
    }
    int count() const { return static_cast<int>(std::count(ink.begin(), ink.end(), true)); }
    /// Lengths of the alternating ink and gap runs along a row, from the first ink.
    std::vector<int> runsAlongRow(int row) const {
        // Example: ink at columns 10..45 and 64..69 and white elsewhere gives runs 36, 18, 6, then
        // a trailing white run that makes the count even and is popped, leaving {36, 18, 6}; an
        // empty row gives no runs.
        std::vector<int> runs;
        int c = 0;
        while (c < kSwathColumns && !at(c, row)) {
            ++c;
        }
        while (c < kSwathColumns) {
            const bool value = at(c, row);
            int n = 0;
            while (c < kSwathColumns && at(c, row) == value) {
                ++n;
                ++c;
            }
            runs.push_back(n);
        }
        if (!runs.empty() && runs.size() % 2 == 0) {
            runs.pop_back();  // the white after the last dash
        }
        return runs;
    }
};

Drawn Draw(const CPlotData& strip, const RasterGeometry& g, const QImage* start = nullptr) {
    // With a start image the drawing lands on a copy of it, so a test can pre-fill the surface, as
    // the transparency test does with all ink.
    QImage surface = start ? *start : MakeSwathSurface(g.R);
    DrawStrip(surface, strip, g);
    Drawn d;
    d.rows = g.R;
    d.ink.resize(static_cast<std::size_t>(g.R) * kSwathColumns);
    for (int r = 0; r < g.R; ++r) {
        for (int c = 0; c < kSwathColumns; ++c) {
            // Palette index 0 counts as ink, matching the picture's colour table where index 0 is
            // black and the row bytes where ink is a 0 bit.
            d.ink[static_cast<std::size_t>(r) * kSwathColumns + c] = surface.pixelIndex(c, r) == 0;
        }
    }
    return d;
}

int ColumnOf(int32_t x, int lw) {
    // The lw / 2 shift uses integer division: it is 0 for width 1 and 1 for width 3, so
    // ColumnOf(1000, 3) = int(295.3 + 1) = 296; the sum is truncated, not rounded.
    return static_cast<int>(x * kDotsPerUnitX + lw / 2);
}

int RowOf(int32_t y, int rows, int lw) {
    // Plot y grows upward while rows grow downward, so y is subtracted from the row count; the
    // value is truncated like the column.
    return static_cast<int>(rows - (y * kDotsPerUnitY + lw / 2));
}

TEST(DrawStrip, HorizontalLineOfWidthThreeCoversThreeRowsAroundItsMappedRow) {
    const RasterGeometry g = Geometry(3);
    const Drawn d = Draw(PlotOf({Path(1, {{1000, 500}, {3000, 500}})}), g);
    const int row = RowOf(500, g.R, 3);
    const int left = ColumnOf(1000, 3);
    const int right = ColumnOf(3000, 3);
    // Pins the row mapping for R = 208 and width 3 before the pixel checks rely on it.
    ASSERT_EQ(row, 107);
    for (int r = 0; r < g.R; ++r) {
        // A width-3 line must fill exactly the mapped row and the rows directly above and below
        // it.
        const bool inLine = r >= row - 1 && r <= row + 1;
        for (int c = 0; c < kSwathColumns; ++c) {
            if (!inLine) {
                ASSERT_FALSE(d.at(c, r)) << "ink off the line at column " << c << ", row " << r;
            } else if (c >= left && c <= right) {
                ASSERT_TRUE(d.at(c, r)) << "gap in the line at column " << c << ", row " << r;
            } else if (c < left - 2 || c > right + 2) {
                ASSERT_FALSE(d.at(c, r)) << "line too long at column " << c << ", row " << r;
            }
        }
    }
}

TEST(DrawStrip, VerticalLineIsAsWideAsTheLineWidthInDots) {
    for (int lw = 1; lw <= 9; ++lw) {
        const RasterGeometry g = Geometry(lw);
        const Drawn d = Draw(PlotOf({Path(1, {{2000, 200}, {2000, 800}})}), g);
        // Measures at the middle row, away from both ends, so end caps cannot widen the count.
        const int row = (RowOf(200, g.R, lw) + RowOf(800, g.R, lw)) / 2;
        int width = 0;
        for (int c = 0; c < kSwathColumns; ++c) {
            width += d.at(c, row) ? 1 : 0;
        }
        EXPECT_EQ(width, lw) << "line width " << lw;
    }
}

TEST(DrawStrip, PointsMapToTheirColumnAndRowThroughTheCorrection) {
    // Horizontal correction 1000/990 and vertical 1000/1010; the expected column below shows the
    // horizontal factor carried into the mapping as g.xScale.
    RasterGeometry g = ComputeRasterGeometry({0, 0, 8128, 1000}, {1, 0, 1000.0 / 990.0, 1000.0 / 1010.0});
    // A short diagonal: its two ends are inked dots at the mapped places.
    const Drawn d = Draw(PlotOf({Path(1, {{5000, 300}, {5040, 340}})}), g);
    // With line width 1 the lw / 2 shift is 0, so the ends map through the scales alone.
    const int c0 = static_cast<int>(5000 * kDotsPerUnitX * g.xScale);
    const int r0 = static_cast<int>(g.R - 300 * kDotsPerUnitY * g.yScale);
    const int c1 = static_cast<int>(5040 * kDotsPerUnitX * g.xScale);
    const int r1 = static_cast<int>(g.R - 340 * kDotsPerUnitY * g.yScale);
    EXPECT_TRUE(d.at(c0, r0));
    EXPECT_TRUE(d.at(c1, r1));
    // The corner of the segment's bounding box must stay white, so the diagonal is drawn as a line
    // and not filled as a box.
    EXPECT_FALSE(d.at(c0, r1));
    EXPECT_EQ(c0, 1491);  // 5000 × 0.29527559 / 0.99
}

TEST(DrawStrip, LineOnTheTopEdgeOfThePlotIsPrintedAtLineWidthOne) {
    // y = 0 maps onto row R, one past the last row; the line is drawn on the last row.
    const RasterGeometry g = Geometry(1);
    const Drawn d = Draw(PlotOf({Path(1, {{1000, 0}, {3000, 0}})}), g);
    EXPECT_TRUE(d.at(ColumnOf(2000, 1), g.R - 1));
    // Exactly one dot per column from end to end: one row only, nothing clipped above and nothing
    // spilling onto a second row.
    EXPECT_EQ(d.count(), ColumnOf(3000, 1) - ColumnOf(1000, 1) + 1);
}

TEST(DrawStrip, KnifeLinesAndTheFrameLeaveTheSurfaceWhite) {
    const RasterGeometry g = Geometry(2);
    CMNPolyline knifeCircle = Circle({3000, 500}, 200);
    knifeCircle.m_nPenNo = 3;
    // A pen 0 outline, pen 2 and pen 5 paths, a pen 3 circle and a one-point pen 1 path: none of
    // them may leave a single ink dot.
    const Drawn d = Draw(PlotOf({Path(0, {{0, 0}, {8000, 0}, {8000, 900}, {0, 900}, {0, 0}}),
                                 Path(2, {{1000, 500}, {3000, 500}}), Path(5, {{100, 100}, {200, 800}}),
                                 knifeCircle, Path(1, {{4000, 400}})}),
                         g);
    EXPECT_EQ(d.count(), 0);
}

struct DashCase {
    const char* name;
    int lineType;
    int lineWidth;
    // Expected lengths in dots; a dash or gap may differ from these by one dot.
    std::vector<int> runs;  ///< ink, gap, ink, gap … of one pattern
};

// Lets gtest print a case by its name in failure messages.
void PrintTo(const DashCase& c, std::ostream* os) {
    *os << c.name;
}

class LineTypes : public ::testing::TestWithParam<DashCase> {};

TEST_P(LineTypes, RepeatTheirDashPatternAlongTheLine) {
    const DashCase& c = GetParam();
    const RasterGeometry g = Geometry(c.lineWidth, c.lineType);
    // One straight segment, and the same line as a path of segments of about 6 dots,
    // shorter than most dashes and gaps: the pattern runs on across the vertices.
    PointList shortSteps;
    // Vertices every 20 units along the same y as the straight line.
    for (int32_t x = 100; x <= 7000; x += 20) {
        shortSteps.push_back({x, 500});
    }
    for (const PointList& points : {PointList{{100, 500}, {7000, 500}}, shortSteps}) {
        const Drawn d = Draw(PlotOf({Path(1, points)}), g);
        const std::vector<int> runs = d.runsAlongRow(RowOf(500, g.R, c.lineWidth));
        // At least three whole patterns must appear before the per-run comparison means anything.
        ASSERT_GE(runs.size(), 3 * c.runs.size()) << "too few dashes along " << points.size() << " points";
        // Whole patterns only: the last dash may be cut by the end of the line.
        for (std::size_t i = 0; i + c.runs.size() < runs.size(); ++i) {
            EXPECT_NEAR(runs[i], c.runs[i % c.runs.size()], 1) << "run " << i << " along " << points.size()
                                                               << " points";
        }
    }
}

// The width-3 case expects the same run lengths as width 1, so dash lengths do not scale with line
// width.
INSTANTIATE_TEST_SUITE_P(Rows, LineTypes,
                         ::testing::Values(DashCase{"Dashes", 1, 1, {36, 18}},
                                           DashCase{"Dots", 2, 1, {6, 12}},
                                           DashCase{"DashDot", 3, 1, {36, 12, 6, 12}},
                                           DashCase{"DashDotDot", 4, 1, {36, 12, 6, 12, 6, 12}},
                                           DashCase{"DashesAtLineWidthThree", 1, 3, {36, 18}}),
                         [](const ::testing::TestParamInfo<DashCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(LineTypes, SolidAndUnknownTypesDrawOneUnbrokenLine) {
    // 0 is the solid type, and 5 and −1 lie outside the dash types 1..4 used above; all three must
    // give a single run of ink.
    for (int type : {0, 5, -1}) {
        const RasterGeometry g = Geometry(1, type);
        const Drawn d = Draw(PlotOf({Path(1, {{100, 500}, {7000, 500}})}), g);
        EXPECT_EQ(d.runsAlongRow(RowOf(500, g.R, 1)).size(), 1u) << "line type " << type;
    }
}

TEST(DrawStrip, CircleIsAnEllipseOfItsRadiusInDotsThroughTheMappedSquare) {
    const RasterGeometry g = Geometry(1);
    const CPoint centre{2000, 500};
    const int32_t radius = 400;
    const Drawn d = Draw(PlotOf({Circle(centre, radius)}), g);
    // The bounding square is mapped the way the drawing maps it; since the x and y dot scales
    // differ, the circle becomes an ellipse with semi-axes a across and b down.
    const double left = ColumnOf(centre.x - radius, 1);
    const double right = ColumnOf(centre.x + radius, 1);
    const double top = RowOf(centre.y + radius, g.R, 1);
    const double bottom = RowOf(centre.y - radius, g.R, 1);
    const double cx = (left + right) / 2;
    const double cy = (top + bottom) / 2;
    const double a = (right - left) / 2;
    const double b = (bottom - top) / 2;
    ASSERT_GT(d.count(), 0);
    for (int r = 0; r < g.R; ++r) {
        for (int c = 0; c < kSwathColumns; ++c) {
            if (d.at(c, r)) {
                // Every dot lies within about one dot of the ellipse.
                const double e = std::hypot((c + 0.5 - cx) / a, (r + 0.5 - cy) / b);
                ASSERT_NEAR(e, 1.0, 1.5 / b) << "column " << c << ", row " << r;
            }
        }
    }
    // Closed all round: ink near every direction.
    for (int k = 0; k < 72; ++k) {
        // Seventy-two directions five degrees apart, each checked in a 3 × 3 neighbourhood, so a
        // gap anywhere in the ring fails.
        const double t = k * 5.0 * 3.14159265358979 / 180.0;
        const int c = static_cast<int>(cx + a * std::cos(t));
        const int r = static_cast<int>(cy - b * std::sin(t));
        bool near = false;
        for (int dc = -1; dc <= 1 && !near; ++dc) {
            for (int dr = -1; dr <= 1 && !near; ++dr) {
                near = d.at(c + dc, r + dr);
            }
        }
        EXPECT_TRUE(near) << "no ink at " << k * 5 << " degrees";
    }
}

TEST(DrawStrip, ArcRunsCounterClockwiseOnTheRasterFromStartToEnd) {
    const RasterGeometry g = Geometry(1);
    CMNPolyline arc = Circle({2000, 500}, 400);
    arc.m_Arc.m_bWhole = 0;
    // The start lies below the centre and the end above it, so a counter-clockwise sweep on the
    // raster has to pass through the right side.
    arc.m_Arc.m_ptStart = {2000, 100};  // lowest point of the circle (smaller y)
    arc.m_Arc.m_ptEnd = {2000, 900};    // highest point
    const Drawn d = Draw(PlotOf({arc}), g);
    const int row = RowOf(500, g.R, 1);
    int rightHalf = 0;
    int leftHalf = 0;
    const int mid = ColumnOf(2000, 1);
    for (int r = 0; r < g.R; ++r) {
        for (int c = 0; c < kSwathColumns; ++c) {
            // Columns within one dot of the centre line are skipped, since both arc ends sit on
            // that vertical.
            if (d.at(c, r) && c > mid + 1) {
                ++rightHalf;
            } else if (d.at(c, r) && c < mid - 1) {
                ++leftHalf;
            }
        }
    }
    EXPECT_GT(rightHalf, 100);
    EXPECT_EQ(leftHalf, 0);
    bool rightmost = false;
    // The rightmost point at x 2400 must be inked within a window from two columns left to one
    // column right of its mapped column.
    for (int c = ColumnOf(2400, 1) - 2; c <= ColumnOf(2400, 1) + 1; ++c) {
        rightmost = rightmost || d.at(c, row);
    }
    EXPECT_TRUE(rightmost);
}

/// An 8 × 4 one-bit picture, white but for its upper left pixel.
std::shared_ptr<const QImage> MarkedPicture() {
    QImage picture(8, 4, QImage::Format_Mono);
    // Index 0 is opaque black and index 1 opaque white, so fill(1) whitens everything before pixel
    // (0, 0) alone is set to black.
    picture.setColorTable({0xFF000000u, 0xFFFFFFFFu});
    picture.fill(1);
    picture.setPixel(0, 0, 0);
    return std::make_shared<const QImage>(picture);
}

/// A picture placed on the rectangle x 1000..1271, y 500..700 (bottom = larger y).
CMNPolyline Picture(std::uint32_t foreground) {
    CMNPolyline e;
    e.m_nType = kElementImage;
    const CPoint leftBottom{1000, 700};
    const CPoint leftTop{1000, 500};
    const CPoint rightBottom{1271, 700};
    const CPoint rightTop{1271, 500};
    // The four corners appear twice, in the same order; the picture's first row lands at y 700,
    // the upper raster edge, although the placement calls that corner bottom.
    e.m_Image.m_pt = {leftBottom, leftTop, rightBottom, rightTop, leftBottom, leftTop, rightBottom, rightTop};
    // The foreground colour decides whether the picture's white pixels are painted or left
    // transparent.
    e.m_Image.m_crColor1 = foreground;
    e.m_Image.m_crColor2 = 0xFFFFFF;
    e.m_Image.m_nWidth = 8;
    e.m_Image.m_nHeight = 4;
    e.m_Image.m_pPicture = MarkedPicture();
    return e;
}

TEST(DrawStrip, PictureStandsUprightInItsPlacement) {
    const RasterGeometry g = Geometry(1);
    const Drawn d = Draw(PlotOf({Picture(0)}), g);
    // Columns 1000 → 295, 1271 → 375 (rounded); rows 700 → 69, 500 → 108.
    const int left = static_cast<int>(1000 * kDotsPerUnitX + 0.5);
    const int right = static_cast<int>(1271 * kDotsPerUnitX + 0.5);
    const int top = RowOf(700, g.R, 1);
    const int bottom = RowOf(500, g.R, 1);
    // (375 − 295) / 8 = 10 columns per picture pixel; (108 − 69) / 4 gives 9 rows per picture
    // pixel.
    const int cellW = (right - left) / 8;
    const int cellH = (bottom - top) / 4;
    ASSERT_EQ(cellW, 10);
    ASSERT_GE(cellH, 9);
    // The black pixel is the top left cell; everything else stays white.
    for (int r = 0; r < g.R; ++r) {
        for (int c = 0; c < kSwathColumns; ++c) {
            const bool inCell = c >= left && c < left + cellW && r >= top && r < top + cellH;
            // Whole columns and rows within one dot of the cell's right and bottom boundaries are
            // excused from the check, because scaling may round there either way.
            const bool nearEdge = std::abs(c - left - cellW) <= 1 || std::abs(r - top - cellH) <= 1;
            if (!nearEdge) {
                ASSERT_EQ(d.at(c, r), inCell) << "column " << c << ", row " << r;
            }
        }
    }
}

struct TransparencyCase {
    const char* name;
    std::uint32_t foreground;
    bool inkShowsThrough;
};

void PrintTo(const TransparencyCase& c, std::ostream* os) {
    *os << c.name;
}

class PictureWhite : public ::testing::TestWithParam<TransparencyCase> {};

TEST_P(PictureWhite, IsTransparentOnlyWithAForegroundColour) {
    const RasterGeometry g = Geometry(1);
    QImage start = MakeSwathSurface(g.R);
    // Starting from all ink makes a white picture pixel visible only where the drawing actually
    // paints white.
    start.fill(0);  // all ink
    const Drawn d = Draw(PlotOf({Picture(GetParam().foreground)}), g, &start);
    const int row = (RowOf(700, g.R, 1) + RowOf(500, g.R, 1)) / 2;
    // About 59 dots into the picture, in its sixth cell of the top row, which is white.
    const int column = static_cast<int>(1200 * kDotsPerUnitX);  // a white pixel of the picture
    EXPECT_EQ(d.at(column, row), GetParam().inkShowsThrough);
    // Two dots inside the top-left corner: the black pixel must be inked in both cases.
    EXPECT_TRUE(d.at(static_cast<int>(1000 * kDotsPerUnitX) + 2, RowOf(700, g.R, 1) + 2));  // its black pixel
}

INSTANTIATE_TEST_SUITE_P(Rows, PictureWhite,
                         ::testing::Values(TransparencyCase{"OpaqueWithoutForeground", 0, false},
                                           TransparencyCase{"TransparentWithForeground", 0x000000FF, true}),
                         [](const ::testing::TestParamInfo<TransparencyCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(RenderSwath, ReturnsTheSurfaceRowsWithWhiteAsOne) {
    const RasterGeometry g = Geometry(1);
    // A short vertical line in column 0, rows 104..108.
    const std::vector<std::uint8_t> rows = RenderSwath(g, PlotOf({Path(1, {{0, 500}, {0, 520}})}));
    // One run of kSwathRowBytes bytes for each surface row, with no padding between rows.
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(g.R) * kSwathRowBytes);
    const std::size_t top = static_cast<std::size_t>(RowOf(520, g.R, 1));
    const std::size_t bottom = static_cast<std::size_t>(RowOf(500, g.R, 1));
    for (std::size_t r = 0; r < static_cast<std::size_t>(g.R); ++r) {
        for (std::size_t b = 0; b < kSwathRowBytes; ++b) {
            const bool inLine = b == 0 && r >= top && r <= bottom;
            // Column 0 is the most significant bit of the row's first byte.
            EXPECT_EQ(rows[r * kSwathRowBytes + b], inLine ? 0x7F : 0xFF) << "row " << r << ", byte " << b;
        }
    }
}

}  // namespace
}  // namespace vantorel
