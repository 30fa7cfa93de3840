/*
 * Chooses the monitor for the projection window, fits a rectangle with the table's proportions
 * into the window, and maps plot points to pixels with y flipped so that plot y grows upward.
 */
#include "edit/projection_layout.h"

namespace vantorel {

CRect ProjectionPlacement(const std::vector<CRect>& monitors) {
    if (monitors.empty()) {
        return {};
    }
    return monitors.size() == 2 ? monitors[1] : monitors[0];
}

CRect ProjectionArea(int width, int height) {
    if (width <= 0 || height <= 0) {
        return {0, 0, 0, 0};
    }
    constexpr double kWidthPerLength = static_cast<double>(kTableWidthMM) / kTableLengthMM;
    constexpr double kLengthPerWidth = static_cast<double>(kTableLengthMM) / kTableWidthMM;
    // Compares millimetres per pixel on each axis. For 1920 × 1080, 2080/1080 ≈ 1.93 is not below
    // 2766/1920 ≈ 1.44, so the full height is used with w = 1436 and left = 242.
    if (static_cast<double>(kTableWidthMM) / height < static_cast<double>(kTableLengthMM) / width) {
        const int h = static_cast<int>(width * kWidthPerLength);
        const int top = (height - h) / 2;
        return {0, top, width, top + h};
    }
    const int w = static_cast<int>(height * kLengthPerWidth);
    const int left = (width - w) / 2;
    return {left, 0, left + w, height};
}

PointF ProjectionPoint(const CPoint& p, int width, int height, double unitsPerMM) {
    const double scaleX = static_cast<double>(width) / kTableLengthMM;
    const double scaleY = static_cast<double>(height) / kTableWidthMM;
    // Adding 0.5 and then truncating rounds to the nearest pixel for non-negative values;
    // subtracting from height flips y, and the -1 puts plot y = 0 on the last row.
    return {static_cast<double>(static_cast<long long>(scaleX * p.x / unitsPerMM + 0.5)),
            static_cast<double>(static_cast<long long>(height - scaleY * p.y / unitsPerMM + 0.5 - 1))};
}

}  // namespace vantorel
