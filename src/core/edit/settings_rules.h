#pragma once
// The rules of the settings and device parameter dialogs that do not need a widget:
// the heads shown and taken, compensation lengths between millimetres and plot
// units, and the paper offsets applied to the plot in the view. User interface thread.

#include <array>

#include "plot/plot_data.h"

namespace vantorel {

/// Heads in use as a parameter block holds them.
struct HeadSelection {
    int first = 0;  ///< F, 0-based
    int count = 0;  ///< N

    bool operator==(const HeadSelection&) const = default;
};

/// The head checks a dialog shows: heads 1..N when F is 0, none otherwise. Only the
/// first `boxes` checks exist (4 on the inkjet plotter, 2 on the cutters).
std::array<bool, 4> HeadChecksFor(HeadSelection heads, int boxes);

/// The inkjet plotter dialog's OK: the highest checked head h gives F = 0, N = h;
/// with no head checked the block keeps `current`.
HeadSelection InkjetHeadsFromChecks(const std::array<bool, 4>& checks, HeadSelection current);

/// The cutter and 3-in-1 dialogs' OK: head 2 checked gives F = 0, N = 2, else head 1
/// gives F = 0, N = 1, else the block keeps `current`.
HeadSelection CutterHeadsFromChecks(bool head1, bool head2, HeadSelection current);

/// A compensation length typed in millimetres, stored in plot units: trunc(40 × mm).
int CompensationUnits(double millimetres);
/// A stored compensation length as the dialog shows it: units / 40 (mm).
double CompensationMillimetres(int units);

/// Moves the plot from the old paper offsets to the new ones (mm): first back by the
/// old ones when they are not both 0, then by the new ones; pen 0 (the paper frame)
/// stays where it is.
void MovePlotForPaperOffsets(CPlotData& plot, int oldX, int oldY, int newX, int newY);

}  // namespace vantorel
