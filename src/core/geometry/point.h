#pragma once
// Integer points and rectangles in plot units (40 per millimetre).

#include <cstdint>
#include <vector>

namespace vantorel {

/// A point in plot units. Compared coordinate by coordinate.
struct CPoint {
    int32_t x = 0;
    int32_t y = 0;

    friend bool operator==(const CPoint&, const CPoint&) = default;
};

/// A rectangle in plot units; right and bottom are exclusive where a Part says so.
/// "Empty" follows the windowing rule: right <= left or bottom <= top.
struct CRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    bool isEmpty() const { return right <= left || bottom <= top; }
    int64_t width() const { return int64_t{right} - left; }
    int64_t height() const { return int64_t{bottom} - top; }
    friend bool operator==(const CRect&, const CRect&) = default;
};

/// Union by the windowing rule: an empty rectangle contributes nothing; the union
/// of two non-empty rectangles is the smallest rectangle holding both.
CRect unionRect(const CRect& a, const CRect& b);

/// The point list of a path. A vector: positions are indices, iteration runs both
/// ways, and in-place edits (insert, erase, reverse) are cheap for the sizes we see.
using PointList = std::vector<CPoint>;

}  // namespace vantorel
