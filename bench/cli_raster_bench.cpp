// Speed and memory of the whole `vantorel-cli raster` command on a generated HPGL marker
// 1.8 m wide with 30 000 drawing paths (the marker of bench_raster, written as a file),
// next to hp2xx on the same file in the same run, two ways: each iteration runs the
// three programs one after the other, each from the start of its process to its end.
//
//   - hp2xx at its default size, `hp2xx -m pbm -d 300 -D 200 FILE`: without -w/-h it
//     draws the marker scaled into its default 200 mm picture (2362 × 142 dots at
//     20 m), far less work than the print;
//   - hp2xx like for like, `hp2xx -m pbm -d 300 -D 200 -w LENGTH -h 1800 -p 2 FILE`:
//     the marker at its own size in millimetres, at the print's resolution (300 dots
//     per inch along x, 200 across) and line width (2 dots), so it draws about as
//     many dots as the raster command renders (with -q, and -f to a scratch file).
//
//   bench_cli_raster [Google Benchmark flags]
//   bench_cli_raster --benchmark_filter='metres:20/png:0'
//
// The reported time is the wall time of the vantorel-cli run. The CPU times (user +
// system of each child, from wait4's rusage) compare better on a shared machine than
// the wall times. Counters, averaged over the iterations (peaks: the largest):
//   cpu_s, peak_MB                       vantorel-cli raster
//   hp2xx_cpu_s, hp2xx_peak_MB           hp2xx at its default size (200 mm)
//   hp2xx_full_cpu_s, hp2xx_full_peak_MB hp2xx like for like
//   cpu_ratio, cpu_ratio_full            hp2xx CPU / vantorel-cli CPU for each (the
//                                        target is 2 or more)
//   hp2xx_s, hp2xx_full_s                the wall times of the two hp2xx runs
//   marker_MB                            the size of the HPGL file
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kPaths = 30000;
constexpr int kRows = 30;  // 30 rows of 60 mm across 1.8 m
constexpr int kColumns = kPaths / kRows;
constexpr int kUnitsPerMM = 40;
constexpr int kWidthUnits = 1800 * kUnitsPerMM;

/// A fresh folder under the system's temporary folder, removed with everything in it.
class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = (fs::temp_directory_path() / "cli-raster-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("cannot create a temporary folder");
        }
        m_path = pattern;
    }
    ~ScratchFolder() {
        std::error_code ec;
        fs::remove_all(m_path, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const fs::path& path() const { return m_path; }

private:
    fs::path m_path;
};

/// The marker of bench_raster as HPGL: `metres` long, 30 000 closed piece outlines of
/// 24 points, one per cell of a 30 × 1000 grid, each an ellipse with a wavy edge, pen 1.
void WriteMarker(const fs::path& file, int metres) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> wave(0.9, 1.0);
    const int cellX = metres * 1000 * kUnitsPerMM / kColumns;
    const int cellY = kWidthUnits / kRows;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << "IN;SP1;";
    for (int c = 0; c < kColumns; ++c) {
        for (int r = 0; r < kRows; ++r) {
            const double cx = (c + 0.5) * cellX;
            const double cy = (r + 0.5) * cellY;
            const double rx = 0.45 * cellX;
            const double ry = 0.45 * cellY;
            for (int k = 0; k <= 24; ++k) {
                const double a = 2 * std::numbers::pi * (k % 24) / 24;
                const double f = wave(rng);
                out << (k == 0   ? "PU"
                        : k == 1 ? ";PD"
                                 : ",")
                    << std::lround(cx + f * rx * std::cos(a)) << ','
                    << std::lround(cy + f * ry * std::sin(a));
            }
            out << ";\n";
        }
    }
    out << "PU0,0;SP0;";
    if (!out.flush()) {
        throw std::runtime_error("cannot write the marker");
    }
}

struct ChildRun {
    double seconds = 0;
    double cpuSeconds = 0;  ///< user + system time of the child
    double peakMB = 0;
    int status = -1;
};

/// Runs `args` with `cwd` as working folder and `home` as $VANTOREL_HOME, output
/// discarded; its wall time, peak resident memory and exit status.
ChildRun RunChild(const std::vector<std::string>& args, const fs::path& cwd, const fs::path& home) {
    std::vector<char*> argv;
    for (const std::string& a : args) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::chdir(cwd.c_str()) != 0) {
            ::_exit(126);
        }
        ::setenv("VANTOREL_HOME", home.c_str(), 1);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::dup2(null, 2);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    ChildRun run;
    rusage usage{};
    if (pid < 0 || ::wait4(pid, &run.status, 0, &usage) != pid) {
        return run;
    }
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.peakMB = static_cast<double>(usage.ru_maxrss) / 1024.0;  // kB
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    run.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    return run;
}

bool Succeeded(const ChildRun& run) {
    return WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0;
}

void BM_RasterCommand(benchmark::State& state) {
    const int metres = static_cast<int>(state.range(0));
    const bool png = state.range(1) != 0;
    ScratchFolder scratch;
    const fs::path home = scratch.path() / "home";
    fs::create_directories(home);
    const fs::path marker = scratch.path() / "marker.plt";
    WriteMarker(marker, metres);

    struct Totals {
        double wall = 0;
        double cpu = 0;
        double peak = 0;
        void add(const ChildRun& run) {
            wall += run.seconds;
            cpu += run.cpuSeconds;
            peak = std::max(peak, run.peakMB);
        }
    };
    Totals cli;
    Totals scaled;
    Totals full;
    const fs::path fullPicture = scratch.path() / "full.pbm";
    for (auto _ : state) {
        const fs::path out = scratch.path() / "out";
        std::vector<std::string> args = {VANTOREL_CLI_EXE, "raster", marker.string(), "--out", out.string(),
                                         "--line-width",   "2"};
        if (png) {
            args.push_back("--png");
        }
        const ChildRun cliRun = RunChild(args, scratch.path(), home);
        const ChildRun scaledRun = RunChild(
            {VANTOREL_HP2XX, "-m", "pbm", "-d", "300", "-D", "200", marker.string()}, scratch.path(), home);
        const ChildRun fullRun = RunChild(
            {VANTOREL_HP2XX, "-q", "-m", "pbm", "-d", "300", "-D", "200", "-w", std::to_string(metres * 1000),
             "-h", "1800", "-p", "2", "-f", fullPicture.string(), marker.string()},
            scratch.path(), home);
        if (!Succeeded(cliRun) || !Succeeded(scaledRun) || !Succeeded(fullRun)) {
            state.SkipWithError(!Succeeded(cliRun) ? "vantorel-cli raster failed" : "hp2xx failed");
            break;
        }
        state.SetIterationTime(cliRun.seconds);
        cli.add(cliRun);
        scaled.add(scaledRun);
        full.add(fullRun);
        fs::remove_all(out);
        fs::remove(scratch.path() / "marker.pbm");
        fs::remove(fullPicture);
    }
    const double iterations = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["cpu_s"] = cli.cpu / iterations;
    state.counters["peak_MB"] = cli.peak;
    state.counters["hp2xx_s"] = scaled.wall / iterations;
    state.counters["hp2xx_cpu_s"] = scaled.cpu / iterations;
    state.counters["hp2xx_peak_MB"] = scaled.peak;
    state.counters["hp2xx_full_s"] = full.wall / iterations;
    state.counters["hp2xx_full_cpu_s"] = full.cpu / iterations;
    state.counters["hp2xx_full_peak_MB"] = full.peak;
    state.counters["cpu_ratio"] = cli.cpu > 0 ? scaled.cpu / cli.cpu : 0.0;
    state.counters["cpu_ratio_full"] = cli.cpu > 0 ? full.cpu / cli.cpu : 0.0;
    state.counters["marker_MB"] = static_cast<double>(fs::file_size(marker)) / (1024.0 * 1024.0);
}
BENCHMARK(BM_RasterCommand)
    ->ArgsProduct({{5, 20}, {0, 1}})
    ->ArgNames({"metres", "png"})
    ->Unit(benchmark::kSecond)
    ->UseManualTime()
    ->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
