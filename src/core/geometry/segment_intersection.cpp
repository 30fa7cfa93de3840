/*
 * Classifies how two integer segments meet. It handles single-point segments first, then identical
 * segments. It then computes the line intersection from exact 128-bit cross products, rounds it,
 * and tests it against both segment boxes widened by one unit. Parallel lines that coincide are
 * ordered along x, or along y when all four points share one x, and their ends are compared.
 * `point` is written only for the codes that carry one.
 */
#include "geometry/segment_intersection.h"

#include <algorithm>
#include <utility>

#include "geometry/detail.h"
#include "geometry/line_ops.h"
#include "geometry/point_helpers.h"

namespace vantorel {

using geometry_detail::Int128;
using geometry_detail::toDouble;

namespace {

// The one-unit widening absorbs the rounding of the intersection; doing it in 64 bits keeps min −
// 1 and max + 1 from overflowing at the int32 limits, e.g. v = 11 against ends 3 and 10 passes.
bool inRangeWidened(int32_t v, int32_t e0, int32_t e1) {
    return int64_t{v} >= int64_t{std::min(e0, e1)} - 1 && int64_t{v} <= int64_t{std::max(e0, e1)} + 1;
}

bool inBoxWidened(const CPoint& p, const CPoint& e0, const CPoint& e1) {
    return inRangeWidened(p.x, e0.x, e1.x) && inRangeWidened(p.y, e0.y, e1.y);
}

SegmentIntersection pointOnSegment(const CPoint& p, const CPoint& s0, const CPoint& s1, CPoint& point) {
    // A point nearer than 1.5 to the other segment's line counts as on the line; the widened box
    // then decides between on the segment and only on its extension.
    if (DistancePointToLine(p, s0, s1) >= 1.5) {
        return SegmentIntersection::None;
    }
    point = p;
    return inBoxWidened(p, s0, s1) ? SegmentIntersection::Cross : SegmentIntersection::LinesCross;
}

}  // namespace

SegmentIntersection ClassifySegmentIntersection(const CPoint& a0, const CPoint& a1, const CPoint& b0,
                                                const CPoint& b1, CPoint& point) {
    const bool aDegenerate = a0 == a1;
    const bool bDegenerate = b0 == b1;
    if (aDegenerate && bDegenerate) {
        if (a0 == b0) {
            point = a0;
            return SegmentIntersection::Cross;
        }
        return SegmentIntersection::None;
    }
    if (aDegenerate) {
        return pointOnSegment(a0, b0, b1, point);
    }
    if (bDegenerate) {
        return pointOnSegment(b0, a0, a1, point);
    }
    // Identical segments have r = 0 and would reach the collinear branch; catching them here gives
    // SharedEnd with point a0.
    if ((a0 == b0 && a1 == b1) || (a0 == b1 && a1 == b0)) {
        point = a0;
        return SegmentIntersection::SharedEnd;
    }

    const Int128 dxa = int64_t{a1.x} - a0.x;
    const Int128 dya = int64_t{a1.y} - a0.y;
    const Int128 dxb = int64_t{b1.x} - b0.x;
    const Int128 dyb = int64_t{b1.y} - b0.y;
    // Each line is the set of p with p.x·dy − p.y·dx = n, so na and nb are that constant for a and
    // b.
    const Int128 na = a0.x * dya - a0.y * dxa;
    const Int128 nb = b0.x * dyb - b0.y * dxb;
    // r is the cross product of the directions and is zero only for parallel lines; xNum / r and
    // (dya·nb − dyb·na) / r solve both line equations (Cramer's rule), e.g. (0,0)→(4,4) with
    // (0,4)→(4,0): r = −32, xNum = −64, giving (2,2).
    const Int128 r = dxa * dyb - dya * dxb;
    const Int128 xNum = dxa * nb - dxb * na;
    if (r != 0) {
        const double det = toDouble(r);
        const CPoint x{RoundToInt(toDouble(xNum) / det), RoundToInt(toDouble(dya * nb - dyb * na) / det)};
        point = x;
        return inBoxWidened(x, a0, a1) && inBoxWidened(x, b0, b1) ? SegmentIntersection::Cross
                                                                  : SegmentIntersection::LinesCross;
    }

    // Parallel.
    if (xNum != 0) {
        // With parallel directions, a nonzero xNum means the lines are distinct.
        return SegmentIntersection::None;
    }
    const bool aOutside = !inRangeWidened(a0.x, b0.x, b1.x) && !inRangeWidened(a1.x, b0.x, b1.x);
    const bool bOutside = !inRangeWidened(b0.x, a0.x, a1.x) && !inRangeWidened(b1.x, a0.x, a1.x);
    if (aOutside && bOutside) {
        return SegmentIntersection::None;
    }
    // Ends are ordered by x unless all four points share one x, where x cannot tell them apart.
    const bool byY = a0.x == a1.x && a0.x == b0.x && a0.x == b1.x;
    auto key = [byY](const CPoint& p) { return byY ? p.y : p.x; };
    auto lowHigh = [&key](const CPoint& e0, const CPoint& e1) {
        return key(e1) < key(e0) ? std::pair{e1, e0} : std::pair{e0, e1};
    };
    const auto [la, ha] = lowHigh(a0, a1);
    const auto [lb, hb] = lowHigh(b0, b1);
    // The top of one segment is the bottom of the other, e.g. a over 0..5 and b over 5..9 meet at
    // 5.
    if (ha == lb) {
        point = ha;
        return SegmentIntersection::EndToEnd;
    }
    if (hb == la) {
        point = hb;
        return SegmentIntersection::EndToEnd;
    }
    // With no shared end, overlap needs an end strictly inside the other's key range, e.g. a 0..5,
    // b 3..9: 3 lies in (0,5).
    if (la != lb && ha != hb) {
        const int32_t kla = key(la), kha = key(ha), klb = key(lb), khb = key(hb);
        const bool overlap = (kla < klb && klb < kha) || (kla < khb && khb < kha) ||
                             (klb < kla && kla < khb) || (klb < kha && kha < khb);
        return overlap ? SegmentIntersection::Overlap : SegmentIntersection::None;
    }
    // With a common top end the point is the higher bottom end, e.g. a 0..10, b 4..10 gives 4; the
    // same logic applies mirrored for a common bottom end.
    if (ha == hb) {
        point = key(la) > key(lb) ? la : lb;
    } else {
        point = key(ha) < key(hb) ? ha : hb;
    }
    return SegmentIntersection::SharedEnd;
}

}  // namespace vantorel
