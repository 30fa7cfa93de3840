#pragma once
// The steps of adding plots to the work queue that need no queue: the pieces on a
// sheet, the cut from a sample, and the plot folder's clean-up.

#include <filesystem>
#include <optional>

#include "plot/plot_data.h"

namespace vantorel {

struct PlotState;

/// True for the machine types whose plot starts with the sheet (1, 2, 5 and 8).
bool IsSheetMachineType(int machineType);

/// Sheet mode: moves every element after the first (the sheet) whose
/// `PolylineBoundingRect` lies inside the sheet's (edges may touch) out of the
/// editor's plot into a new plot, in list order, and rebuilds the editor's selection
/// list from the selected flags of what stays. Nothing, with the editor's plot
/// unchanged, when no element lies on the sheet or only circles do (their box is
/// empty, so they count as inside any sheet that holds the origin). The sheet stays
/// in the editor.
std::optional<CPlotData> TakePiecesOnSheet(PlotState& editor);

/// True when exactly one element of the editor's plot is selected and it is not a
/// drawing line (pen 1): the add command then offers to cut from that sample.
bool HasCuttingSampleSelected(const PlotState& editor);

/// The cut from a sample: the elements of pen 4 of `plot` in list order, beginning
/// with the first selected one of them when one is selected.
CPlotData CutFromSample(const CPlotData& plot);

/// Deletes every file in `folder` and in its subfolders; the folders stay. Files that
/// cannot be deleted are left. Any thread.
void EmptyPlotFolder(const std::filesystem::path& folder);

}  // namespace vantorel
