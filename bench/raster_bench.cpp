// Speed and memory of the inkjet raster producer: every swath of a generated marker
// 1.8 m wide with 30 000 drawing paths (pen 1) rendered, laid out and run-coded at
// line width 2, handed over through the swath buffer pair to a sender stand-in that
// only takes the buffers. The whole process is held to one core.
//
//   bench_raster [Google Benchmark flags]
//   bench_raster --benchmark_filter='BM_RasterJob/metres:5$'   # one marker length per process
//
// Rates are per second of the process's CPU time. Counters: swaths per second, coded
// megabytes per second (what goes to the machine), transfer megabytes per second
// (before the run code), coded megabytes of the job, and the peak resident memory of
// the run (the peak is reset when the marker is ready, so `peak_MB` is the marker
// plus everything the job allocates; `start_MB` is what was resident then).
#include <benchmark/benchmark.h>
#include <sched.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <fstream>
#include <numbers>
#include <random>
#include <string>
#include <thread>

#include "output/raster_producer.h"

namespace {

using namespace vantorel;

constexpr int kPaths = 30000;
constexpr int kRows = 30;  // 30 rows of 60 mm across 1.8 m
constexpr int kColumns = kPaths / kRows;
constexpr int32_t kWidthUnits = 1800 * kUnitsPerMM;
constexpr int kLineWidth = 2;

/// Holds the process (every thread started later) to the first CPU it may use.
void UseOneCore() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) {
        return;
    }
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (CPU_ISSET(cpu, &allowed)) {
            cpu_set_t one;
            CPU_ZERO(&one);
            CPU_SET(cpu, &one);
            sched_setaffinity(0, sizeof one, &one);
            return;
        }
    }
}

/// A value of /proc/self/status in megabytes ("VmRSS", "VmHWM").
double StatusMB(const std::string& key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(key + ":", 0) == 0) {
            return std::stod(line.substr(key.size() + 1)) / 1024.0;  // kB
        }
    }
    return 0;
}

/// Starts a new peak: the peak resident size becomes the current one.
void ResetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

/// A marker `metres` long: 30 000 closed piece outlines of 24 points, one per cell of
/// a 30 × 1000 grid, each an ellipse with a wavy edge.
RasterJob Marker(int metres) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> wave(0.9, 1.0);
    const int32_t cellX = metres * 1000 * kUnitsPerMM / kColumns;
    const int32_t cellY = kWidthUnits / kRows;
    RasterJob job;
    job.plot.m_List.reserve(kPaths);
    for (int c = 0; c < kColumns; ++c) {
        for (int r = 0; r < kRows; ++r) {
            const double cx = (c + 0.5) * cellX;
            const double cy = (r + 0.5) * cellY;
            const double rx = 0.45 * cellX;
            const double ry = 0.45 * cellY;
            CMNPolyline path;
            path.m_nPenNo = 1;
            for (int k = 0; k <= 24; ++k) {
                const double a = 2 * std::numbers::pi * (k % 24) / 24;
                const double f = wave(rng);
                path.m_ptList.push_back({static_cast<int32_t>(std::lround(cx + f * rx * std::cos(a))),
                                         static_cast<int32_t>(std::lround(cy + f * ry * std::sin(a)))});
            }
            job.plot.m_List.push_back(std::move(path));
        }
    }
    job.bound = GetPlotRect(job.plot);
    job.settings.g_nLineWidth = kLineWidth;
    job.heads = {0, 1};
    return job;
}

void BM_RasterJob(benchmark::State& state) {
    const RasterJob job = Marker(static_cast<int>(state.range(0)));
    const RasterGeometry g = ComputeRasterGeometry(job.bound, job.settings);
    const double startMB = StatusMB("VmRSS");
    ResetPeak();
    std::size_t coded = 0;
    std::size_t transfer = 0;
    for (auto _ : state) {
        SwathBufferPair pair;
        std::atomic<int> jobState{0};
        std::atomic<bool> cancel{false};
        InkCounters ink;
        int result = 0;
        std::thread producer([&] { result = RasterPrintThread(job, pair, jobState, ink, cancel); });
        coded = 0;
        transfer = 0;
        for (int s = 0; s < g.S; ++s) {
            while (!pair.senderBufferFull()) {
                std::this_thread::sleep_for(kSwathPollInterval);  // as the real sender waits
            }
            coded += pair.senderSwath().size();
            transfer += g.transferBytes(s);
            pair.releaseSenderBuffer();
        }
        producer.join();
        if (result != 1) {
            state.SkipWithError("the producer stopped");
            break;
        }
    }
    constexpr double kMB = 1024.0 * 1024.0;
    const double iterations = static_cast<double>(state.iterations());
    state.counters["swaths"] = g.S;
    state.counters["swaths_per_s"] = benchmark::Counter(g.S * iterations, benchmark::Counter::kIsRate);
    state.counters["coded_MB_per_s"] =
        benchmark::Counter(static_cast<double>(coded) / kMB * iterations, benchmark::Counter::kIsRate);
    state.counters["transfer_MB_per_s"] =
        benchmark::Counter(static_cast<double>(transfer) / kMB * iterations, benchmark::Counter::kIsRate);
    state.counters["coded_MB"] = static_cast<double>(coded) / kMB;
    state.counters["band_bytes"] = g.B;
    state.counters["start_MB"] = startMB;
    state.counters["peak_MB"] = StatusMB("VmHWM");
}
BENCHMARK(BM_RasterJob)
    ->Arg(5)
    ->Arg(20)
    ->Arg(50)
    ->ArgName("metres")
    ->Unit(benchmark::kSecond)
    ->MeasureProcessCPUTime()
    ->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
    UseOneCore();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
