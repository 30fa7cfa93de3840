#pragma once
// Label geometry of the HPGL reader: text direction (DI) and label reference points (LO).

#include <cstddef>
#include <cstdint>
#include <optional>

#include "geometry/point.h"

namespace vantorel {

/// The value of pi that the label geometry and the stroke fonts share.
inline constexpr double kLabelPi = 3.14159265359;

/// Truncates toward zero into the int32 range (saturating; NaN gives 0).
int32_t TruncToInt(double v);

/// Direction of DI run,rise in whole degrees (halves away from zero): 90 for a pure
/// positive rise, -90 for a negative one, 0 or 180 for a pure run, else atan2.
/// Empty for run = rise = 0, which gives no direction.
std::optional<double> LabelDirectionDegrees(double run, double rise);

/// Label size, origin and direction as the reader holds them.
struct LabelLayout {
    int origin = 1;           ///< LO 1..19 (others act as 3)
    double charHeight = 150;  ///< H, plot units
    double charWidth = 114;   ///< W, plot units
    double angleDeg = 0;      ///< DI direction, degrees
};

/// The upper left corner of the first character cell of a `byteCount`-byte label
/// written from `pen` (plot units). Each step truncates toward zero, x before y.
CPoint LabelReferencePoint(CPoint pen, const LabelLayout& layout, std::size_t byteCount);

}  // namespace vantorel
