// Guards the raster producer: every swath coded as rendered, the hand-over to the sender, the stop on state
// 3, cancellation, ink debited.

#include "output/raster_producer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>
#include <vector>

#include "link/swath_decode.h"
#include "output/raster_render.h"
#include "output/raster_transfer.h"
#include "output/strip_plot.h"

namespace vantorel {
namespace {

using ByteVector = std::vector<std::uint8_t>;
using namespace std::chrono_literals;

// Builds one path, drawn with pen 1 unless another pen is given.
CMNPolyline Path(PointList points, int pen = 1) {
    CMNPolyline e;
    e.m_nPenNo = pen;
    e.m_ptList = std::move(points);
    return e;
}

/// A zigzag with a circle, a knife line, short ticks and a picture over `length` plot
/// units, 1500 units high.
RasterJob ZigzagJob(int32_t length, RasterSettings settings = {2, 0, 1.0, 1.0}) {
    RasterJob job;
    PointList zigzag;
    // Vertices every 700 units alternate between y 100 and y 1400. A length of 30000 gives 43
    // vertices, the last at x 29400.
    for (int32_t x = 0; x <= length; x += 700) {
        zigzag.push_back({x, (x / 700) % 2 == 0 ? 100 : 1400});
    }
    job.plot.m_List.push_back(Path(zigzag));
    job.plot.m_List.push_back(Path({{0, 750}, {length, 750}}));
    job.plot.m_List.push_back(Path({{0, 300}, {length, 1200}}, 4));  // knife line: not printed
    CMNPolyline circle;
    circle.m_nType = kElementCircle;
    circle.m_nPenNo = 1;
    circle.m_Arc.m_ptCenter = {length / 2, 750};
    circle.m_Arc.m_nRadius = 5000;  // crosses swath borders
    job.plot.m_List.push_back(circle);
    // Short ticks inside one strip, on a border (8128) and across one, and an opaque
    // picture over a border that whitens what lies under it.
    for (int32_t x : {500, 8128, 8000, 17000}) {
        job.plot.m_List.push_back(Path({{x, 200}, {x + 300, 600}}));
    }
    CMNPolyline picture;
    picture.m_nType = kElementImage;
    const CPoint leftBottom{7800, 1300}, leftTop{7800, 300}, rightBottom{8600, 1300}, rightTop{8600, 300};
    // The four corners are listed twice in the picture's point array.
    picture.m_Image.m_pt = {leftBottom, leftTop, rightBottom, rightTop, leftBottom, leftTop, rightBottom, rightTop};
    auto image = std::make_shared<QImage>(4, 2, QImage::Format_Mono);
    image->setColorTable({0xFF000000u, 0xFFFFFFFFu});
    // Colour index 1 is white in the table, so the 4×2 picture is white except for one black pixel
    // at (0,0).
    image->fill(1);
    image->setPixel(0, 0, 0);
    picture.m_Image.m_nWidth = 4;
    picture.m_Image.m_nHeight = 2;
    picture.m_Image.m_pPicture = image;
    job.plot.m_List.push_back(picture);
    job.bound = GetPlotRect(job.plot);
    job.settings = settings;
    // The bound is taken from the finished plot, so it includes the circle that reaches past the
    // zigzag.
    job.heads = {0, 1};
    return job;
}

/// Runs the producer of `job` against a sender that takes every swath (or stops
/// taking after `takeBeforeEnd` swaths and then ends the job like the machine would).
struct ProducerRun {
    // The result of RasterPrintThread, which stays -1 until the producer returns.
    int result = -1;
    // The job state read after the producer has joined.
    int finalState = -1;
    std::vector<ByteVector> swaths;
    // Whether both buffer-full flags were set when the producer finished.
    bool bothFlagsSet = false;
};

// Runs the producer on its own thread while this thread acts as the sender. For each of the S
// swaths it waits until the sender buffer is full, copies the coded bytes and releases the buffer.
// With takeBeforeEnd, it stores the ended-by-machine state at that swath index instead of taking
// more. A swath that does not arrive within 60 s is reported as a failure.
ProducerRun RunProducer(const RasterJob& job, InkCounters& ink, std::optional<int> takeBeforeEnd = {}) {
    SwathBufferPair pair;
    std::atomic<int> state{0};
    const std::atomic<bool> cancel{false};
    ProducerRun run;
    std::thread producer([&] { run.result = RasterPrintThread(job, pair, state, ink, cancel); });
    const int S = ComputeRasterGeometry(job.bound, job.settings).S;
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    for (int i = 0; i < S; ++i) {
        if (takeBeforeEnd && i == *takeBeforeEnd) {
            state.store(kJobStateEndedByMachine);
            break;
        }
        while (!pair.senderBufferFull() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(1ms);
        }
        if (!pair.senderBufferFull()) {
            ADD_FAILURE() << "swath " << i << " never came";
            break;
        }
        const std::span<const std::uint8_t> coded = pair.senderSwath();
        run.swaths.emplace_back(coded.begin(), coded.end());
        pair.releaseSenderBuffer();
    }
    producer.join();
    run.finalState = state.load();
    // Read after join, so these are the flags the producer left behind.
    run.bothFlagsSet = pair.g_bSwathFull[0].load() && pair.g_bSwathFull[1].load();
    return run;
}

/// The swath raster of strip s as the producer renders it (1 = ink).
ByteVector RenderedSwath(const RasterJob& job, const RasterGeometry& g, int s) {
    CPlotData strip;
    // Cuts the strip over the same plot range the geometry gives for swath s. The raster is then
    // inverted, so that 1 means ink as in the decoded swath.
    StripPlot(job.plot, g.stripLeft(s), g.stripRight(s), 1, g.stripLeft(s), strip);
    ByteVector rows = RenderSwath(g, strip);
    InvertRaster(rows);
    return rows;
}

TEST(RasterPrintThread, EveryDecodedSwathEqualsItsRenderedRaster) {
    const RasterJob job = ZigzagJob(30000);
    InkCounters ink({kInkBoxFull, kInkBoxFull, kInkBoxFull, kInkBoxFull});
    const ProducerRun run = RunProducer(job, ink);
    const RasterGeometry g = ComputeRasterGeometry(job.bound, job.settings);
    // A result of 1 means the producer finished every swath. It must have handed over exactly S of
    // them, four for a length of 30000.
    ASSERT_EQ(run.result, 1);
    ASSERT_EQ(static_cast<int>(run.swaths.size()), g.S);
    ASSERT_EQ(g.S, 4);
    std::int64_t dots = 0;
    for (int s = 0; s < g.S; ++s) {
        const DecodedSwath decoded =
            DecodeSwath(run.swaths[s], static_cast<std::uint32_t>(g.B), g.transferBytes(s) + 1);
        ASSERT_EQ(decoded.error, SwathDecodeError::None) << "swath " << s;
        ASSERT_EQ(static_cast<int>(decoded.groups), g.columnGroups(s));
        const ByteVector rendered = RenderedSwath(job, g, s);
        dots += CountInkDots(rendered);
        for (int r = 0; r < g.R; ++r) {
            // Only the first 2 × groups bytes of each row are compared, since those are the
            // columns the decoded swath carries.
            for (std::size_t b = 0; b < 2 * decoded.groups; ++b) {
                ASSERT_EQ(decoded.raster.bits[r * decoded.raster.rowBytes + b],
                          rendered[static_cast<std::size_t>(r) * kSwathRowBytes + b])
                    << "swath " << s << ", row " << r << ", byte " << b;
            }
        }
    }
    EXPECT_GT(dots, 0);
    // Head 1 alone: 28 units per dot and per dot of line width.
    EXPECT_EQ(kInkBoxFull - ink[0], dots * 2 * kInkPerDot);
    EXPECT_EQ(ink[1], kInkBoxFull);
}

TEST(RasterPrintThread, ExactlyTwoSwathsLongEndsWithAnEmptyThird) {
    RasterJob job;
    job.plot.m_List.push_back(Path({{0, 100}, {16253, 100}}));
    job.bound = GetPlotRect(job.plot);
    job.bound.right = 16254;  // X = 4800
    job.bound.bottom = 2000;
    job.settings = {1, 0, 1.0, 1.0};
    InkCounters ink;
    const ProducerRun run = RunProducer(job, ink);
    EXPECT_EQ(run.result, 1);
    ASSERT_EQ(run.swaths.size(), 3u);
    EXPECT_FALSE(run.swaths[0].empty());
    EXPECT_FALSE(run.swaths[1].empty());
    // The third swath holds no coded data at all.
    EXPECT_TRUE(run.swaths[2].empty());
}

TEST(RasterPrintThread, LineAcrossSwathsHasNoGapsWhateverTheCorrection) {
    // 8128 / Xscale = 8128.81 plot units per swath, not a whole number: the strips
    // still join, also fifteen swaths on.
    const RasterJob job = [] {
        RasterJob j;
        j.plot.m_List.push_back(Path({{0, 500}, {120000, 500}}));
        j.bound = {0, 0, 120001, 1000};
        j.settings = {1, 0, 1000.0 / 1000.1, 1.0};
        return j;
    }();
    InkCounters ink;
    const ProducerRun run = RunProducer(job, ink);
    ASSERT_EQ(run.result, 1);
    const RasterGeometry g = ComputeRasterGeometry(job.bound, job.settings);
    std::vector<RasterRows> decoded;
    for (int s = 0; s < g.S; ++s) {
        decoded.push_back(DecodeSwath(run.swaths[s], static_cast<std::uint32_t>(g.B), 1 << 24).raster);
    }
    const std::optional<RasterRows> print = JoinSwaths(decoded);
    ASSERT_TRUE(print.has_value());
    // Converts y = 500 into a row counted down from R. Every column from 0 to the one for x =
    // 120000 must have ink in that row of the joined print.
    const auto row = static_cast<std::size_t>(g.R - 500 * kDotsPerUnitY * g.yScale);
    const std::size_t last = static_cast<std::size_t>(120000 * kDotsPerUnitX * g.xScale);
    for (std::size_t c = 0; c <= last; ++c) {
        ASSERT_TRUE(print->ink(c, row)) << "gap at column " << c;
    }
}

TEST(RasterPrintThread, SameJobTwiceGivesTheSameBytesAfterAStoppedJob) {
    const RasterJob job = ZigzagJob(30000);
    InkCounters ink;
    const ProducerRun first = RunProducer(job, ink);
    // The ink counters are shared across all three runs. The middle run is ended after one swath
    // and returns 0, and the run after it must still give the same bytes as the first.
    const ProducerRun stopped = RunProducer(job, ink, 1);
    const ProducerRun again = RunProducer(job, ink);
    EXPECT_EQ(stopped.result, 0);
    EXPECT_EQ(again.result, 1);
    EXPECT_EQ(first.swaths, again.swaths);
}

TEST(RasterPrintThread, StateThreeStopsTheProducerWhichWakesTheSenderAndSetsFour) {
    // The machine ends the job after 0, 1 or 2 swaths taken. Each time the producer returns 0,
    // sets the producer-stopped state and sets both full flags, so that a sender waiting on either
    // buffer wakes.
    for (int taken : {0, 1, 2}) {
        const RasterJob job = ZigzagJob(60000);  // 8 swaths
        InkCounters ink;
        const ProducerRun run = RunProducer(job, ink, taken);
        EXPECT_EQ(run.result, 0) << taken << " swaths taken";
        EXPECT_EQ(run.finalState, kJobStateProducerStopped) << taken << " swaths taken";
        EXPECT_TRUE(run.bothFlagsSet) << taken << " swaths taken";
        EXPECT_EQ(static_cast<int>(run.swaths.size()), taken);
    }
}

TEST(RasterPrintThread, CancelEndsAWaitingProducerWithoutTouchingTheState) {
    const RasterJob job = ZigzagJob(60000);
    SwathBufferPair pair;
    std::atomic<int> state{0};
    std::atomic<bool> cancel{false};
    InkCounters ink;
    int result = -1;
    std::thread producer([&] { result = RasterPrintThread(job, pair, state, ink, cancel); });
    // Nobody sends: the producer fills both buffers and waits.
    while (!(pair.g_bSwathFull[0].load() && pair.g_bSwathFull[1].load())) {
        std::this_thread::sleep_for(1ms);
    }
    cancel.store(true);
    producer.join();
    EXPECT_EQ(result, 0);
    // Cancelling returns 0 but leaves the job state at 0, unlike the stop on state 3.
    EXPECT_EQ(state.load(), 0);
}

}  // namespace
}  // namespace vantorel
