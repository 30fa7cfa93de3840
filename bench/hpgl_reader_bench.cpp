// Reading speed and memory of the HPGL reader on a generated 100 MB marker, next to hp2xx.
//
//   bench_hpgl_reader [--marker-mb=N] [--hp2xx-mode=MODE] [--keep-marker=PATH]
//                     [Google Benchmark flags]
//
// The marker is written to a temporary file first (PU/PD with long coordinate lists,
// line breaks between coordinate pairs, pens 1 to 4, labels) and removed at the end.
// There are no line breaks inside numbers, which hp2xx would not read. hp2xx reads
// the same file in the same run when it is installed.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "plot/hpgl_reader.h"
#include "util/user_prompt.h"

namespace {

using vantorel::CImportHPGL;
using vantorel::CMNPolyline;
using vantorel::CPlotData;

// The generated file, its size in bytes and its number of coordinate pairs; main fills it and both
// benchmarks read it.
struct Marker {
    std::filesystem::path file;
    std::size_t bytes = 0;
    std::size_t points = 0;  // coordinate pairs written
};

// Target size of the generated marker in decimal megabytes; --marker-mb can change it.
double g_markerMB = 100.0;
std::string g_keepMarker;  // --keep-marker=PATH: write the marker there and leave it
// Passed to hp2xx as its -m output mode.
std::string g_hp2xxMode = "hpgl";
Marker g_marker;
// Filled in by ComparingReporter from the bytes_per_second counter; a value of 0 means the
// benchmark reported nothing, and main then leaves out the hp2xx figures.
double g_readerMBps = 0.0;
double g_hp2xxMBps = 0.0;
// CPU time (user + system) per read: on a shared machine a fairer comparison than
// wall time, which counts the time other processes hold the cores.
double g_readerCpuSeconds = 0.0;
double g_hp2xxCpuSeconds = 0.0;

// CPU time of the whole process over all its threads; BM_ReadHPGL takes the difference around its
// loop, so building and freeing the model are counted too.
double ProcessCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

// RUSAGE_CHILDREN counts only children that have ended and been waited for. std::system waits for
// its shell, so the difference around the hp2xx loop covers hp2xx and its shell.
double ChildrenCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    auto seconds = [](const timeval& tv) {
        return static_cast<double>(tv.tv_sec) + static_cast<double>(tv.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}
double g_modelBytesPerPoint = 0.0;
std::size_t g_modelBytes = 0;
long g_peakRssKB = 0;

/// Appends "x.d" for a coordinate given in tenths of a plot unit.
void AppendTenths(std::string& out, long tenths) {
    char buf[32];
    // The sign is printed on its own because magnitude / 10 is 0 for values between −1 and 1. For
    // example, −5 gives "-0.5" and −123 gives "-12.3"; with a signed format, −5 would lose its
    // minus.
    const long magnitude = tenths < 0 ? -tenths : tenths;
    const int n =
        std::snprintf(buf, sizeof buf, "%s%ld.%ld", tenths < 0 ? "-" : "", magnitude / 10, magnitude % 10);
    out.append(buf, static_cast<std::size_t>(n));
}

/// A marker of garment pieces (closed outlines of 60 to 260 points) laid along a
/// roll 1.5 m wide, until the file holds `targetBytes`.
Marker WriteMarker(const std::filesystem::path& file, std::size_t targetBytes) {
    Marker m;
    m.file = file;
    std::ofstream out(file, std::ios::binary);
    // A fixed seed, so a given --marker-mb always gives the same file.
    std::mt19937 rng(20240611);
    std::uniform_int_distribution<int> count(60, 260);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    // DT sets the label terminator to ETX (\x03), which ends each LB label written below.
    std::string chunk = "IN;DT\x03;\r\n";
    long x0 = 4000;
    long y0 = 4000;
    int piece = 0;
    // The check runs before each piece, so the file passes the target by at most one piece plus
    // the closing "PU0,0;SP0;\r\n"; a target of 0 (for example from an unreadable --marker-mb)
    // writes only the header and that trailer.
    while (m.bytes + chunk.size() < targetBytes) {
        // Every fifth piece uses pen 1 and the others cycle through 2 to 4: piece 0 → 1, 1 → 3, 2
        // → 4, 3 → 2, 4 → 3, 5 → 1.
        const int pen = piece % 5 == 0 ? 1 : 2 + piece % 3;  // drawing lines and three knives
        const int n = count(rng);
        const double rx = 4000 + 8000 * unit(rng);
        const double ry = 4000 + 10000 * unit(rng);
        chunk += "SP" + std::to_string(pen) + ";PU";
        AppendTenths(chunk, (x0 + 2 * static_cast<long>(rx)) * 10);
        chunk += ',';
        AppendTenths(chunk, y0 * 10);
        chunk += ";\r\nPD";
        for (int i = 1; i <= n; ++i) {
            const double a = 2 * 3.141592653589793 * i / n;
            const double wobble = 1.0 + 0.05 * std::sin(7 * a);
            // Plot units are scaled by 10 into tenths; the cast truncates toward zero.
            const long x = static_cast<long>((x0 + rx + rx * std::cos(a) * wobble) * 10);
            const long y = static_cast<long>((y0 + ry * std::sin(a) * wobble + ry) * 10);
            AppendTenths(chunk, x);
            chunk += ',';
            AppendTenths(chunk, y);
            chunk += i == n ? ";\r\n" : ",";
            // A line break after every eighth pair, and never after the last, so the breaks fall
            // between coordinate pairs and never inside a number.
            if (i % 8 == 0 && i != n) {
                chunk += "\r\n";  // long coordinate lists broken over lines
            }
        }
        // n PD points plus the PU point at the start.
        m.points += static_cast<std::size_t>(n) + 1;
        if (pen == 1) {
            chunk += "PU";
            AppendTenths(chunk, x0 * 10);
            chunk += ',';
            AppendTenths(chunk, (y0 + static_cast<long>(ry)) * 10);
            chunk += ";LBPIECE " + std::to_string(piece) + " SIZE M\x03;\r\n";
            m.points += 1;
        }
        // Pieces stack along y with a gap of 400 units; once y0 passes 30 000, a new column starts
        // 25 000 units further along x.
        y0 += static_cast<long>(2 * ry) + 400;
        if (y0 > 60000 - 30000) {
            y0 = 4000;
            x0 += 25000;
        }
        ++piece;
        // The chunk is flushed once it passes 1 MiB, so a 100 MB marker is never held in memory
        // whole.
        if (chunk.size() > (1u << 20)) {
            out << chunk;
            m.bytes += chunk.size();
            chunk.clear();
        }
    }
    chunk += "PU0,0;SP0;\r\n";
    out << chunk;
    m.bytes += chunk.size();
    return m;
}

// Counts reserved capacity rather than size, for the element list and each point list. The figure
// includes slack from growth but leaves out any other memory the elements own.
std::size_t ModelBytes(const CPlotData& plot) {
    std::size_t bytes = plot.m_List.capacity() * sizeof(CMNPolyline);
    for (const CMNPolyline& e : plot.m_List) {
        bytes += e.m_ptList.capacity() * sizeof(vantorel::CPoint);
    }
    return bytes;
}

void BM_ReadHPGL(benchmark::State& state) {
    CImportHPGL reader;
    vantorel::SilentPrompt prompt;
    std::size_t points = 0;
    std::size_t elements = 0;
    const double cpuStart = ProcessCpuSeconds();
    for (auto _ : state) {
        // A fresh model each iteration, so the timed read includes building it; it is freed at the
        // end of the iteration, inside the timing.
        CPlotData plot;
        if (!reader.ReadHPGL(g_marker.file, plot, prompt)) {
            state.SkipWithError("the marker could not be read");
            return;
        }
        points = 0;
        for (const CMNPolyline& e : plot.m_List) {
            points += e.m_ptList.size();
        }
        elements = plot.m_List.size();
        // Kept from the last iteration for the summary in main.
        g_modelBytes = ModelBytes(plot);
        benchmark::DoNotOptimize(plot.m_List.data());
    }
    g_readerCpuSeconds = (ProcessCpuSeconds() - cpuStart) / static_cast<double>(state.iterations());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * g_marker.bytes));
    state.counters["points"] = static_cast<double>(points);
    state.counters["elements"] = static_cast<double>(elements);
    g_modelBytesPerPoint = static_cast<double>(g_modelBytes) / static_cast<double>(points);
    state.counters["model_bytes_per_point"] = g_modelBytesPerPoint;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // ru_maxrss is the process's peak so far in kilobytes on Linux; it covers everything since
    // start, not only this benchmark.
    g_peakRssKB = usage.ru_maxrss;
    state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

/// hp2xx in its own process, output discarded; wall time per read.
void BM_Hp2xx(benchmark::State& state) {
    // Asks the shell whether hp2xx is on PATH, so a missing program gives a skip instead of a
    // failed run.
    if (std::system("command -v hp2xx >/dev/null 2>&1") != 0) {
        state.SkipWithError("hp2xx is not installed");
        return;
    }
    // The file name goes in single quotes for the shell, and the picture is written to /dev/null.
    const std::string cmd =
        "hp2xx -q -m " + g_hp2xxMode + " -f /dev/null '" + g_marker.file.string() + "' >/dev/null 2>&1";
    const double cpuStart = ChildrenCpuSeconds();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const int status = std::system(cmd.c_str());
        const auto end = std::chrono::steady_clock::now();
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("hp2xx failed");
            return;
        }
        // The manual time is the wall time around std::system, so it includes starting the shell
        // and hp2xx.
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    g_hp2xxCpuSeconds = (ChildrenCpuSeconds() - cpuStart) / static_cast<double>(state.iterations());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * g_marker.bytes));
}

/// Keeps the MB/s of each benchmark for the closing comparison.
class ComparingReporter : public benchmark::ConsoleReporter {
public:
    // Prints as usual, then keeps the rate from bytes_per_second, which SetBytesProcessed sets.
    // Failed runs and aggregate rows are skipped, and names match by prefix because the reported
    // name carries suffixes such as the iteration count.
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Iteration) {
                continue;
            }
            const auto it = run.counters.find("bytes_per_second");
            if (it == run.counters.end()) {
                continue;
            }
            // Decimal megabytes, the same unit main uses for the file size.
            const double mbps = it->second.value / 1e6;
            if (run.benchmark_name().rfind("BM_ReadHPGL", 0) == 0) {
                g_readerMBps = mbps;
            } else if (run.benchmark_name().rfind("BM_Hp2xx", 0) == 0) {
                g_hp2xxMBps = mbps;
            }
        }
    }
};

}  // namespace

BENCHMARK(BM_ReadHPGL)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_Hp2xx)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

int main(int argc, char** argv) {
    // Removes this program's own flags by shifting the rest of argv left, so benchmark::Initialize
    // never sees them. --i makes the loop look again at the slot that now holds the next argument.
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--marker-mb=", 12) == 0) {
            g_markerMB = std::atof(argv[i] + 12);
        } else if (std::strncmp(argv[i], "--keep-marker=", 14) == 0) {
            g_keepMarker = argv[i] + 14;
        } else if (std::strncmp(argv[i], "--hp2xx-mode=", 13) == 0) {
            g_hp2xxMode = argv[i] + 13;
        } else {
            continue;
        }
        for (int k = i; k + 1 < argc; ++k) {
            argv[k] = argv[k + 1];
        }
        --argc;
        --i;
    }
    benchmark::Initialize(&argc, argv);
    // The process id in the name keeps runs at the same time from writing over each other's
    // marker.
    const std::filesystem::path file =
        !g_keepMarker.empty() ? std::filesystem::path(g_keepMarker)
                              : std::filesystem::temp_directory_path() /
                                    ("vantorel-bench-marker-" + std::to_string(::getpid()) + ".plt");
    g_marker = WriteMarker(file, static_cast<std::size_t>(g_markerMB * 1e6));
    std::printf("marker: %.1f MB, %zu points, %s\n", static_cast<double>(g_marker.bytes) / 1e6,
                g_marker.points, file.c_str());
    ComparingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // A marker kept with --keep-marker stays on disk.
    if (g_keepMarker.empty()) {
        std::filesystem::remove(file);
    }

    const double fileMB = static_cast<double>(g_marker.bytes) / 1e6;
    std::printf("\nwall time: HPGL reader %.0f MB/s", g_readerMBps);
    if (g_hp2xxMBps > 0) {
        std::printf("; hp2xx -m %s %.1f MB/s; ratio %.1fx", g_hp2xxMode.c_str(), g_hp2xxMBps,
                    g_readerMBps / g_hp2xxMBps);
    }
    // Megabytes per CPU second of one read; for example, 100 MB read in 0.5 s of CPU gives 200
    // MB/s.
    const double readerCpu = g_readerCpuSeconds > 0 ? fileMB / g_readerCpuSeconds : 0.0;
    std::printf("\nCPU time:  HPGL reader %.0f MB/s", readerCpu);
    if (g_hp2xxCpuSeconds > 0) {
        const double hp2xxCpu = fileMB / g_hp2xxCpuSeconds;
        std::printf("; hp2xx -m %s %.1f MB/s; ratio %.1fx", g_hp2xxMode.c_str(), hp2xxCpu,
                    readerCpu / hp2xxCpu);
    }
    // Peak RSS is in kilobytes, so × 1024 / 1e6 gives decimal megabytes, the same unit as the file
    // size.
    std::printf("\nmemory: file %.0f MB, plot model %.0f MB (%.1f bytes per point), peak RSS %.0f MB\n",
                fileMB, static_cast<double>(g_modelBytes) / 1e6, g_modelBytesPerPoint,
                static_cast<double>(g_peakRssKB) * 1024 / 1e6);
    return 0;
}
