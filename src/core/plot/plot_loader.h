#pragma once
// Opening a plot file: the reader by file kind, then paper offset and paper frame.

#include <filesystem>

namespace vantorel {

class CImportHPGL;
class IUserPrompt;
struct ParameterSet;
struct PlotState;
struct ProgramPaths;

/// How a load ended. Only `Loaded` leaves a plot to show; otherwise `g_CurPlot` is empty
/// and the user has been told why through the prompt.
enum class PlotLoadStatus {
    Loaded,        ///< the plot is ready (the caller fits the view and sets its loaded flag)
    OpenFailed,    ///< the file could not be opened; 4090 was reported
    NotSupported,  ///< a kind of file this build cannot read yet; a message was reported
};

/// True when the last three characters of the file name are exactly "bmp": those files
/// are pictures for contour recognition. The test is case-sensitive on purpose, so
/// "PART.BMP" is read as HPGL.
bool IsBitmapFileName(const std::filesystem::path& file);

/// Loads `file` into `state.g_CurPlot`: resets the plot, reads it with the reader its
/// name calls for (bitmap import for "bmp", otherwise HPGL; every other extension is
/// read as HPGL), moves it by the paper offset (g_nPaperOffsetX/Y, millimetres), puts
/// the paper frame at the head for machine types 1, 2, 5 and 8, and resets the
/// selection and the undo ring's saved selection counts.
///
/// Takes everything it touches as arguments and may run on any thread, as long as
/// nothing else uses `state` and `reader` meanwhile (the view waits for the loaded
/// flag). `paths` gives the unpack file of packed plot files.
PlotLoadStatus LoadPlotFile(const std::filesystem::path& file, PlotState& state, const ParameterSet& params,
                            const ProgramPaths& paths, IUserPrompt& prompt, CImportHPGL& reader);

}  // namespace vantorel
