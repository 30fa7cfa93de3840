// Guards drawing a strip band by band on an 8-bit surface: the packed rows must be exactly the rows of the
// strip drawn straight onto the one-bit surface, whatever the drawing and the band height.

#include "output/raster_render.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QThreadPool>
#include <array>
#include <cstring>
#include <future>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace vantorel {
namespace {

/// A job 3000 plot units wide: about 600 rows, so that several bands of any height below it meet.
RasterGeometry Geometry(int lineWidth, int lineType, double xScale, double yScale) {
    return ComputeRasterGeometry({0, 0, 8128, 3000}, {lineWidth, lineType, xScale, yScale});
}

/// Random drawings of one strip: short and long paths (some leaving the strip), circles, arcs, knife lines.
class RandomStrip {
public:
    explicit RandomStrip(unsigned seed) : m_random(seed) {}

    CPlotData next() {
        CPlotData plot;
        const int paths = pick(5, 40);
        for (int i = 0; i < paths; ++i) {
            plot.m_List.push_back(path());
        }
        for (int i = pick(0, 6); i > 0; --i) {
            plot.m_List.push_back(circle());
        }
        return plot;
    }

private:
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }

    CPoint point() { return {pick(-300, 8400), pick(-300, 3300)}; }

    CMNPolyline path() {
        CMNPolyline e;
        e.m_nPenNo = pick(0, 9) == 0 ? 2 : 1;
        CPoint p = point();
        e.m_ptList.push_back(p);
        const bool longSteps = pick(0, 3) == 0;
        for (int k = pick(1, 30); k > 0; --k) {
            // Long steps cross many rows (and band borders); short ones make curves and single dots.
            const int step = longSteps ? 3000 : 40;
            p = {p.x + pick(-step, step), p.y + pick(-step, step)};
            e.m_ptList.push_back(p);
        }
        return e;
    }

    CMNPolyline circle() {
        CMNPolyline e;
        e.m_nType = kElementCircle;
        e.m_nPenNo = 1;
        e.m_Arc.m_ptCenter = point();
        e.m_Arc.m_nRadius = pick(1, 1500);
        e.m_Arc.m_bWhole = pick(0, 1) == 0 ? 1 : 0;
        e.m_Arc.m_ptStart = point();
        e.m_Arc.m_ptEnd = point();
        return e;
    }

    std::mt19937 m_random;
};

std::vector<std::uint8_t> Bytes(const QImage& surface) {
    return {surface.constBits(), surface.constBits() + surface.sizeInBytes()};
}

/// Runs `work` on a thread of Qt's global pool and waits, as `SwathRenderer` draws: on any other thread Qt
/// shares long span batches out among the pool's threads, which loses dots on a one-bit surface.
template <typename Work>
void OnPoolThread(Work&& work) {
    std::promise<void> done;
    QThreadPool::globalInstance()->start([&] {
        work();
        done.set_value();
    });
    done.get_future().get();
}

/// The strip drawn straight onto the one-bit surface.
std::vector<std::uint8_t> DrawnDirectly(const CPlotData& strip, const RasterGeometry& g) {
    std::vector<std::uint8_t> bytes;
    OnPoolThread([&] {
        QImage surface = MakeSwathSurface(g.R);
        DrawStrip(surface, strip, g);
        bytes = Bytes(surface);
    });
    return bytes;
}

std::string FirstDifference(const std::vector<std::uint8_t>& expected, const std::vector<std::uint8_t>& actual) {
    for (std::size_t i = 0; i < expected.size() && i < actual.size(); ++i) {
        if (expected[i] != actual[i]) {
            return "row " + std::to_string(i / kSwathRowBytes) + ", byte " + std::to_string(i % kSwathRowBytes);
        }
    }
    return expected.size() == actual.size() ? "none" : "size";
}

struct BandCase {
    int lineWidth;
    int lineType;
};

class BandedDrawing : public ::testing::TestWithParam<BandCase> {};

TEST_P(BandedDrawing, GivesTheRowsOfTheDirectDrawingForEveryBandHeight) {
    const auto [lineWidth, lineType] = GetParam();
    RandomStrip random(static_cast<unsigned>(97 * lineWidth + lineType));
    const double scales[][2] = {{1.0, 1.0}, {0.9731, 1.0412}};
    for (const auto& scale : scales) {
        const RasterGeometry g = Geometry(lineWidth, lineType, scale[0], scale[1]);
        ASSERT_GT(g.R, 500);
        // Heights that do not divide R, one band, a band taller than the surface, single rows.
        for (const int bandRows : {1, 7, 64, 100, 256, g.R - 1, g.R, g.R + 5}) {
            // One painter for several strips, as for the swaths of a job.
            StripPainter painter(g);
            QImage band(kSwathColumns, bandRows, QImage::Format_Alpha8);
            for (int n = 0; n < 3; ++n) {
                const CPlotData strip = random.next();
                QImage surface = MakeSwathSurface(g.R);
                surface.fill(0);  // every row must be written, the white ones too
                bool banded = false;
                OnPoolThread([&] { banded = painter.drawInBands(surface, band, strip); });
                ASSERT_TRUE(banded);
                const std::vector<std::uint8_t> expected = DrawnDirectly(strip, g);
                const std::vector<std::uint8_t> actual = Bytes(surface);
                ASSERT_TRUE(expected == actual) << "band of " << bandRows << " rows, strip " << n
                                                << ", first difference at " << FirstDifference(expected, actual);
            }
        }
    }
}

std::vector<BandCase> AllCases() {
    std::vector<BandCase> cases;
    for (int lineWidth = 1; lineWidth <= 4; ++lineWidth) {
        for (int lineType = 0; lineType <= 4; ++lineType) {
            cases.push_back({lineWidth, lineType});
        }
    }
    cases.push_back({0, 0});  // the thinnest line
    cases.push_back({9, 0});  // wide strokes reach far past their vertices
    cases.push_back({9, 3});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Rows, BandedDrawing, ::testing::ValuesIn(AllCases()),
                         [](const ::testing::TestParamInfo<BandCase>& info) {
                             return "Width" + std::to_string(info.param.lineWidth) + "Type" +
                                    std::to_string(info.param.lineType);
                         });

/// A picture whose black and white pixels alternate, placed across many rows.
CMNPolyline Picture(std::uint32_t foreground) {
    QImage picture(16, 16, QImage::Format_Mono);
    picture.setColorTable({0xFF000000u, 0xFFFFFFFFu});
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            picture.setPixel(x, y, (x + y) % 2);
        }
    }
    CMNPolyline e;
    e.m_nType = kElementImage;
    const CPoint leftBottom{1000, 2500};
    const CPoint leftTop{1000, 300};
    const CPoint rightBottom{3100, 2500};
    const CPoint rightTop{3100, 300};
    e.m_Image.m_pt = {leftBottom, leftTop, rightBottom, rightTop, leftBottom, leftTop, rightBottom, rightTop};
    e.m_Image.m_crColor1 = foreground;
    e.m_Image.m_nWidth = 16;
    e.m_Image.m_nHeight = 16;
    e.m_Image.m_pPicture = std::make_shared<const QImage>(picture);
    return e;
}

TEST(SwathRendererBands, StripsWithAPictureGiveTheRowsOfTheDirectDrawing) {
    const RasterGeometry g = Geometry(2, 0, 1.0, 1.0);
    RandomStrip random(5);
    for (const std::uint32_t foreground : {0u, 0xFFu}) {
        // Lines under and over the picture: an opaque picture paints white over the lines before it.
        CPlotData strip = random.next();
        strip.m_List.insert(strip.m_List.begin() + static_cast<std::ptrdiff_t>(strip.m_List.size() / 2),
                            Picture(foreground));
        StripPainter painter(g);
        QImage band(kSwathColumns, 100, QImage::Format_Alpha8);
        QImage surface = MakeSwathSurface(g.R);
        bool banded = true;
        OnPoolThread([&] { banded = painter.drawInBands(surface, band, strip); });
        EXPECT_FALSE(banded);
        for (const int bandRows : {0, 100, kDrawBandRows}) {
            SwathRenderer renderer(g, bandRows);
            renderer.render(strip);
            const std::span<std::uint8_t> rows = renderer.rows();
            EXPECT_TRUE(DrawnDirectly(strip, g) == std::vector<std::uint8_t>(rows.begin(), rows.end()))
                << "foreground " << foreground << ", bands of " << bandRows;
        }
    }
}

TEST(SwathRendererBands, RendersEachStripAfreshInBands) {
    const RasterGeometry g = Geometry(2, 0, 1.0, 1.0);
    RandomStrip random(11);
    SwathRenderer renderer(g, 100);
    for (int n = 0; n < 3; ++n) {
        const CPlotData strip = n == 1 ? CPlotData{} : random.next();
        renderer.render(strip);
        const std::span<std::uint8_t> rows = renderer.rows();
        EXPECT_TRUE(DrawnDirectly(strip, g) == std::vector<std::uint8_t>(rows.begin(), rows.end())) << "strip " << n;
    }
}

}  // namespace
}  // namespace vantorel

namespace vantorel {
namespace {

TEST(PackBandRow, BothFormsGiveTheBitsOfTheInkAndLeaveTheBandWhite) {
    std::mt19937 random(7);
    for (int round = 0; round < 50; ++round) {
        // Mostly white rows with runs of ink, as strokes leave them; some all ink.
        std::vector<std::uint8_t> band(kSwathColumns, 0);
        const int inkEvery = round % 5 == 4 ? 1 : 3 + round % 40;
        for (int x = 0; x < kSwathColumns; ++x) {
            if (random() % static_cast<unsigned>(inkEvery) == 0) {
                band[static_cast<std::size_t>(x)] = 255;
            }
        }
        std::vector<std::uint8_t> expected(kSwathRowBytes, 0xFF);
        for (int x = 0; x < kSwathColumns; ++x) {
            if (band[static_cast<std::size_t>(x)] & 0x80) {
                expected[static_cast<std::size_t>(x / 8)] &= static_cast<std::uint8_t>(~(0x80u >> (x % 8)));
            }
        }
        // The pieces of 32 dots with ink, and a few white ones besides.
        BandPieces pieces{};
        for (int x = 0; x < kSwathColumns; ++x) {
            if (band[static_cast<std::size_t>(x)] != 0 || random() % 200 == 0) {
                pieces[static_cast<std::size_t>(x / 32 / 64)] |= std::uint64_t{1} << (x / 32 % 64);
            }
        }
        for (const bool wide : {false, true}) {
            std::vector<std::uint8_t> dots = band;
            std::vector<std::uint8_t> out(kSwathRowBytes, 0x5A);
            PackBandRow(dots.data(), out.data(), wide);
            EXPECT_EQ(out, expected) << "round " << round << (wide ? " wide" : " plain");
            EXPECT_EQ(dots, std::vector<std::uint8_t>(kSwathColumns, 0)) << "round " << round;

            dots = band;
            out.assign(kSwathRowBytes, 0x5A);
            PackBandRowPieces(dots.data(), out.data(), pieces, wide);
            EXPECT_EQ(out, expected) << "pieces, round " << round << (wide ? " wide" : " plain");
            EXPECT_EQ(dots, std::vector<std::uint8_t>(kSwathColumns, 0)) << "pieces, round " << round;
        }
    }
}

TEST(PackBandRow, PiecesLeftOutAreWrittenWhiteWithoutBeingRead) {
    // Ink in pieces 0 and 74 (the last); only piece 74 is named.
    std::vector<std::uint8_t> band(kSwathColumns, 0);
    band[3] = 255;
    band[kSwathColumns - 1] = 255;
    const BandPieces pieces{0, std::uint64_t{1} << (74 - 64)};
    for (const bool wide : {false, true}) {
        std::vector<std::uint8_t> dots = band;
        std::vector<std::uint8_t> out(kSwathRowBytes, 0x00);
        PackBandRowPieces(dots.data(), out.data(), pieces, wide);
        std::vector<std::uint8_t> expected(kSwathRowBytes, 0xFF);
        expected.back() = 0xFE;  // the last dot
        EXPECT_EQ(out, expected) << (wide ? "wide" : "plain");
        EXPECT_EQ(dots[3], 255) << "a piece left out is not touched";
        EXPECT_EQ(dots[kSwathColumns - 1], 0);
    }
}

}  // namespace
}  // namespace vantorel
