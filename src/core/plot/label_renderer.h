#pragma once
// The seam between the HPGL reader and the stroke fonts: label text becomes pen moves.

#include <cstdint>
#include <string_view>

#include "geometry/point.h"

namespace vantorel {

/// Receives strokes as pen-up moves and pen-down lines to integer plot positions.
class IStrokeSink {
public:
    virtual ~IStrokeSink() = default;
    virtual void MoveDraw(bool penUp, int32_t x, int32_t y) = 0;
};

/// Turns label text (bytes as they stand in the file; GBK pairs for Chinese) into
/// strokes. The origin is the upper left corner of the first character cell.
class ILabelRenderer {
public:
    virtual ~ILabelRenderer() = default;
    /// `charHeight` in plot units, `directionDeg` in degrees (0 = along +x).
    virtual void DrawLabel(IStrokeSink& sink, CPoint origin, std::string_view text, double charHeight,
                           double directionDeg) const = 0;
};

}  // namespace vantorel
