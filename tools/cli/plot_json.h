#pragma once
// A plot as JSON, the form `vantorel-cli dump` prints.

#include <nlohmann/json.hpp>
#include <ostream>

#include "plot/plot_data.h"

namespace vantorel::cli {

/// One element: kind, pen, line type block, selection, serial, compensation side and
/// points; circles add "arc", images add "image". Keys in that order.
nlohmann::ordered_json ElementJson(const CMNPolyline& e);

/// {"unitsPerMM":…,"rect":[l,t,r,b],"elements":[…]} on one line. Elements are
/// converted one at a time, so a large plot never exists twice in memory.
void WritePlotJson(std::ostream& out, const CPlotData& plot);

/// {"elements":N,"points":M,"rect":[l,t,r,b]}.
nlohmann::ordered_json PlotSummaryJson(const CPlotData& plot);

}  // namespace vantorel::cli
