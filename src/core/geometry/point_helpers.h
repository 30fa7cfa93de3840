#pragma once
// The small point helpers every module that computes coordinates uses.

#include "geometry/point.h"

namespace vantorel {

/// Rounds halves away from zero and saturates: above INT32_MAX gives 2147483646,
/// below INT32_MIN gives -2147483647 (so 0.5 -> 1, -0.5 -> -1, 2.4999 -> 2).
int32_t RoundToInt(double v);

/// Removes every point equal to the point before it, in place.
void RemoveDuplicatePoints(PointList& points);

/// (min x, min y, max x + 1, max y + 1); (0, 0, 0, 0) for an empty list.
CRect PolylineBoundingRect(const PointList& points);

}  // namespace vantorel
