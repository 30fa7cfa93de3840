/*
 * Small integer-geometry helpers shared by the other geometry files: the union of two rectangles,
 * rounding of doubles to 32-bit coordinates with saturation, removal of consecutive repeats and
 * the half-open bounding rectangle of a point list.
 */
#include "geometry/point_helpers.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vantorel {

// An empty operand is ignored, so the union of (0,0,0,0) and (2,3,5,7) is (2,3,5,7) rather than a
// rectangle stretched to the origin.
CRect unionRect(const CRect& a, const CRect& b) {
    if (a.isEmpty()) {
        return b.isEmpty() ? CRect{} : b;
    }
    if (b.isEmpty()) {
        return a;
    }
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

int32_t RoundToInt(double v) {
    // Moving 0.5 away from zero and then truncating in the cast rounds halves outward: 2.5 becomes
    // 3.0 and then 3, and -2.5 becomes -3.0 and then -3.
    const double r = v >= 0.0 ? v + 0.5 : v - 0.5;
    if (r > 2147483647.0) {
        return 2147483646;
    }
    if (r < -2147483648.0) {
        return -2147483647;
    }
    // NaN fails both range comparisons and so reaches this point; casting it to int32_t would be
    // undefined.
    if (std::isnan(r)) {
        return 0;  // no defined result; never produce undefined behaviour
    }
    return static_cast<int32_t>(r);
}

void RemoveDuplicatePoints(PointList& points) {
    // std::unique drops only points equal to their immediate neighbour, so equal points that are
    // not adjacent all stay.
    points.erase(std::unique(points.begin(), points.end()), points.end());
}

CRect PolylineBoundingRect(const PointList& points) {
    if (points.empty()) {
        return {};
    }
    // The 64-bit accumulators let the +1 below be formed without overflow.
    int64_t minX = std::numeric_limits<int32_t>::max(), minY = minX;
    int64_t maxX = std::numeric_limits<int32_t>::min(), maxY = maxX;
    for (const CPoint& p : points) {
        minX = std::min<int64_t>(minX, p.x);
        minY = std::min<int64_t>(minY, p.y);
        maxX = std::max<int64_t>(maxX, p.x);
        maxY = std::max<int64_t>(maxY, p.y);
    }
    // max + 1 of INT32_MAX wraps in the original; saturate instead.
    auto plusOne = [](int64_t v) {
        return static_cast<int32_t>(std::min<int64_t>(v + 1, std::numeric_limits<int32_t>::max()));
    };
    return {static_cast<int32_t>(minX), static_cast<int32_t>(minY), plusOne(maxX), plusOne(maxY)};
}

}  // namespace vantorel
