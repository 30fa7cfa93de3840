#pragma once
// The rulers' intervals, ticks and labels, in plot units (40 per millimetre).

#include <optional>
#include <vector>

namespace vantorel {

/// Tick spacing of a ruler, in plot units.
struct RulerIntervals {
    double major = 400.0;   ///< round(e) * 10 mm
    double medium = 200.0;  ///< half the major interval
    double minor = 40.0;    ///< a tenth of the major interval
};

/// The intervals for `unitsPerPixel` (40 / zoom) on a screen of `pixelsPerCm`:
/// g = P * s / 40; when round(g) < 10, g is doubled until it rounds above 9; e = g / 10;
/// the major interval is round(e) * 10 mm (at least 10 mm).
RulerIntervals ComputeRulerIntervals(double unitsPerPixel, double pixelsPerCm);

/// Tick lengths in pixels.
inline constexpr int kMajorTick = 8;
inline constexpr int kMediumTick = 6;
inline constexpr int kMinorTick = 3;

/// One tick: its plot position, its length and, at a major tick, its label in whole
/// millimetres (already negated for the vertical ruler).
struct RulerTick {
    double position = 0.0;
    int length = kMinorTick;
    std::optional<long long> labelMM;
};

/// The ticks from the first multiple of the minor interval at or after `first` up to
/// `last`, 8 px at multiples of the major interval, 6 px at multiples of the medium
/// one, else 3 px (within 0.001). `negateLabels` for the vertical ruler, which counts
/// upwards. At most `maxTicks` ticks (a guard against absurd ranges).
std::vector<RulerTick> RulerTicks(double first, double last, const RulerIntervals& intervals,
                                  bool negateLabels, std::size_t maxTicks = 100000);

}  // namespace vantorel
