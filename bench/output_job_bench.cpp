// Time and peak memory of preparing a knife job: a generated 50 m marker with 20 000
// knife contours on machine type 6 with corner compensation (notch and sharp-corner
// splits, overcut and swivel arcs, shift, split HPGL files written to disk).
//
//   bench_output_job [Google Benchmark flags]
//
// Counters: points of the marker, bytes of the two job files, and the process's peak
// resident memory before the first preparation (the marker alone) and after the runs.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <unistd.h>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <random>
#include <string>

#include "geometry/point_helpers.h"
#include "output/hpgl_writer.h"
#include "output/job_files.h"
#include "output/knife_compensation.h"
#include "output/knife_steps.h"
#include "settings/parameter_set.h"

namespace {

using namespace vantorel;

constexpr int kContours = 20000;
constexpr int kColumns = 500;  // 500 × 100 mm = 50 m along x
constexpr int kRows = kContours / kColumns;
constexpr int32_t kCellX = 100 * kUnitsPerMM;
constexpr int32_t kCellY = 40 * kUnitsPerMM;  // 40 rows × 40 mm = 1.6 m across

double PeakRssMB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

/// One garment-like piece: a rectangle with rounded corners (24 points each), two
/// square notches on the top edge and a V point on the right edge; about 115 points.
PointList Contour(int32_t x0, int32_t y0, int32_t w, int32_t h, std::mt19937& rng) {
    std::uniform_int_distribution<int32_t> jitter(-40, 40);
    const int32_t r = 8 * kUnitsPerMM;
    PointList p;
    auto arc = [&](int32_t cx, int32_t cy, double from) {
        for (int k = 0; k <= 24; ++k) {
            const double a = from + (std::numbers::pi / 2) * k / 24;
            p.push_back({cx + static_cast<int32_t>(std::lround(r * std::cos(a))),
                         cy + static_cast<int32_t>(std::lround(r * std::sin(a)))});
        }
    };
    // Top edge (y0) left to right with two notches 0.5 mm wide and 3 mm deep.
    p.push_back({x0 + r, y0});
    for (int32_t nx : {x0 + w / 3 + jitter(rng), x0 + 2 * w / 3 + jitter(rng)}) {
        p.push_back({nx, y0});
        p.push_back({nx, y0 + 120});
        p.push_back({nx + 20, y0 + 120});
        p.push_back({nx + 20, y0});
    }
    arc(x0 + w - r, y0 + r, -std::numbers::pi / 2);
    // Right edge with a V point sticking out 10 mm.
    p.push_back({x0 + w + 400, y0 + h / 2});
    arc(x0 + w - r, y0 + h - r, 0);
    arc(x0 + r, y0 + h - r, std::numbers::pi / 2);
    arc(x0 + r, y0 + r, std::numbers::pi);
    RemoveDuplicatePoints(p);
    return p;
}

const CPlotData& Marker() {
    static const CPlotData marker = [] {
        std::mt19937 rng(42);
        CPlotData plot;
        plot.m_List.reserve(2 * kContours);
        for (int c = 0; c < kColumns; ++c) {
            for (int row = 0; row < kRows; ++row) {
                const int32_t x = c * kCellX + 200;
                const int32_t y = row * kCellY + 200;
                CMNPolyline grain;
                grain.m_nPenNo = 1;
                grain.m_ptList = {{x + 800, y + kCellY / 2}, {x + kCellX - 1600, y + kCellY / 2}};
                plot.m_List.push_back(std::move(grain));
                CMNPolyline piece;
                piece.m_nPenNo = 4;
                piece.m_ptList = Contour(x, y, kCellX - 1000, kCellY - 400, rng);
                plot.m_List.push_back(std::move(piece));
            }
        }
        return plot;
    }();
    return marker;
}

std::size_t PointCount(const CPlotData& plot) {
    std::size_t n = 0;
    for (const CMNPolyline& e : plot.m_List) {
        n += e.m_ptList.size();
    }
    return n;
}

ParameterSet Type6Settings() {
    ParameterSet params;
    params.g_bPen = true;
    params.g_bCut = true;
    params.g_nPrintType = 1;  // drawing by pen: both files are sent
    params.g_bCompensation = true;
    params.g_nCutDownRadius = 20;
    params.g_nCutUpRadius = 20;
    params.g_nAngleRadius = 20;
    params.g_nKnifeAngle = 30;
    return params;
}

struct OutputFolder {
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("vantorel-bench-" + std::to_string(::getpid()));
    OutputFolder() { std::filesystem::create_directories(dir); }
    ~OutputFolder() { std::filesystem::remove_all(dir); }
};

void BM_PrepareType6CompensatedJob(benchmark::State& state) {
    const CPlotData& marker = Marker();
    const double markerPeak = PeakRssMB();
    const ParameterSet params = Type6Settings();
    OutputFolder out;
    const JobFilePaths files{out.dir / "Hidpt.chv", out.dir / "Cutpt.chv"};
    std::size_t workPoints = 0;
    for (auto _ : state) {
        state.PauseTiming();
        CPlotData job = marker;  // the job's own copy, made when the job starts
        CRect bound = GetPlotRect(job);
        state.ResumeTiming();
        const PreparedJob prepared = PrepareJobOutput(6, params, kKnifeVibrating, job, bound, 0, files);
        if (!prepared.files) {
            state.SkipWithError(prepared.files.message().c_str());
            break;
        }
        workPoints = PointCount(prepared.work);
        benchmark::DoNotOptimize(prepared.sends.data());
    }
    state.counters["contours"] = kContours;
    state.counters["marker_points"] = static_cast<double>(PointCount(marker));
    state.counters["job_points"] = static_cast<double>(workPoints);
    state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(files.hidpt) +
                                                    std::filesystem::file_size(files.cutpt)) /
                                (1024.0 * 1024.0);
    state.counters["peak_marker_MB"] = markerPeak;
    state.counters["peak_MB"] = PeakRssMB();
}
BENCHMARK(BM_PrepareType6CompensatedJob)->Unit(benchmark::kMillisecond)->Iterations(5);

// The parts on their own, to see where the time goes.
void BM_Type6KnifeSteps(benchmark::State& state) {
    const ParameterSet params = Type6Settings();
    for (auto _ : state) {
        state.PauseTiming();
        CPlotData work = Marker();
        state.ResumeTiming();
        SplitAtNotches(work, 40.0);
        SplitAtSharpCorners(work, params.g_nKnifeAngle);
        CompensateKnifePath(work, params.g_nAngleRadius, kSwivelArcSteps, params.g_nCutDownRadius,
                            params.g_nCutUpRadius);
        ShiftIntoPositive(work);
        benchmark::DoNotOptimize(work.m_List.data());
    }
}
BENCHMARK(BM_Type6KnifeSteps)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_SplitHpglText(benchmark::State& state) {
    for (auto _ : state) {
        const SplitHpglTexts t = SplitHpglText(Marker(), 6, kKnifeVibrating);
        benchmark::DoNotOptimize(t.knife.data());
    }
}
BENCHMARK(BM_SplitHpglText)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
