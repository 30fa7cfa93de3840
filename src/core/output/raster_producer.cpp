#include "output/raster_producer.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <new>
#include <thread>
#include <utility>
#include <vector>

#include "output/raster_render.h"
#include "output/strip_plot.h"
#include "output/swath_coder.h"

namespace vantorel {
namespace {

/// The stop of step "state 3": wake a sender that waits for data, then tell it that
/// the producer is gone.
int StopProducer(SwathBufferPair& swaths, std::atomic<int>& state) {
    swaths.g_bSwathFull[0].store(true, std::memory_order_release);
    swaths.g_bSwathFull[1].store(true, std::memory_order_release);
    state.store(kJobStateProducerStopped, std::memory_order_release);
    swaths.g_bSwathFull[0].notify_all();
    swaths.g_bSwathFull[1].notify_all();
    return 0;
}

bool Ended(const std::atomic<int>& state) {
    return state.load(std::memory_order_acquire) == kJobStateEndedByMachine;
}

/// The elements of a job's plot that can have a part in a strip, found from x
/// ranges taken once per job, so that a long marker is not walked point by point
/// for every one of its swaths. Exact: an element outside the range of a strip
/// gives nothing there (pictures are kept in every strip, as the cut keeps them).
class StripCandidates {
public:
    explicit StripCandidates(const CPlotData& plot) : m_plot(plot), m_bottom(GetPlotRect(plot).bottom) {
        m_ranges.reserve(plot.m_List.size());
        for (const CMNPolyline& e : plot.m_List) {
            m_ranges.push_back(rangeOf(e));
        }
    }

    /// Appends the strip x0..x1 of the elements that reach it to `out`, in list order
    /// (`StripPlot` of the whole plot, strip number 1 of width x0).
    void strip(int32_t x0, int32_t x1, CPlotData& out) const {
        for (std::size_t i = 0; i < m_ranges.size(); ++i) {
            if (m_ranges[i].first <= x1 && m_ranges[i].second >= x0) {
                StripElement(m_plot.m_List[i], x0, x1, 1, x0, m_bottom, out);
            }
        }
    }

private:
    using Range = std::pair<int64_t, int64_t>;

    static Range rangeOf(const CMNPolyline& e) {
        constexpr Range kEverywhere{std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max()};
        constexpr Range kNowhere{1, 0};
        switch (e.m_nType) {
            case kElementImage:
                return kEverywhere;
            case kElementCircle: {
                const int64_t cx = e.m_Arc.m_ptCenter.x;
                const int64_t r = std::abs(int64_t{e.m_Arc.m_nRadius});
                return {cx - r, cx + r};
            }
            default:
                break;
        }
        if (e.m_ptList.size() < 2) {
            return kNowhere;
        }
        Range range{e.m_ptList.front().x, e.m_ptList.front().x};
        for (const CPoint& p : e.m_ptList) {
            range.first = std::min<int64_t>(range.first, p.x);
            range.second = std::max<int64_t>(range.second, p.x);
        }
        return range;
    }

    const CPlotData& m_plot;
    int32_t m_bottom;
    std::vector<Range> m_ranges;
};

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
        SwathCoder coder(static_cast<std::size_t>(g.R));
        for (int i = 0; i < 2; ++i) {
            swaths.g_pSwathBuffer[i].assign(2 * g.rasterBytes(), 0);
            swaths.g_nSwathLength[i] = 0;
        }
        const StripCandidates candidates(job.plot);
        CPlotData strip;
        for (int s = 0; s < g.S; ++s) {
            if (cancel.load(std::memory_order_relaxed)) {
                return 0;
            }
            // The strip is moved left by exactly its left border, so that x counts
            // from there whatever the correction factor.
            strip.m_List.clear();
            candidates.strip(g.stripLeft(s), g.stripRight(s), strip);
            renderer.render(strip);
            // The ink is charged before the wait for a free buffer, the swath coded
            // into that buffer after it.
            const std::int64_t dots =
                coder.scan(renderer.rows(), static_cast<std::size_t>(g.columnGroups(s)));
            DebitInkDots(dots, g.lineWidth, job.heads, ink);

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
            const std::size_t coded = coder.code(swaths.g_pSwathBuffer[sel]);
            swaths.g_nSwathLength[sel] = static_cast<int>(coded);
            swaths.g_bSwathFull[sel].store(true, std::memory_order_release);
            swaths.g_bSwathFull[sel].notify_all();
            swaths.g_nProducerSwath = 1 - sel;
        }
        return 1;
    } catch (const std::bad_alloc&) {
        return StopProducer(swaths, state);
    }
}

}  // namespace vantorel
