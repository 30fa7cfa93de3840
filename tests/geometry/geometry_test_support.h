#pragma once
// Printing of points for test messages, row names of test tables and seeded
// generators of polylines shared by the geometry tests.

#include <algorithm>
#include <cctype>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <ostream>
#include <random>
#include <string>

#include "geometry/point.h"

namespace vantorel {

inline std::ostream& operator<<(std::ostream& os, const CPoint& p) {
    return os << "(" << p.x << ", " << p.y << ")";
}

inline std::ostream& operator<<(std::ostream& os, const CRect& r) {
    return os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

namespace {

/// Failure messages show a table row by its name. (In the unnamed namespace of the
/// test file, where the row types live, so that argument lookup finds it.)
template <typename Row>
requires requires(const Row& row) {
    { row.name } -> std::convertible_to<const char*>;
}
std::ostream& operator<<(std::ostream& os, const Row& row) {
    return os << row.name;
}

}  // namespace

namespace test {

/// Test-row name for TEST_P tables whose parameters carry a `name`: the readable
/// name with every character that gtest does not accept replaced by '_'.
inline constexpr auto rowName = [](const auto& info) {
    std::string name = info.param.name;
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) {
            c = '_';
        }
    }
    return name;
};

/// A random walk of `count` points with steps in [−step, step] on both axes, kept
/// inside [0, span]. Small spans make repeated, collinear and crossing segments common.
inline PointList randomWalk(std::mt19937& rng, int count, int32_t span, int32_t step) {
    std::uniform_int_distribution<int32_t> start(0, span);
    std::uniform_int_distribution<int32_t> delta(-step, step);
    PointList points;
    CPoint p{start(rng), start(rng)};
    for (int i = 0; i < count; ++i) {
        points.push_back(p);
        p.x = std::clamp(p.x + delta(rng), 0, span);
        p.y = std::clamp(p.y + delta(rng), 0, span);
    }
    return points;
}

/// A closed, garment-like contour: a wobbly ellipse of `count` distinct-ish points
/// about `centre`, radii about `radius` plot units, with bumps that make concave runs.
inline PointList wobblyContour(std::mt19937& rng, int count, CPoint centre, double radius) {
    std::uniform_real_distribution<double> phase(0.0, 6.28);
    std::uniform_real_distribution<double> amount(0.05, 0.25);
    std::uniform_real_distribution<double> jitter(-0.004, 0.004);
    const double p1 = phase(rng), p2 = phase(rng);
    const double a1 = amount(rng), a2 = amount(rng) / 2.0;
    const double aspect = 0.6 + amount(rng) * 2.0;
    PointList points;
    for (int i = 0; i < count; ++i) {
        const double t = 2.0 * 3.14159265358979 * i / count;
        const double r =
            radius * (1.0 + a1 * std::sin(3.0 * t + p1) + a2 * std::cos(7.0 * t + p2) + jitter(rng));
        points.push_back({centre.x + static_cast<int32_t>(std::lround(r * std::cos(t))),
                          centre.y + static_cast<int32_t>(std::lround(aspect * r * std::sin(t)))});
    }
    points.push_back(points.front());
    return points;
}

}  // namespace test
}  // namespace vantorel
