/*
 * Geometry for HPGL labels: a saturating truncation to int32, the label direction from a run and
 * rise, and the reference point of a label. The reference point is moved from the pen position
 * according to the label origin code, the text length and the character size.
 */
#include "plot/hpgl_label.h"

#include <cmath>
#include <limits>

#include "geometry/point_helpers.h"

namespace vantorel {

int32_t TruncToInt(double v) {
    if (std::isnan(v)) {
        return 0;
    }
    // 2147483647.0 is exact as a double, so anything at or above it saturates, and every value
    // that reaches the cast fits.
    if (v >= 2147483647.0) {
        return std::numeric_limits<int32_t>::max();
    }
    if (v <= -2147483648.0) {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(v);
}

std::optional<double> LabelDirectionDegrees(double run, double rise) {
    double angle;
    if (run == 0.0 && rise == 0.0) {
        return std::nullopt;
    }
    if (run == 0.0) {
        angle = rise > 0.0 ? 90.0 : -90.0;
    } else if (rise == 0.0) {
        angle = run > 0.0 ? 0.0 : 180.0;
    } else {
        // atan2 places each quadrant. Example: run −1 and rise −1 give −135.
        angle = std::atan2(rise, run) * 180.0 / kLabelPi;
    }
    if (std::isnan(angle)) {
        return std::nullopt;  // infinite run and rise
    }
    // Rounded to whole degrees. Example: run 2 and rise 1 give 26.57, which is stored as 27.
    return static_cast<double>(RoundToInt(angle));
}

CPoint LabelReferencePoint(CPoint pen, const LabelLayout& layout, std::size_t byteCount) {
    const double d = layout.angleDeg * kLabelPi / 180.0;
    const double c = std::cos(d);
    const double s = std::sin(d);
    const double h = layout.charHeight;
    const double w = layout.charWidth;
    const double textWidth = static_cast<double>(byteCount) * w;
    double x = pen.x;
    double y = pen.y;
    // a along v = (-sin, cos), across the writing direction
    auto across = [&](double a) {
        x = std::trunc(x - a * s);
        y = std::trunc(y + a * c);
    };
    // b along u = (cos, sin), the writing direction
    auto along = [&](double b) {
        x = std::trunc(x + b * c);
        y = std::trunc(y + b * s);
    };
    // (p, q) rotated by the direction
    auto rotated = [&](double p, double q) {
        x = std::trunc(x + p * c - q * s);
        y = std::trunc(y + p * s + q * c);
    };
    // Each case moves from the pen position, across by the cell height (full, half or 1.25 times)
    // and along by the full or half text width, in the order written, with each step truncated.
    // Example: origin 4 at angle 0, height 150, width 114 and 3 bytes from (1000, 1000). Across
    // gives (1000, 1150), and along −171 gives (829, 1150).
    switch (layout.origin) {
        case 1:
            across(h);
            break;
        case 2:
            across(h / 2);
            break;
        case 4:
            across(h);
            along(-textWidth / 2);
            break;
        case 5:
            across(h / 2);
            along(-textWidth / 2);
            break;
        case 6:
            along(-textWidth / 2);
            break;
        case 7:
            across(h);
            along(-textWidth);
            break;
        case 8:
            across(h / 2);
            along(-textWidth);
            break;
        case 9:
            along(-textWidth);
            break;
        case 11:
            // Origins 11 to 13 and 17 to 19 also take a quarter-cell offset in both directions,
            // rotated with the text, before the other moves.
            rotated(w / 4, h / 4);
            across(h);
            break;
        case 12:
            along(w / 4);
            across(h / 2);
            break;
        case 13:
            rotated(w / 4, -h / 4);
            break;
        case 14:
            across(1.25 * h);
            along(-textWidth / 2);
            break;
        case 15:
            across(h / 2);
            along(-textWidth / 2);
            break;
        case 16:
            across(-h / 4);
            along(-textWidth / 2);
            break;
        case 17:
            rotated(-w / 4, h / 4);
            across(h);
            along(-textWidth);
            break;
        case 18:
            along(-w / 4);
            across(h / 2);
            along(-textWidth);
            break;
        case 19:
            rotated(-w / 4, -h / 4);
            along(-textWidth);
            break;
        default:
            break;  // 3, 10 and anything else: the pen position itself
    }
    return {TruncToInt(x), TruncToInt(y)};
}

}  // namespace vantorel
