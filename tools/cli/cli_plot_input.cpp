/*
 * Opens a plot file for the output subcommands the way the program does, through CImportHPGL and
 * LoadPlotFile, and picks out the pieces lying on a sheet, the sheet being the first element's
 * bounding rectangle.
 */
#include "cli_plot_input.h"

#include <memory>

#include "geometry/point_helpers.h"
#include "plot/hpgl_reader.h"
#include "plot/plot_loader.h"
#include "plot/plot_state.h"
#include "plot/stroke_font.h"

namespace vantorel::cli {

std::optional<CPlotData> OpenPlotFile(const std::string& file, const CliEnvironment& env,
                                      const ParameterSet& params, StderrPrompt& prompt) {
    CImportHPGL reader;
    // The font must outlive the reader's use of it during loading, so it is held in this scope.
    std::unique_ptr<CStrokeFont> font;
    if (params.g_bPen) {
        font = std::make_unique<CStrokeFont>();
        reader.setLabelRenderer(font.get());
    }
    auto state = std::make_unique<PlotState>();
    prompt.setContext(file);
    if (LoadPlotFile(file, *state, params, env.paths, prompt, reader) != PlotLoadStatus::Loaded) {
        // A generic line is added only when the loader printed nothing, so every failure leaves at
        // least one line on stderr.
        if (prompt.count() == 0) {
            prompt.MessageText("cannot be read");
        }
        return std::nullopt;
    }
    return std::move(state->g_CurPlot);
}

bool IsSheetMachine(int machineType) {
    return machineType == 1 || machineType == 2 || machineType == 5 || machineType == 8;
}

CPlotData PiecesOnSheet(const CPlotData& plot) {
    CPlotData pieces;
    // Copied so the pieces keep the scale of the original plot.
    pieces.m_dUnitsPerMM = plot.m_dUnitsPerMM;
    if (plot.m_List.empty()) {
        return pieces;
    }
    // Edges count as inside: with a sheet from 0 to 100 across, a piece whose right edge is 100 is
    // kept, and the first element is never copied.
    const CRect sheet = PolylineBoundingRect(plot.m_List.front().m_ptList);
    for (std::size_t i = 1; i < plot.m_List.size(); ++i) {
        const CRect r = PolylineBoundingRect(plot.m_List[i].m_ptList);
        if (r.left >= sheet.left && r.right <= sheet.right && r.top >= sheet.top &&
            r.bottom <= sheet.bottom) {
            pieces.m_List.push_back(plot.m_List[i]);
        }
    }
    return pieces;
}

}  // namespace vantorel::cli
