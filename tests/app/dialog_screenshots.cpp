// Renders every settings and device parameter dialog in both languages to PNG files
// for the documentation: dialog_screenshots OUTDIR (run under Xvfb with the xcb
// platform, or offscreen).
#include <QApplication>
#include <functional>
#include <memory>

#include "dialogs/set_machine_type.h"
#include "dialogs/set_milling_dlg.h"
#include "dialogs/set_multi_cut_para_dlg.h"
#include "dialogs/set_paper.h"
#include "dialogs/set_plot_cut_dlg.h"
#include "dialogs/set_plot_dlg.h"
#include "dialogs/set_print_dlg.h"
#include "screenshot_support.h"
#include "util/string_table.h"
#include "util/user_prompt.h"

namespace {

using namespace vantorel;

// A four-head sample with filled fields, so every head control has a value in the screenshot.
InkjetParaBlock sampleInkjet() {
    InkjetParaBlock b;
    b.setHeads(4, 0);
    b.setPrintMode(1);
    for (int i = 0; i < 3; ++i) {
        b.setOverlapError(i, 12 + i);
        b.setShiftError(i, -2 + i);
    }
    b.setBidirError(0.25);
    b.setFeedError(-1.5);
    b.setLengthX(999.5);
    b.setLengthY(1000.25);
    return b;
}

// A two-head cutter sample with work mode 1, so one multi-cut work mode button shows as checked.
CutterParaBlock sampleCutter() {
    CutterParaBlock b;
    b.setHeads(2, 0);
    b.setPrintMode(1);
    b.setOverlapError(14);
    b.setShiftError(0, -3);
    b.setBidirError(0.5);
    b.setLengthX(1000.0);
    b.setLengthY(998.75);
    b.setWorkMode(1);
    return b;
}

}  // namespace

// Returns 2 when ScreenshotFolder gives no folder; otherwise it writes one PNG for each dialog in
// each language.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString out = test::ScreenshotFolder(argc, argv, "dialog_screenshots");
    if (out.isEmpty()) {
        return 2;
    }
    // The dialogs read and write this temporary parameter file, which is removed before the
    // program exits.
    const std::filesystem::path paraFile = std::filesystem::temp_directory_path() / "vantorel-shots.ini";
    SilentPrompt prompt;
    CPlotData plot;
    KnifeKind knife = KnifeKind::Vibrating;

    for (const auto& [language, suffix] : test::kScreenshotLanguages) {
        SetInterfaceLanguage(language);
        // Builds OUTDIR/base-suffix.png from the dialog name and the language suffix.
        auto name = [&](const char* base) { return out + QStringLiteral("/%1-%2.png").arg(base, suffix); };
        // A fresh ParameterSet for each language, so changes made in one pass do not carry into
        // the next.
        ParameterSet params;
        params.g_nPaperWidth = 1800;
        params.g_nPaperLength = 50000;
        params.g_nPageLength = 2500;
        params.g_dMark = 10;
        params.g_nMachineType = 0;
        params.InkBox = {64000000000, 32000000000, 6400000000, 0};
        // The sender is empty, so no test print can be sent while the screenshots are taken.
        auto context = [&]() { return DeviceDialogContext{params, paraFile, prompt, nullptr, &knife, {}}; };

        {
            CSetMachineType d(params, paraFile, prompt);
            test::SaveScreenshot(d, name("machine-type"));
        }
        {
            CSetPaper d(params, paraFile, plot, prompt, {});
            test::SaveScreenshot(d, name("paper"));
        }
        {
            CSetPrintDlg d(params, paraFile, prompt, {});
            test::SaveScreenshot(d, name("print"));
        }
        // The machine type is set before each dialog is built, because the dialogs choose their
        // visible controls from it; type 8 gives the shoe variant of the print dialog.
        params.g_nMachineType = 8;
        {
            CSetPrintDlg d(params, paraFile, prompt, {});
            test::SaveScreenshot(d, name("print-shoes"));
        }
        params.g_nMachineType = 0;
        {
            CSetPlotDlg d(sampleInkjet(), context());
            test::SaveScreenshot(d, name("device-inkjet"));
        }
        // The cutter dialog is shot for type 3 and again for type 8, which hides the paper types
        // and the second head.
        for (const auto& [type, base] :
             {std::pair{3, "device-cutter"}, std::pair{8, "device-cutter-shoes"}}) {
            params.g_nMachineType = type;
            CSetPlotCutDlg d(sampleCutter(), context());
            test::SaveScreenshot(d, name(base));
        }
        params.g_nMachineType = 6;
        {
            CSetMultiCutParaDlg d(sampleCutter(), context());
            test::SaveScreenshot(d, name("device-3in1"));
        }
        params.g_nMachineType = 5;
        {
            CSetMillingDlg d(context());
            test::SaveScreenshot(d, name("device-milling"));
        }
    }
    // Removes the parameter file that the dialogs may have written.
    std::filesystem::remove(paraFile);
    return 0;
}
