// Repaint of the plot view on a generated marker 1.8 m wide and 20 m long with 1 M
// segments (25 000 pieces of 40 segments, pens 1 and 3), into a 1920 x 1080 window:
// at the fit zoom (the whole marker), and at 10 px/mm scrolled into the middle, where
// a scroll step redraws the window one step further on.
//
//   bench_view_repaint [Google Benchmark flags]
//
// Counters: `drawn` elements per repaint; `buffer_MB`, the view's drawing buffer,
// which is the window's size at every zoom.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <numbers>

#include "edit/view_mapping.h"
#include "settings/parameter_set.h"
#include "view/plot_view.h"

namespace {

using namespace vantorel;

constexpr int kColumns = 500;  // 40 mm apart along 20 m
constexpr int kRows = 50;      // 36 mm apart across 1.8 m
constexpr int kSegments = 40;
constexpr QSize kWindow(1920, 1080);

/// A rounded piece of `kSegments` segments, closed, about 34 x 30 mm.
CMNPolyline Piece(int column, int row) {
    CMNPolyline e;
    e.m_nPenNo = (column + row) % 2 == 0 ? 3 : 1;
    const double cx = column * 1600 + 800;
    const double cy = row * 1440 + 720;
    for (int k = 0; k <= kSegments; ++k) {
        const double a = 2 * std::numbers::pi * (k % kSegments) / kSegments;
        const double r = 1.0 + 0.15 * std::sin(5 * a);
        e.m_ptList.push_back({static_cast<int32_t>(cx + 680 * r * std::cos(a)),
                              static_cast<int32_t>(cy + 600 * r * std::sin(a))});
    }
    return e;
}

struct Marker {
    Marker() {
        for (int c = 0; c < kColumns; ++c) {
            for (int r = 0; r < kRows; ++r) {
                state.g_CurPlot.m_List.push_back(Piece(c, r));
            }
        }
        state.resetSelectionAfterLoad();
        flags.m_bHaveFile = true;
        view = std::make_unique<PlotView>(state, flags, params);
        view->resize(kWindow);
        view->plotEdited();
    }
    PlotState state;
    EditFlags flags;
    ParameterSet params;
    std::unique_ptr<PlotView> view;
};

Marker& TheMarker() {
    static Marker marker;
    return marker;
}

void BM_RepaintAtFit(benchmark::State& s) {
    Marker& m = TheMarker();
    const double zoom = FitZoom(GetPlotRect(m.state.g_CurPlot), {kWindow.width(), kWindow.height()});
    m.view->setZoomAndScroll(zoom, 0, 0);
    QImage image;
    for (auto _ : s) {
        image = m.view->renderWindow(QRect(QPoint(0, 0), kWindow));
        benchmark::DoNotOptimize(image.bits());
    }
    s.counters["zoom"] = zoom;
    s.counters["drawn"] = static_cast<double>(m.view->lastDrawnCount());
    s.counters["buffer_MB"] = image.sizeInBytes() / 1e6;
}
BENCHMARK(BM_RepaintAtFit)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_RepaintAt10PxPerMmScrolling(benchmark::State& s) {
    Marker& m = TheMarker();
    m.view->setZoomAndScroll(10.0, 0, 0);
    // The middle of the marker; each repaint is one scroll step of 20 px further.
    int64_t x = 100000 - kWindow.width() / 2;
    const int64_t y = 9000 - kWindow.height() / 2;
    QImage image;
    for (auto _ : s) {
        image = m.view->renderWindow(
            QRect(static_cast<int>(x), static_cast<int>(y), kWindow.width(), kWindow.height()));
        benchmark::DoNotOptimize(image.bits());
        x += 20;
    }
    s.counters["drawn"] = static_cast<double>(m.view->lastDrawnCount());
    s.counters["buffer_MB"] = image.sizeInBytes() / 1e6;
}
BENCHMARK(BM_RepaintAt10PxPerMmScrolling)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
