#include "geometry/self_intersections.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

#include "geometry/detail.h"
#include "geometry/line_ops.h"
#include "geometry/point_helpers.h"
#include "geometry/point_metrics.h"

// How the search stays exact while avoiding all pairs:
//
// A pair counts as a crossing only when the rounded intersection X lies on both
// segments: at an end, or with its dominant-axis coordinate inside the segment's
// range. X is computed along the first segment's line from exact integer cross
// products, so it is within rounding of both lines, and such an X lies within 1 unit
// of both segments' boxes. Pairs whose boxes, widened by a margin of 2, do not meet
// can therefore never be the answer; a uniform grid of segment boxes yields the
// others. For a segment the candidates are tried from the last position backwards,
// which is the order of the pair-by-pair search.
//
// After the loop between segments i and j − 1 is cut out, segments before i are
// unchanged and had no crossing partner among the unchanged segments; only the two
// new segments next to X can give them one. So the next search starts at the earliest
// segment that crosses one of the two new segments, or else at i. Positions are kept
// as increasing keys on a linked list of vertices, so nothing is renumbered.

namespace vantorel {

using geometry_detail::exactCross;
using geometry_detail::Int128;
using geometry_detail::toDouble;

namespace {

constexpr int32_t kNone = -1;
constexpr int64_t kMargin = 2;

Int128 cross(const CPoint& a, const CPoint& b) {
    return static_cast<Int128>(a.x) * b.y - static_cast<Int128>(a.y) * b.x;
}

struct Segment {
    int32_t start;  // start vertex
    int64_t minX, minY, maxX, maxY;
    bool alive;
};

class LoopRemover {
public:
    LoopRemover(const PointList& points, bool closed) : m_closed(closed) { load(points); }

    // Runs the removal to the end and returns the remaining points.
    PointList run();

private:
    void load(const PointList& points);
    void buildGrid();
    int64_t cellX(int64_t x) const { return std::clamp<int64_t>((x - m_originX) / m_cell, 0, m_cols - 1); }
    int64_t cellY(int64_t y) const { return std::clamp<int64_t>((y - m_originY) / m_cell, 0, m_rows - 1); }
    int32_t addSegment(int32_t start);
    void killSegment(int32_t v);
    void relink(int32_t v);
    void unlinkAfter(int32_t v);

    template <typename Visit>
    void forCandidates(const Segment& s, Visit&& visit);

    bool crosses(int32_t u, int32_t w, CPoint& x) const;
    bool findCrossing(int32_t from, int32_t& u, int32_t& w, CPoint& x);
    int32_t cutLoop(int32_t u, int32_t w, const CPoint& x, PointList& loop);
    PointList collect() const;

    bool m_closed;
    std::vector<CPoint> m_pts;
    std::vector<int32_t> m_next, m_prev, m_segOf;
    std::vector<int64_t> m_key;
    int32_t m_head = kNone;
    int32_t m_tail = kNone;
    std::size_t m_count = 0;
    Int128 m_twiceArea = 0;  // of the list taken as a closed ring

    std::vector<Segment> m_segments;
    std::vector<uint32_t> m_stamp;
    uint32_t m_visit = 0;
    int64_t m_originX = 0, m_originY = 0, m_cell = 1, m_cols = 1, m_rows = 1;
    std::vector<int32_t> m_cellHead;
    struct Entry {
        int32_t segment;
        int32_t next;
    };
    std::vector<Entry> m_entries;
    std::vector<std::pair<int64_t, int32_t>> m_candidates;
};

void LoopRemover::load(const PointList& points) {
    const auto n = static_cast<int32_t>(points.size());
    m_pts = points;
    m_next.resize(n);
    m_prev.resize(n);
    m_key.resize(n);
    m_segOf.assign(n, kNone);
    for (int32_t i = 0; i < n; ++i) {
        m_next[i] = i + 1 < n ? i + 1 : kNone;
        m_prev[i] = i - 1;
        m_key[i] = i;
    }
    m_head = 0;
    m_tail = n - 1;
    m_count = points.size();
    m_twiceArea = 0;
    if (m_closed) {
        for (int32_t i = 0; i < n; ++i) {
            m_twiceArea += cross(m_pts[i], m_pts[(i + 1) % n]);
        }
    }
    m_segments.clear();
    m_stamp.clear();
    m_entries.clear();
    buildGrid();
    for (int32_t i = 0; i + 1 < n; ++i) {
        m_segOf[i] = addSegment(i);
    }
}

void LoopRemover::buildGrid() {
    int64_t minX = std::numeric_limits<int64_t>::max(), minY = minX;
    int64_t maxX = std::numeric_limits<int64_t>::min(), maxY = maxX;
    double extent = 0.0;
    for (std::size_t i = 0; i < m_pts.size(); ++i) {
        const CPoint& p = m_pts[i];
        minX = std::min<int64_t>(minX, p.x);
        minY = std::min<int64_t>(minY, p.y);
        maxX = std::max<int64_t>(maxX, p.x);
        maxY = std::max<int64_t>(maxY, p.y);
        if (i > 0) {
            const CPoint& q = m_pts[i - 1];
            extent +=
                static_cast<double>(std::max(std::llabs(int64_t{p.x} - q.x), std::llabs(int64_t{p.y} - q.y)));
        }
    }
    const double segments = static_cast<double>(std::max<std::size_t>(m_pts.size() - 1, 1));
    // Cells about the size of an average segment, but never many more cells than
    // segments.
    double cell = std::max(extent / segments + 2.0 * kMargin, 1.0);
    const double width = static_cast<double>(maxX - minX) + 1.0;
    const double height = static_cast<double>(maxY - minY) + 1.0;
    const double maxCells = 2.0 * segments + 16.0;
    while ((std::floor(width / cell) + 1.0) * (std::floor(height / cell) + 1.0) > maxCells) {
        cell *= 1.5;
    }
    m_cell = static_cast<int64_t>(std::ceil(cell));
    m_originX = minX;
    m_originY = minY;
    m_cols = (maxX - minX) / m_cell + 1;
    m_rows = (maxY - minY) / m_cell + 1;
    m_cellHead.assign(static_cast<std::size_t>(m_cols * m_rows), kNone);
}

int32_t LoopRemover::addSegment(int32_t start) {
    const CPoint& a = m_pts[start];
    const CPoint& b = m_pts[m_next[start]];
    Segment s{start,
              std::min<int64_t>(a.x, b.x),
              std::min<int64_t>(a.y, b.y),
              std::max<int64_t>(a.x, b.x),
              std::max<int64_t>(a.y, b.y),
              true};
    const auto id = static_cast<int32_t>(m_segments.size());
    m_segments.push_back(s);
    m_stamp.push_back(m_visit);
    for (int64_t cy = cellY(s.minY); cy <= cellY(s.maxY); ++cy) {
        for (int64_t cx = cellX(s.minX); cx <= cellX(s.maxX); ++cx) {
            int32_t& head = m_cellHead[static_cast<std::size_t>(cy * m_cols + cx)];
            m_entries.push_back({id, head});
            head = static_cast<int32_t>(m_entries.size() - 1);
        }
    }
    return id;
}

void LoopRemover::killSegment(int32_t v) {
    if (m_segOf[v] != kNone) {
        m_segments[m_segOf[v]].alive = false;
        m_segOf[v] = kNone;
    }
}

// Gives v a fresh segment to its current next vertex (or none at the tail).
void LoopRemover::relink(int32_t v) {
    killSegment(v);
    if (m_next[v] != kNone) {
        m_segOf[v] = addSegment(v);
    }
}

// Removes the vertex after v from the list.
void LoopRemover::unlinkAfter(int32_t v) {
    const int32_t gone = m_next[v];
    killSegment(gone);
    m_next[v] = m_next[gone];
    if (m_next[gone] != kNone) {
        m_prev[m_next[gone]] = v;
    } else {
        m_tail = v;
    }
    --m_count;
}

// Calls visit(segment id) once for every live segment whose box, widened by the
// margin, meets the box of s.
template <typename Visit>
void LoopRemover::forCandidates(const Segment& s, Visit&& visit) {
    ++m_visit;
    const int64_t x0 = s.minX - kMargin, x1 = s.maxX + kMargin;
    const int64_t y0 = s.minY - kMargin, y1 = s.maxY + kMargin;
    for (int64_t cy = cellY(y0); cy <= cellY(y1); ++cy) {
        for (int64_t cx = cellX(x0); cx <= cellX(x1); ++cx) {
            for (int32_t e = m_cellHead[static_cast<std::size_t>(cy * m_cols + cx)]; e != kNone;
                 e = m_entries[e].next) {
                const int32_t id = m_entries[e].segment;
                if (m_stamp[id] == m_visit) {
                    continue;
                }
                m_stamp[id] = m_visit;
                const Segment& t = m_segments[id];
                if (!t.alive || t.maxX < x0 || t.minX > x1 || t.maxY < y0 || t.minY > y1) {
                    continue;
                }
                visit(id);
            }
        }
    }
}

// Whether the segment starting at u and the later, non-adjacent segment starting at w
// cross; x gets the crossing.
bool LoopRemover::crosses(int32_t u, int32_t w, CPoint& x) const {
    const CPoint& a0 = m_pts[u];
    const CPoint& a1 = m_pts[m_next[u]];
    const CPoint& b0 = m_pts[w];
    const CPoint& b1 = m_pts[m_next[w]];
    if (IsCollinear(a0, a1, b0, b1)) {
        return false;
    }
    x = LineIntersection(a0, a1, b0, b1);
    if (u == m_head && m_next[w] == m_tail && x == a0 && x == b1) {
        return false;
    }
    auto onSegment = [&x](const CPoint& e0, const CPoint& e1) {
        if (x == e0 || x == e1) {
            return true;
        }
        const double t = SegmentParameter(x, e0, e1);
        return t >= 0.0 && t <= 1.0;
    };
    return onSegment(a0, a1) && onSegment(b0, b1);
}

// The first crossing pair in search order with the first segment at or after `from`.
bool LoopRemover::findCrossing(int32_t from, int32_t& u, int32_t& w, CPoint& x) {
    for (int32_t v = from; v != kNone && m_next[v] != kNone; v = m_next[v]) {
        m_candidates.clear();
        const int64_t key = m_key[v];
        const int32_t adjacent = m_next[v];
        forCandidates(m_segments[m_segOf[v]], [&](int32_t id) {
            const int32_t s = m_segments[id].start;
            if (m_key[s] > key && s != adjacent) {
                m_candidates.emplace_back(m_key[s], s);
            }
        });
        std::sort(m_candidates.begin(), m_candidates.end(), std::greater<>());
        for (const auto& [k, s] : m_candidates) {
            if (crosses(v, s, x)) {
                u = v;
                w = s;
                return true;
            }
        }
    }
    return false;
}

// Cuts out the loop between the segment at u and the segment at w (which ends at
// V_j). Returns where the next search starts, or kNone when the kept part is the
// loop itself, which is then handed back in `loop` to be searched from scratch.
int32_t LoopRemover::cutLoop(int32_t u, int32_t w, const CPoint& x, PointList& loop) {
    const int32_t first = m_next[u];  // V_(i+1)
    const int32_t vj = m_next[w];
    if (m_closed) {
        Int128 inner = 0;
        for (int32_t v = first; v != w; v = m_next[v]) {
            inner += cross(m_pts[v], m_pts[m_next[v]]);
        }
        const Int128 loopArea = cross(x, m_pts[first]) + inner + cross(m_pts[w], x);
        const Int128 restArea = m_twiceArea - cross(m_pts[u], m_pts[first]) - inner -
                                cross(m_pts[w], m_pts[vj]) + cross(m_pts[u], x) + cross(x, m_pts[vj]);
        if (std::fabs(toDouble(restArea) / 2.0) < std::fabs(toDouble(loopArea) / 2.0)) {
            loop.clear();
            loop.push_back(x);
            for (int32_t v = first; v != vj; v = m_next[v]) {
                loop.push_back(m_pts[v]);
            }
            loop.push_back(x);
            return kNone;
        }
        m_twiceArea = restArea;
    }

    // The rest: V_0..V_i, X, V_j..V_(n−1). X takes the position key of V_(i+1).
    killSegment(u);
    for (int32_t v = first; v != vj;) {
        const int32_t after = m_next[v];
        killSegment(v);
        --m_count;
        v = after;
    }
    const auto xv = static_cast<int32_t>(m_pts.size());
    m_pts.push_back(x);
    m_key.push_back(m_key[first]);
    m_segOf.push_back(kNone);
    m_prev.push_back(u);
    m_next.push_back(vj);
    m_next[u] = xv;
    m_prev[vj] = xv;
    ++m_count;

    // Repeated points can only appear next to X.
    bool xAlive = true;
    while (m_next[u] != kNone && m_pts[m_next[u]] == m_pts[u]) {
        xAlive = xAlive && m_next[u] != xv;
        unlinkAfter(u);
    }
    if (xAlive) {
        while (m_next[xv] != kNone && m_pts[m_next[xv]] == m_pts[xv]) {
            unlinkAfter(xv);
        }
    }
    relink(u);
    if (xAlive) {
        relink(xv);
    }

    // Earlier segments had no crossing partner; only the new segments can give them one.
    int32_t start = u;
    auto recheck = [&](int32_t n) {
        if (m_segOf[n] == kNone) {
            return;
        }
        forCandidates(m_segments[m_segOf[n]], [&](int32_t id) {
            const int32_t s = m_segments[id].start;
            CPoint unused;
            if (m_key[s] < m_key[start] && m_next[s] != n && crosses(s, n, unused)) {
                start = s;
            }
        });
    };
    recheck(u);
    if (xAlive) {
        recheck(xv);
    }
    return start;
}

PointList LoopRemover::collect() const {
    PointList out;
    out.reserve(m_count);
    for (int32_t v = m_head; v != kNone; v = m_next[v]) {
        out.push_back(m_pts[v]);
    }
    return out;
}

PointList LoopRemover::run() {
    int32_t from = m_head;
    PointList loop;
    while (m_count > 3) {
        int32_t u = kNone;
        int32_t w = kNone;
        CPoint x;
        if (!findCrossing(from, u, w, x)) {
            break;
        }
        from = cutLoop(u, w, x, loop);
        if (from == kNone) {
            RemoveDuplicatePoints(loop);
            if (loop.size() <= 3) {
                return loop;
            }
            load(loop);
            from = m_head;
        }
    }
    return collect();
}

}  // namespace

void RemoveSelfIntersections(PointList& points, bool closed) {
    RemoveDuplicatePoints(points);
    if (points.size() <= 3) {
        return;
    }
    LoopRemover remover(points, closed);
    points = remover.run();
}

}  // namespace vantorel
