#pragma once
// The Save command: the plot open in the editor written as HPGL into the save folder.

#include <string_view>

#include "plot/plot_data.h"

namespace vantorel {

class IUserPrompt;
struct ParameterSet;

/// How a Save ended.
enum class SaveOutcome {
    Saved,     ///< written; 4096 "Successfully saved to" and the path were reported
    Declined,  ///< the file existed and the user kept it (answer No to 4095)
    Failed,    ///< nothing written; 4090 and the path with the reason were reported
};

/// Command 32817 "Save": writes `plot` with the plot export (no page end, knife radius
/// offsets with `params.m_dRadius`) to `params.g_strSavePath` / the file name of
/// `currentFileName`. Only the last component of `currentFileName` is used, so the
/// file always lands in the save folder. An existing file is replaced only after the
/// user agreed to 4095 "File already exist,replace it or not?", and only by a
/// complete text. User interface thread (it asks questions through `prompt`).
SaveOutcome OnSave(const CPlotData& plot, std::string_view currentFileName, const ParameterSet& params,
                   IUserPrompt& prompt);

}  // namespace vantorel
