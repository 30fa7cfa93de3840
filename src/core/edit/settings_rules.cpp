/*
 * Implements the dialog rules that need no widget: mapping a HeadSelection to check boxes and
 * back, converting compensation lengths with kUnitsPerMM, and moving the plot when the paper
 * offsets change.
 */
#include "edit/settings_rules.h"

#include <algorithm>
#include <cmath>

namespace vantorel {

std::array<bool, 4> HeadChecksFor(HeadSelection heads, int boxes) {
    std::array<bool, 4> checks{};
    // A non-zero first head leaves every box unchecked; otherwise count is capped by both boxes
    // and 4, so count 3 on a 2-box cutter checks two.
    if (heads.first != 0) {
        return checks;
    }
    const int shown = std::min({heads.count, boxes, 4});
    for (int i = 0; i < shown; ++i) {
        checks[static_cast<std::size_t>(i)] = true;
    }
    return checks;
}

HeadSelection InkjetHeadsFromChecks(const std::array<bool, 4>& checks, HeadSelection current) {
    // Scanning from head 4 down lets the highest checked head set the count; gaps below it are
    // ignored, so checks {1, 0, 1, 0} give count 3.
    for (int h = 4; h >= 1; --h) {
        if (checks[static_cast<std::size_t>(h - 1)]) {
            return HeadSelection{0, h};
        }
    }
    return current;
}

HeadSelection CutterHeadsFromChecks(bool head1, bool head2, HeadSelection current) {
    if (head2) {
        return HeadSelection{0, 2};
    }
    if (head1) {
        return HeadSelection{0, 1};
    }
    return current;
}

int CompensationUnits(double millimetres) {
    // Truncation is toward zero: a product of −1.2 becomes −1, not −2.
    return static_cast<int>(std::trunc(millimetres * kUnitsPerMM));
}

double CompensationMillimetres(int units) {
    return static_cast<double>(units) / kUnitsPerMM;
}

void MovePlotForPaperOffsets(CPlotData& plot, int oldX, int oldY, int newX, int newY) {
    if (oldX != 0 || oldY != 0) {
        MovePlot(plot, -oldX * kUnitsPerMM, -oldY * kUnitsPerMM);
    }
    MovePlot(plot, newX * kUnitsPerMM, newY * kUnitsPerMM);
}

}  // namespace vantorel
