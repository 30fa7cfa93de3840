// Renders the editing dialogs (pen number, knife radius compensation, cutting order
// editor, projection window) in both languages to PNG files for the documentation:
// edit_dialog_screenshots OUTDIR (run under Xvfb with the xcb platform, or offscreen).
#include <QApplication>
#include <QTableWidget>
#include <filesystem>

#include "dialogs/set_compensate_para_dlg.h"
#include "dialogs/set_cut_path_dlg.h"
#include "dialogs/set_pen_dlg.h"
#include "plot/plot_state.h"
#include "screenshot_support.h"
#include "settings/parameter_set.h"
#include "support/plot_path.h"
#include "util/string_table.h"
#include "util/user_prompt.h"
#include "view/progection_dlg.h"

namespace {

using namespace vantorel;

/// Two pieces with a drawn label line each: a square with a notch, and a triangle.
PlotState SamplePlot() {
    // Seven paths in plot order: each pen-1 line opens a piece. The first piece is the pen-4
    // square with a pen-3 notch, a pen-4 inner square and no extra line; the second is the pen-4
    // triangle and a pen-5 line. The triangle at index 5 is marked selected before
    // resetSelectionAfterLoad runs.
    PlotState state;
    auto& list = state.g_CurPlot.m_List;
    list.push_back(test::PathOf(1, {{800, 3400}, {3200, 3400}}));
    list.push_back(test::PathOf(4, {{400, 400}, {4400, 400}, {4400, 4400}, {400, 4400}, {400, 400}}));
    list.push_back(test::PathOf(3, {{2400, 400}, {2400, 800}}));
    list.push_back(test::PathOf(4, {{1400, 1400}, {3400, 1400}, {3400, 2400}, {1400, 2400}, {1400, 1400}}));
    list.push_back(test::PathOf(1, {{5600, 1400}, {7600, 1400}}));
    list.push_back(test::PathOf(4, {{5200, 400}, {9200, 400}, {7200, 4400}, {5200, 400}}));
    list.push_back(test::PathOf(5, {{6400, 1000}, {8000, 1000}}));
    list[5].m_bSelected = 1;
    state.resetSelectionAfterLoad();
    return state;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // An empty folder means no output directory could be used, and exit code 2 sets that apart
    // from a normal run.
    const QString out = test::ScreenshotFolder(argc, argv, "edit_dialog_screenshots");
    if (out.isEmpty()) {
        return 2;
    }
    // The pen and compensation dialogs save their parameters to this file. Pointing them at a
    // temporary file keeps real settings untouched, and the file is deleted after the loop.
    const std::filesystem::path paraFile = std::filesystem::temp_directory_path() / "vantorel-edit-shots.ini";
    SilentPrompt prompt;
    // Each entry pairs an interface language with the suffix used in that language's file names.
    for (const auto& [language, suffix] : test::kScreenshotLanguages) {
        SetInterfaceLanguage(language);
        ParameterSet params;
        // A radius of 1 and clockwise direction give the compensation dialog filled-in values to
        // show.
        params.m_dRadius = 1;
        params.m_bClockWise = true;
        {
            // Each dialog sits in its own block, so it is destroyed before the next one is built;
            // pen 4 is preselected.
            CSetPenDlg dlg(4, params, paraFile, prompt);
            test::SaveScreenshot(dlg, out + QString("/pen_number_%1.png").arg(suffix));
        }
        {
            CSetCompensateParaDlg dlg(params, paraFile, prompt);
            test::SaveScreenshot(dlg, out + QString("/radius_compensation_%1.png").arg(suffix));
        }
        {
            PlotState state = SamplePlot();
            CSetCutPathDlg dlg(state);
            // Clear any window state the dialog sets on itself, so that the fixed 1000x560 size
            // can take effect.
            dlg.setWindowState(Qt::WindowNoState);
            // Row 1 becomes current so that one cutting line is drawn in the highlight colour.
            dlg.list()->setCurrentCell(1, 0);
            test::SaveScreenshot(dlg, out + QString("/cutting_order_%1.png").arg(suffix), QSize(1000, 560));
        }
        // The projection window is captured once, under English, and saved without a language
        // suffix.
        if (language == Language::English) {
            PlotState state = SamplePlot();
            // With a single 1000x760 monitor rectangle, the window takes exactly that rectangle as
            // its geometry, as the placement test shows for one monitor.
            auto* window = new CProgectionDlg(state.g_CurPlot, {QRect(0, 0, 1000, 760)});
            test::SaveScreenshot(*window, out + "/projection.png", QSize(1000, 760));
            window->close();
        }
    }
    std::filesystem::remove(paraFile);
    return 0;
}
