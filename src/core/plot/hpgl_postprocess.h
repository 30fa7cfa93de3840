#pragma once
// The clean-up after reading an HPGL file: joining touching paths, removing repeats.

#include "plot/plot_data.h"

namespace vantorel {

/// Joins each path to the next one in the list when both have points, share the pen
/// number and the first point of the second equals the last point of the first;
/// repeated consecutive points of a joined path are removed. The joined path keeps
/// the kind and line type of the first. Chains of any length join in one linear
/// pass. Elements without points (circles, pictures) never join and break chains.
void JoinTouchingPaths(CPlotData& plot);

/// Removes repeated consecutive points from every cutting path (pen other than 0 and 1).
void CleanPaths(CPlotData& plot);

}  // namespace vantorel
