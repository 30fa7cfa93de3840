#pragma once
// Knife splits before a knife job is written: long strokes, notch steps and sharp
// corners become separate strokes, so that the machine lifts the knife between them.
//
// All splits work in place on the job's plot. A cut polyline is replaced by its
// pieces in order; every piece is a full copy of the polyline (pen, line type, offset
// side …) with only its points different. Elements of pen 0 (inert) and pen 1
// (drawing lines) are never changed. Re-entrant; a job thread may call them on its
// own plot.

#include <cstdint>

#include "plot/plot_data.h"

namespace vantorel {

/// Longest stroke the machines take, in points.
inline constexpr int kMaxStrokePoints = 249;

/// Cuts every knife polyline of more than `maxPoints` points at its `maxPoints`-th
/// point, again and again, so that pieces hold at most `maxPoints` points and each
/// piece starts at the last point of the piece before it. `maxPoints` below 2 changes
/// nothing.
void SplitByPointCount(CPlotData& plot, int maxPoints);

/// Cuts knife polylines at notch steps and drops the step: a step P1→P2 shorter than
/// `maxStep` plot units (rounded length) between two right-angle turns (|cos| < 0.2)
/// that bend the same way. The first piece ends at P1, the second starts at P2, and
/// the second is searched again from its start. The job runner passes 1 mm.
void SplitAtNotches(CPlotData& plot, double maxStep);

/// Cuts knife polylines at every corner whose `CornerAngle` lies strictly between
/// −`liftAngle` and `liftAngle` degrees, and at the 249th point of a piece, so that no
/// piece keeps more than 249 points. Both pieces keep the corner point.
void SplitAtSharpCorners(CPlotData& plot, int liftAngle);

/// The angle in degrees at (x, y) between the directions to its two neighbours:
/// 180 for a straight continuation, 0 for a full reversal. Not a number when a
/// neighbour coincides with the vertex (then it compares false with everything).
double CornerAngle(int32_t x, int32_t y, int32_t xPrev, int32_t yPrev, int32_t xNext, int32_t yNext);

/// The sign (−1, 0 or 1) of (x1−x0)(y2−y1) − (x2−x1)(y1−y0), exact for every 32-bit
/// coordinate: 1 for a counter-clockwise turn in a y-up frame.
int TurnDirection(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t x2, int32_t y2);

}  // namespace vantorel
