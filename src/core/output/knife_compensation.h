#pragma once
// Knife compensation on output: start and end overcut of every stroke and a small
// swivel arc at every sharp corner, so that a trailing drag knife cuts the shape as
// drawn.

#include "plot/plot_data.h"

namespace vantorel {

/// Interior angle below which a corner gets a swivel arc: 150° in radians.
inline constexpr double kSwivelCornerLimit = 2.6179938779916667;

/// Arc steps per corner that the job runner passes (4 arc points).
inline constexpr int kSwivelArcSteps = 3;

/// Rebuilds every knife polyline (pen neither 0 nor 1) in place; drawing lines and
/// inert elements stay as they are. All lengths in plot units.
///
/// - `cutDown` (D): positive extends each stroke backwards before its first point,
///   negative shortens its beginning (walking on into later segments), 0 leaves it.
/// - `cutUp` (U): the same at the end. When a shortening is at least as long as the
///   last segment, the stroke ends |U| before its last point measured back along the
///   rebuilt path (corner arcs included), so the end always lies on the path; a
///   shortening at least as long as the whole stroke leaves the end where it is (as a
///   single segment does).
/// - `radius` > 0: every corner with an interior angle below 150° gets the corner
///   point and then `steps` + 1 points on a circle of that radius around it, from the
///   incoming to the outgoing direction. The turn direction of each arc follows the
///   corner; a full reversal keeps the direction of the previous arc (the direction
///   lives for the whole call, from one polyline to the next).
///
/// Repeated points are dropped first, so every segment has a direction: an overcut
/// continues the nearest segment of non-zero length and no point lies outside the
/// path's reach. A polyline of fewer than two distinct points comes out empty.
/// Computed coordinates are truncated toward zero. Re-entrant; a job thread may call
/// it on its own plot.
void CompensateKnifePath(CPlotData& plot, double radius, int steps, int cutDown, int cutUp);

}  // namespace vantorel
