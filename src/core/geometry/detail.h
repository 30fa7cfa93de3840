#pragma once
// Internal helpers of the geometry library: exact integer cross products, the
// library's zero test, saturating sums and rectangle overlap. Not part of the public API.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "geometry/point.h"

namespace vantorel::geometry_detail {

// Products of two coordinate differences need up to 66 bits; 128-bit integers keep
// every such product and their sums exact.
__extension__ typedef __int128 Int128;

/// The zero test of the library: v counts as zero when v + 1 equals 1 in double
/// arithmetic. Integer inputs make any real non-zero value at least 1 in size.
inline bool isZero(double v) {
    return v + 1.0 == 1.0;
}

/// ax·by − ay·bx for integer vectors whose components fit in 33 bits (coordinate
/// differences). Exact for every 32-bit coordinate.
inline Int128 exactCross(int64_t ax, int64_t ay, int64_t bx, int64_t by) {
    // Components below 2^26 keep both products below 2^52: exact in double and
    // much faster than the 128-bit path.
    constexpr int64_t kFast = int64_t{1} << 26;
    if (std::llabs(ax) < kFast && std::llabs(ay) < kFast && std::llabs(bx) < kFast &&
        std::llabs(by) < kFast) {
        return static_cast<Int128>(ax * by - ay * bx);
    }
    return static_cast<Int128>(ax) * by - static_cast<Int128>(ay) * bx;
}

/// Cross product of b − a and d − c, exact.
inline Int128 exactCross(const CPoint& a, const CPoint& b, const CPoint& c, const CPoint& d) {
    return exactCross(int64_t{b.x} - a.x, int64_t{b.y} - a.y, int64_t{d.x} - c.x, int64_t{d.y} - c.y);
}

inline double toDouble(Int128 v) {
    // Values that fit in 64 bits convert without the slow 128-bit library call.
    if (v >= INT64_MIN && v <= INT64_MAX) {
        return static_cast<double>(static_cast<int64_t>(v));
    }
    return static_cast<double>(v);
}

/// base + delta with the saturation of `RoundToInt` (above INT32_MAX gives
/// 2147483646, below INT32_MIN gives −2147483647) instead of overflow.
inline int32_t addSaturated(int32_t base, int32_t delta) {
    const int64_t s = int64_t{base} + delta;
    if (s > INT32_MAX) {
        return 2147483646;
    }
    if (s < INT32_MIN) {
        return -2147483647;
    }
    return static_cast<int32_t>(s);
}

/// Whether two rectangles share at least one point by the windowing rule (right and
/// bottom exclusive; empty rectangles share nothing).
inline bool rectsIntersect(const CRect& a, const CRect& b) {
    return std::max(a.left, b.left) < std::min(a.right, b.right) &&
           std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}

}  // namespace vantorel::geometry_detail
