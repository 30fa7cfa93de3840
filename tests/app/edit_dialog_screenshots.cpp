// Renders the editing dialogs (pen number, knife radius compensation, cutting order
// editor, projection window) in both languages to PNG files for the documentation:
// edit_dialog_screenshots OUTDIR (run under Xvfb with the xcb platform, or offscreen).
#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QTableWidget>
#include <cstdio>
#include <filesystem>

#include "dialogs/set_compensate_para_dlg.h"
#include "dialogs/set_cut_path_dlg.h"
#include "dialogs/set_pen_dlg.h"
#include "plot/plot_state.h"
#include "settings/parameter_set.h"
#include "util/string_table.h"
#include "util/user_prompt.h"
#include "view/progection_dlg.h"

namespace {

using namespace vantorel;

CMNPolyline Path(int pen, PointList points) {
    CMNPolyline e;
    e.m_nPenNo = pen;
    e.m_ptList = std::move(points);
    return e;
}

/// Two pieces with a drawn label line each: a square with a notch, and a triangle.
PlotState SamplePlot() {
    PlotState state;
    auto& list = state.g_CurPlot.m_List;
    list.push_back(Path(1, {{800, 3400}, {3200, 3400}}));
    list.push_back(Path(4, {{400, 400}, {4400, 400}, {4400, 4400}, {400, 4400}, {400, 400}}));
    list.push_back(Path(3, {{2400, 400}, {2400, 800}}));
    list.push_back(Path(4, {{1400, 1400}, {3400, 1400}, {3400, 2400}, {1400, 2400}, {1400, 1400}}));
    list.push_back(Path(1, {{5600, 1400}, {7600, 1400}}));
    list.push_back(Path(4, {{5200, 400}, {9200, 400}, {7200, 4400}, {5200, 400}}));
    list.push_back(Path(5, {{6400, 1000}, {8000, 1000}}));
    list[5].m_bSelected = 1;
    state.resetSelectionAfterLoad();
    return state;
}

void save(QWidget& widget, const QString& path) {
    widget.show();
    QApplication::processEvents();
    if (!widget.grab().save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    }
    widget.hide();
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: edit_dialog_screenshots OUTDIR\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);
    const std::filesystem::path paraFile = std::filesystem::temp_directory_path() / "vantorel-edit-shots.ini";
    SilentPrompt prompt;
    for (const auto& [language, suffix] :
         {std::pair{Language::English, "en"}, std::pair{Language::Chinese, "zh"}}) {
        SetInterfaceLanguage(language);
        ParameterSet params;
        params.m_dRadius = 1;
        params.m_bClockWise = true;
        {
            CSetPenDlg dlg(4, params, paraFile, prompt);
            save(dlg, out + QString("/pen_number_%1.png").arg(suffix));
        }
        {
            CSetCompensateParaDlg dlg(params, paraFile, prompt);
            save(dlg, out + QString("/radius_compensation_%1.png").arg(suffix));
        }
        {
            PlotState state = SamplePlot();
            CSetCutPathDlg dlg(state);
            dlg.setWindowState(Qt::WindowNoState);
            dlg.resize(1000, 560);
            dlg.list()->setCurrentCell(1, 0);
            save(dlg, out + QString("/cutting_order_%1.png").arg(suffix));
        }
        if (language == Language::English) {
            PlotState state = SamplePlot();
            auto* window = new CProgectionDlg(state.g_CurPlot, {QRect(0, 0, 1000, 760)});
            save(*window, out + "/projection.png");
            window->close();
        }
    }
    std::filesystem::remove(paraFile);
    return 0;
}
