/*
 * Turns the zoom and the screen density into ruler tick spacings, then walks the multiples of the
 * minor interval over a range and classifies each tick as major, medium or minor.
 */
#include "edit/ruler_scale.h"

#include <algorithm>
#include <cmath>

#include "geometry/point_helpers.h"

namespace vantorel {
namespace {

bool IsMultiple(double position, double interval) {
    // std::remainder gives the signed distance to the nearest multiple, so positions just below a
    // multiple also count.
    const double r = std::remainder(position, interval);
    return std::fabs(r) < 0.001;
}

}  // namespace

RulerIntervals ComputeRulerIntervals(double unitsPerPixel, double pixelsPerCm) {
    // For example, pixelsPerCm 38 with unitsPerPixel 40 gives g = 38 and e = 3.8, which rounds to
    // 4, so the major interval is 1600 units (40 mm). A g of 3 is doubled to 6 and then to 12,
    // which gives e = 1.2 and 400 units.
    double g = pixelsPerCm * unitsPerPixel / 40.0;
    if (!(g > 0.0) || !std::isfinite(g)) {
        g = 10.0;  // no sensible scale: one label every 10 mm
    }
    double e = 0.0;
    if (RoundToInt(g) < 10) {
        double doubled = 2.0 * g;
        while (RoundToInt(doubled) <= 9) {
            doubled *= 2.0;
        }
        e = doubled / 10.0;
    } else {
        e = g / 10.0;
    }
    const int tens = std::max(1, RoundToInt(e));
    RulerIntervals out;
    out.major = tens * 400.0;
    out.medium = out.major / 2.0;
    out.minor = out.major / 10.0;
    return out;
}

std::vector<RulerTick> RulerTicks(double first, double last, const RulerIntervals& intervals,
                                  bool negateLabels, std::size_t maxTicks) {
    std::vector<RulerTick> ticks;
    if (!(intervals.minor > 0.0) || !(last >= first)) {
        return ticks;
    }
    // The small epsilon keeps a `first` that lies a rounding error above a multiple from skipping
    // that multiple.
    const double start = std::ceil(first / intervals.minor - 1e-9);
    for (double k = start;; k += 1.0) {
        const double position = k * intervals.minor;
        if (position > last || ticks.size() >= maxTicks) {
            break;
        }
        RulerTick tick;
        tick.position = position;
        if (IsMultiple(position, intervals.major)) {
            tick.length = kMajorTick;
            // The position is rounded to whole units before dividing by 40, so the label is in
            // whole millimetres.
            const double mm = RoundToInt(position) / 40.0;
            tick.labelMM = std::llround(negateLabels ? -mm : mm);
        } else if (IsMultiple(position, intervals.medium)) {
            tick.length = kMediumTick;
        }
        ticks.push_back(tick);
    }
    return ticks;
}

}  // namespace vantorel
