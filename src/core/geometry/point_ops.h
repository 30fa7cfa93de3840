#pragma once
// Rounding and point transforms: rotation, scaling, mapping, midpoints, points along
// a segment, and the greatest common divisor used by the inch fractions.
// All functions are re-entrant; any thread may call them.

#include "geometry/point.h"
#include "geometry/point_helpers.h"

namespace vantorel {

/// The library's own value of pi (not the full double value), and the axis
/// directions derived from it. Angles are in radians.
inline constexpr double kGeomPi = 3.14159265359;
inline constexpr double kGeomHalfPi = kGeomPi / 2.0;
inline constexpr double kGeomThreeHalfPi = kGeomPi * 1.5;
inline constexpr double kGeomTwoPi = kGeomPi * 2.0;

/// A point with double coordinates in plot units (circle and arc computations).
struct PointF {
    double x = 0.0;
    double y = 0.0;

    friend bool operator==(const PointF&, const PointF&) = default;
};

/// Rotates p about c by the angle whose sine and cosine are given:
/// c + (RoundToInt(dx·cosine − dy·sine), RoundToInt(dx·sine + dy·cosine)) with
/// (dx, dy) = p − c. A result beyond the 32-bit range saturates like `RoundToInt`.
CPoint RotatePoint(const CPoint& p, const CPoint& c, double sine, double cosine);

/// The in-place form of `RotatePoint`.
void RotatePointInPlace(CPoint& p, const CPoint& c, double sine, double cosine);

/// Replaces `output` by every point of `source` rotated with `RotatePoint`, in the
/// same order. `output` may be `source` itself.
void RotatePointList(const PointList& source, const CPoint& c, double sine, double cosine, PointList& output);

/// (RoundToInt(p.x·f), RoundToInt(p.y·f)).
CPoint ScalePoint(const CPoint& p, double f);

/// Plot point to scaled point: (o.x + RoundToInt(p.x·scale), o.y + RoundToInt(p.y·scale)).
CPoint MapToScaled(const CPoint& p, double scale, const CPoint& origin);

/// Scaled point back to plot point: (RoundToInt((p.x − o.x)/scale), RoundToInt((p.y − o.y)/scale)).
CPoint MapFromScaled(const CPoint& p, double scale, const CPoint& origin);

/// (RoundToInt((a.x + b.x)/2), RoundToInt((a.y + b.y)/2)); halves go away from zero.
CPoint Midpoint(const CPoint& a, const CPoint& b);

/// a + (b − a)·t, rounded; a when a equals b. t outside [0, 1] extrapolates.
CPoint PointAtParameter(const CPoint& a, const CPoint& b, double t);

/// The point at distance d (plot units) from a towards b, rounded; a negative d lies
/// behind a. b (which is a) when a equals b.
CPoint PointAtDistance(const CPoint& a, const CPoint& b, double d);

/// Greatest common divisor by repeated remainders; 1 when either argument is 0.
/// Meant for non-negative arguments (inch fractions); negative ones give a result
/// whose sign follows the remainders.
int32_t Gcd(int32_t a, int32_t b);

}  // namespace vantorel
