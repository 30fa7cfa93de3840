#pragma once
// Removal of the loops of a self-intersecting polyline (offset clean-up).

#include "geometry/point.h"

namespace vantorel {

/// Cuts the loops out of a polyline, in place.
///
/// Repeated points are removed; lists of three or fewer points are left alone. Then,
/// repeatedly: with the points V_0..V_(n−1), the first crossing pair of segments
/// V_i→V_(i+1) and V_(j−1)→V_j in the order i ascending, j descending (j − 1 ≥ i + 2)
/// is found. Parallel pairs are no crossing, nor is the first segment with the last
/// when they meet exactly at V_0 = V_(n−1); otherwise the rounded intersection X of
/// their lines must lie on both segments (an end, or its parameter in [0, 1]).
/// An open polyline becomes V_0..V_i, X, V_j..V_(n−1). A closed one becomes the larger
/// (by absolute area) of the loop X, V_(i+1)..V_(j−1), X and the rest
/// V_0..V_i, X, V_j..V_(n−1) (the rest on a tie). Repeated points are removed and the
/// search runs again, until no crossing is left.
///
/// The result is exactly that of the pair-by-pair search, but candidate pairs come
/// from a grid of segment boxes and each search resumes where the previous one can
/// have changed its answer, so the cost is about linear per removed loop instead of
/// quadratic. Re-entrant; any thread may call it.
void RemoveSelfIntersections(PointList& points, bool closed);

}  // namespace vantorel
