/*
 * Loads a plot file into the current plot: it clears the plot, picks a reader by file name
 * (bitmap, packed plot or HPGL), then shifts the result by the paper offset and adds a paper frame
 * for some machine types. The plot is cleared before any read, and again on failure, so a failed
 * load leaves it empty. Selection and undo state are reset only after a successful load, once the
 * element list is final.
 */
#include "plot/plot_loader.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "plot/bitmap_import.h"
#include "plot/hpgl_reader.h"
#include "plot/packed_plot.h"
#include "plot/plot_state.h"
#include "settings/parameter_set.h"
#include "settings/program_paths.h"
#include "util/user_prompt.h"

namespace vantorel {

namespace {

/// Millimetres to plot units, held in the int32 range whatever the setting says.
int32_t MillimetresToUnits(int mm) {
    // The product is formed in 64 bits and then clamped, so a large millimetre setting saturates
    // at the int32 limits instead of overflowing.
    const int64_t units = int64_t{mm} * kUnitsPerMM;
    return static_cast<int32_t>(
        std::clamp<int64_t>(units, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// Machine types 1, 2, 5 and 8 get a paper frame element; every other value gets none.
bool HasPaperFrame(int machineType) {
    return machineType == 1 || machineType == 2 || machineType == 5 || machineType == 8;
}

}  // namespace

bool IsBitmapFileName(const std::filesystem::path& file) {
    const std::string name = file.filename().string();
    // Only the last three characters are compared, case-sensitively, so "a.bmp", "xbmp" and "bmp"
    // itself all match, while "a.BMP" does not.
    return name.size() >= 3 && name.compare(name.size() - 3, 3, "bmp") == 0;
}

PlotLoadStatus LoadPlotFile(const std::filesystem::path& file, PlotState& state, const ParameterSet& params,
                            const ProgramPaths& paths, IUserPrompt& prompt, CImportHPGL& reader) {
    CPlotData& plot = state.g_CurPlot;
    plot.Reset();

    reader.setDrawLabels(params.g_bPen);
    PlotLoadStatus status = PlotLoadStatus::Loaded;
    if (IsBitmapFileName(file)) {
        // A picture that cannot be read still opens, as an image element of size 0.
        ImportBitmap(file, plot, params.g_nPaperLength, params.g_nPaperWidth);
    } else if (IsPackedPlotFile(file)) {
        // Only OpenFailed counts as a failure here; any other packed-read result goes on as a
        // loaded plot.
        if (OpenPackedPlot(reader, file, paths.g_strSecretFile, plot, prompt) ==
            PackedReadStatus::OpenFailed) {
            status = PlotLoadStatus::OpenFailed;
        }
    } else {
        if (!reader.ReadHPGL(file, plot, prompt)) {
            status = PlotLoadStatus::OpenFailed;
        }
    }
    if (status != PlotLoadStatus::Loaded) {
        // Clears whatever a reader left before failing, so callers never see a partial plot.
        plot.Reset();
        return status;
    }

    // The offset is applied before the frame is inserted, so the frame itself is never shifted.
    MovePlot(plot, MillimetresToUnits(params.g_nPaperOffsetX), MillimetresToUnits(params.g_nPaperOffsetY));
    if (HasPaperFrame(params.g_nMachineType)) {
        // The frame goes at index 0, ahead of every element that was read.
        plot.m_List.insert(plot.m_List.begin(), MakePaperFrame(params.g_nPaperLength, params.g_nPaperWidth));
    }
    // Runs after the frame is inserted, so the selection array also has an entry for the frame.
    state.resetSelectionAfterLoad();
    return PlotLoadStatus::Loaded;
}

}  // namespace vantorel
