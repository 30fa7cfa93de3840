#include "output/raster_producer.h"

#include <new>
#include <thread>

#include "output/raster_render.h"
#include "output/raster_transfer.h"
#include "output/strip_plot.h"

namespace vantorel {
namespace {

/// The stop of step "state 3": wake a sender that waits for data, then tell it that
/// the producer is gone.
int StopProducer(SwathBufferPair& swaths, std::atomic<int>& state) {
    swaths.g_bSwathFull[0].store(true, std::memory_order_release);
    swaths.g_bSwathFull[1].store(true, std::memory_order_release);
    state.store(kJobStateProducerStopped, std::memory_order_release);
    return 0;
}

bool Ended(const std::atomic<int>& state) {
    return state.load(std::memory_order_acquire) == kJobStateEndedByMachine;
}

}  // namespace

std::span<const std::uint8_t> SwathBufferPair::senderSwath() const {
    const std::vector<std::uint8_t>& buffer = g_pSwathBuffer[g_nSenderSwath];
    return {buffer.data(), static_cast<std::size_t>(g_nSwathLength[g_nSenderSwath])};
}

void SwathBufferPair::releaseSenderBuffer() {
    g_bSwathFull[g_nSenderSwath].store(false, std::memory_order_release);
    g_nSenderSwath = 1 - g_nSenderSwath;
}

int RasterPrintThread(const RasterJob& job, SwathBufferPair& swaths, std::atomic<int>& state,
                      InkCounters& ink, const std::atomic<bool>& cancel) {
    const RasterGeometry g = ComputeRasterGeometry(job.bound, job.settings);
    try {
        SwathRenderer renderer(g);
        if (!renderer.isValid()) {
            throw std::bad_alloc();
        }
        std::vector<std::uint8_t> work(g.rasterBytes());
        for (int i = 0; i < 2; ++i) {
            swaths.g_pSwathBuffer[i].assign(2 * g.rasterBytes(), 0);
            swaths.g_nSwathLength[i] = 0;
        }
        CPlotData strip;
        for (int s = 0; s < g.S; ++s) {
            if (cancel.load(std::memory_order_relaxed)) {
                return 0;
            }
            // The strip is moved left by exactly its left border, so that x counts
            // from there whatever the correction factor.
            const int32_t x0 = g.stripLeft(s);
            strip.m_List.clear();
            StripPlot(job.plot, x0, g.stripRight(s), 1, x0, strip);
            renderer.render(strip);
            const std::span<std::uint8_t> raster = renderer.rows();
            InvertRaster(raster);
            DebitInk(raster, g.lineWidth, job.heads, ink);

            const int sel = swaths.g_nProducerSwath;
            while (swaths.g_bSwathFull[sel].load(std::memory_order_acquire) && !Ended(state)) {
                if (cancel.load(std::memory_order_relaxed)) {
                    return 0;
                }
                std::this_thread::sleep_for(kSwathPollInterval);
            }
            if (Ended(state)) {
                return StopProducer(swaths, state);
            }
            const std::size_t laid = LayOutSwath(raster, kSwathRowBytes, static_cast<std::size_t>(g.R),
                                                 static_cast<std::size_t>(g.columnGroups(s)), work);
            const std::size_t coded =
                CodeSwath(std::span<const std::uint8_t>(work.data(), laid), swaths.g_pSwathBuffer[sel]);
            swaths.g_nSwathLength[sel] = static_cast<int>(coded);
            swaths.g_bSwathFull[sel].store(true, std::memory_order_release);
            swaths.g_nProducerSwath = 1 - sel;
        }
        return 1;
    } catch (const std::bad_alloc&) {
        return StopProducer(swaths, state);
    }
}

}  // namespace vantorel
