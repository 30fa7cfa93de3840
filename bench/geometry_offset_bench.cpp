// Knife radius offset with loop removal (OffsetPolyline) next to Clipper's polygon
// offset (Debian's libpolyclipping) on the same paths:
//  (a) 10 000 garment-like closed contours of 200 points each;
//  (b) one closed contour of 200 000 points with a few hundred small curls (loops).
// The offset distance is 40 plot units (1 mm); argument 1 offsets outwards (knife side
// 1 on these counter-clockwise outlines), 0 inwards. The "per_point" counter is the
// time per input point.

#include <benchmark/benchmark.h>
#include <clipper.hpp>

#include <cmath>
#include <random>
#include <vector>

#include "geometry/offset.h"
#include "geometry/point.h"
#include "geometry/self_intersections.h"

namespace {

using vantorel::CPoint;
using vantorel::PointList;

constexpr double kDistance = 40.0;
constexpr double kPi = 3.14159265358979;

// A wobbly closed outline about `centre`: an ellipse with bumps that make concave
// runs, like the pieces of a garment marker. The last point repeats the first.
PointList wobblyContour(std::mt19937& rng, int count, double cx, double cy, double rx, double ry) {
    // The radius factor r is 1 + a1·sin(lobes1·t + p1) + a2·cos(lobes2·t + p2), with a1 in [0.04,
    // 0.18) and a2 half of a second draw, so in [0.02, 0.09); r therefore stays between about 0.73
    // and 1.27 and the outline never reaches its centre, while the two waves give the concave
    // runs.
    std::uniform_real_distribution<double> phase(0.0, 2.0 * kPi);
    std::uniform_real_distribution<double> amount(0.04, 0.18);
    const double p1 = phase(rng), p2 = phase(rng);
    const double a1 = amount(rng), a2 = amount(rng) / 2.0;
    // lobes1 is 2 to 5 and lobes2 is 5 to 9. All draws come from the caller's generator in a fixed
    // order, so any change here alters every contour built after this one.
    const int lobes1 = 2 + static_cast<int>(rng() % 4), lobes2 = 5 + static_cast<int>(rng() % 5);
    PointList points;
    // One slot more than `count` for the closing copy of the first point.
    points.reserve(static_cast<std::size_t>(count) + 1);
    for (int i = 0; i < count; ++i) {
        // i stops at count − 1, so t never reaches 2π; the outline is closed by copying the first
        // point below rather than by computing it again.
        const double t = 2.0 * kPi * i / count;
        const double r = 1.0 + a1 * std::sin(lobes1 * t + p1) + a2 * std::cos(lobes2 * t + p2);
        points.push_back({static_cast<int32_t>(std::lround(cx + rx * r * std::cos(t))),
                          static_cast<int32_t>(std::lround(cy + ry * r * std::sin(t)))});
    }
    points.push_back(points.front());
    return points;
}

// Case (a): 10 000 contours of 200 points (199 distinct, closed), 5 to 30 cm across.
const std::vector<PointList>& markerContours() {
    // Built once on first use and shared by every benchmark that calls this. The fixed seed gives
    // the same 10 000 contours on every run.
    static const std::vector<PointList> contours = [] {
        std::mt19937 rng(2024);
        std::uniform_real_distribution<double> radius(2000.0, 12000.0);
        std::uniform_real_distribution<double> aspect(0.5, 1.0);
        std::vector<PointList> all;
        all.reserve(10000);
        // Centres lie on a 100 × 100 grid 30 000 units apart. The largest radius, 12 000 × 1.27 ≈
        // 15 240, is just over half that spacing, so neighbours can touch; each contour is offset
        // on its own, so that does not matter.
        for (int i = 0; i < 10000; ++i) {
            const double rx = radius(rng);
            all.push_back(
                wobblyContour(rng, 199, 30000.0 * (i % 100), 30000.0 * (i / 100), rx, rx * aspect(rng)));
        }
        return all;
    }();
    return contours;
}

// Case (b): a 200 000-point outline about 200 m round with 300 small curls: at each,
// the path runs ahead, turns back and crosses itself before going on.
const PointList& longContourWithCurls() {
    static const PointList contour = [] {
        std::mt19937 rng(77);
        // 300 curls add 4 points each, so the base outline is 198 800 points; with the curls and
        // the closing copy the result has 200 001.
        const int base = 200000 - 300 * 4;
        PointList outline = wobblyContour(rng, base, 0.0, 0.0, 1500000.0, 300000.0);
        // Drops the closing copy so that the index of the next point can wrap around with a
        // modulo.
        outline.pop_back();
        PointList points;
        points.reserve(200001);
        // every = 198 800 / 300 = 662. A curl follows each i with i % 662 == 331, i.e. 331, 993, …
        // up to 198 269, which is exactly 300 curls.
        const int every = base / 300;
        for (int i = 0; i < base; ++i) {
            const CPoint p = outline[static_cast<std::size_t>(i)];
            points.push_back(p);
            if (i % every != every / 2) {
                continue;
            }
            const CPoint q = outline[static_cast<std::size_t>(i + 1) % outline.size()];
            const double len = std::hypot(q.x - p.x, q.y - p.y);
            // (tx, ty) is the unit direction from p to q and (nx, ny) is that direction turned a
            // quarter left. The outline runs counter-clockwise, so left points inside.
            const double tx = (q.x - p.x) / len, ty = (q.y - p.y) / len;  // along the path
            const double nx = -ty, ny = tx;                               // to its left
            auto at = [&](double along, double across) {
                return CPoint{static_cast<int32_t>(std::lround(p.x + tx * along + nx * across)),
                              static_cast<int32_t>(std::lround(p.y + ty * along + ny * across))};
            };
            // For example, with len = 30: step = 24, and the curl visits (24, 0), (24, 120), (7.2,
            // 120) and (7.2, −30) in (along, across) before going on to q at (30, 0). The stroke
            // down at along 7.2 crosses the first segment at (7.2, 0), which is the loop.
            const double step = len * 0.8;
            points.push_back(at(step, 0.0));
            points.push_back(at(step, 120.0));
            points.push_back(at(step * 0.3, 120.0));
            points.push_back(at(step * 0.3, -30.0));
        }
        points.push_back(points.front());
        return points;
    }();
    return contour;
}

// Clipper treats a closed polygon as closed implicitly, so a last point equal to the first is
// dropped; this gives a Clipper path one point shorter than the PointList.
ClipperLib::Path toClipper(const PointList& points) {
    ClipperLib::Path path;
    path.reserve(points.size());
    for (const CPoint& p : points) {
        path.emplace_back(p.x, p.y);
    }
    if (path.size() > 1 && path.front() == path.back()) {
        path.pop_back();
    }
    return path;
}

void setCounters(benchmark::State& state, std::size_t pointsPerIteration, std::size_t outPoints) {
    // The per_point counter is the inverse of an iteration-invariant rate, i.e. time divided by
    // (points × iterations), which gives seconds per input point. out_points comes from the last
    // iteration.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * pointsPerIteration));
    state.counters["per_point"] =
        benchmark::Counter(static_cast<double>(pointsPerIteration),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["out_points"] = static_cast<double>(outPoints);
}

void BM_MarkerContours_OffsetPolyline(benchmark::State& state) {
    // Works on a copy because the loop below hands each contour to OffsetPolyline by non-const
    // reference, while the cached set is shared with the other benchmarks.
    std::vector<PointList> contours = markerContours();
    std::size_t points = 0;
    for (const PointList& c : contours) {
        points += c.size();
    }
    PointList out;
    std::size_t outPoints = 0;
    for (auto _ : state) {
        outPoints = 0;
        for (PointList& c : contours) {
            // The trailing true differs from the call in BM_LongContour_RemoveSelfIntersections,
            // which passes false to get the offset before its loops are cut out. `out` is reused
            // for every contour, and its size is read right after each call.
            vantorel::OffsetPolyline(c, kDistance, kDistance, state.range(0) != 0, out, 0.0, true);
            outPoints += out.size();
        }
        benchmark::DoNotOptimize(out.data());
    }
    setCounters(state, points, outPoints);
}
BENCHMARK(BM_MarkerContours_OffsetPolyline)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_MarkerContours_Clipper(benchmark::State& state) {
    // The conversion is done once before the timed loop, so only the offsetting is measured.
    std::vector<ClipperLib::Path> paths;
    std::size_t points = 0;
    for (const PointList& c : markerContours()) {
        paths.push_back(toClipper(c));
        points += c.size();
    }
    ClipperLib::Paths solution;
    std::size_t outPoints = 0;
    for (auto _ : state) {
        outPoints = 0;
        for (const ClipperLib::Path& path : paths) {
            // A new ClipperOffset for each path offsets every contour on its own, as
            // OffsetPolyline does. If one object held all the paths, Clipper would merge results
            // that overlap.
            ClipperLib::ClipperOffset offset;
            offset.AddPath(path, ClipperLib::jtMiter, ClipperLib::etClosedPolygon);
            // In Clipper a positive delta grows a closed polygon and a negative one shrinks it;
            // this matches argument 1 for outwards and 0 for inwards.
            offset.Execute(solution, state.range(0) != 0 ? kDistance : -kDistance);
            for (const auto& s : solution) {
                outPoints += s.size();
            }
        }
        benchmark::DoNotOptimize(solution.data());
    }
    setCounters(state, points, outPoints);
}
BENCHMARK(BM_MarkerContours_Clipper)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_LongContour_OffsetPolyline(benchmark::State& state) {
    PointList contour = longContourWithCurls();
    PointList out;
    for (auto _ : state) {
        vantorel::OffsetPolyline(contour, kDistance, kDistance, state.range(0) != 0, out, 0.0, true);
        benchmark::DoNotOptimize(out.data());
    }
    setCounters(state, contour.size(), out.size());
}
BENCHMARK(BM_LongContour_OffsetPolyline)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The loop removal alone, on the offset of (b) before its loops are cut out.
void BM_LongContour_RemoveSelfIntersections(benchmark::State& state) {
    PointList contour = longContourWithCurls();
    PointList withLoops;
    // Built once, outside the timing, with loop removal off, so every iteration cuts the same
    // loops.
    vantorel::OffsetPolyline(contour, kDistance, kDistance, state.range(0) != 0, withLoops, 0.0, false);
    PointList work;
    for (auto _ : state) {
        // RemoveSelfIntersections changes `work` in place, so each iteration gets a fresh copy.
        // The copy is left out of the timed part.
        state.PauseTiming();
        work = withLoops;
        state.ResumeTiming();
        vantorel::RemoveSelfIntersections(work, true);
        benchmark::DoNotOptimize(work.data());
    }
    // The number of points that loop removal took away from the offset in the last iteration.
    state.counters["points_cut"] = static_cast<double>(withLoops.size() - work.size());
    setCounters(state, withLoops.size(), work.size());
}
BENCHMARK(BM_LongContour_RemoveSelfIntersections)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_LongContour_Clipper(benchmark::State& state) {
    const ClipperLib::Path path = toClipper(longContourWithCurls());
    ClipperLib::Paths solution;
    std::size_t outPoints = 0;
    for (auto _ : state) {
        ClipperLib::ClipperOffset offset;
        offset.AddPath(path, ClipperLib::jtMiter, ClipperLib::etClosedPolygon);
        offset.Execute(solution, state.range(0) != 0 ? kDistance : -kDistance);
        outPoints = 0;
        for (const auto& s : solution) {
            outPoints += s.size();
        }
        benchmark::DoNotOptimize(solution.data());
    }
    // toClipper dropped the closing point, so adding one back counts the same 200 001 input points
    // as the OffsetPolyline benchmark.
    setCounters(state, path.size() + 1, outPoints);
}
BENCHMARK(BM_LongContour_Clipper)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
