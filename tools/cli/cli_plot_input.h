#pragma once
// The plot that the output subcommands work on: the file opened as the program opens
// it, and the pieces that adding it to the queue would take on a sheet machine.

#include <optional>
#include <string>

#include "cli_environment.h"
#include "plot/plot_data.h"

namespace vantorel::cli {

/// Opens `file` as the program does with `params` (paper offset, paper frame of the
/// flat-bed machine types, labels drawn when g_bPen is set). Reports a failure on
/// stderr through `prompt` and returns nothing.
std::optional<CPlotData> OpenPlotFile(const std::string& file, const CliEnvironment& env,
                                      const ParameterSet& params, StderrPrompt& prompt);

/// True for the machine types whose plot starts with the sheet (1, 2, 5 and 8).
bool IsSheetMachine(int machineType);

/// The plot a queue entry gets on a sheet machine: every element after the first whose
/// bounding rectangle lies inside the first element's rectangle, in order. Empty when
/// nothing lies on the sheet (then nothing would be queued).
CPlotData PiecesOnSheet(const CPlotData& plot);

}  // namespace vantorel::cli
