#pragma once
// Setting up the settings at program start, in the order the program depends on.

#include "settings/parameter_set.h"
#include "settings/program_paths.h"
#include "util/string_table.h"
#include "util/user_prompt.h"

namespace vantorel {

/// Application start, before any window exists: reads [LanguageType] g_nLanguage
/// from the parameter file (0 when the file is missing), selects the interface
/// language for it and returns the stored value.
int ApplyLanguageAtStart(const ProgramPaths& paths);

/// The settings steps of the main window's creation, before its panes: `LoadPara`;
/// an empty g_strAutoPath or g_strSavePath becomes the program folder's
/// "AutoDrawFolder" / "SaveFolder", created when missing (a failure is ignored; the
/// new value is not saved); then `LoadPaperType`. A file without paper type keys
/// leaves PlotterXError/PlotterYError at 0. Nothing is written to the parameter file.
void LoadSettingsAtStart(const ProgramPaths& paths, ParameterSet& params);

/// Creates the plot folder when it is not an existing directory. When that fails
/// (for example a file named "plot" is in the way), reports message 4094 through
/// `prompt` and returns false; start-up goes on either way.
bool CreatePlotFolderAtStart(const ProgramPaths& paths, IUserPrompt& prompt);

/// Everything the program does with the settings at start, in its order, for
/// programs without panes (the command-line tool): `LoadSettingsAtStart`,
/// `LoadInkBoxes`, `CreatePlotFolderAtStart`.
void StartSettings(const ProgramPaths& paths, ParameterSet& params, IUserPrompt& prompt);

}  // namespace vantorel
