// Renders the file panel and the queue and link dialogs in both languages to PNG files
// for the documentation: panel_screenshots OUTDIR (run under Xvfb with the xcb
// platform, or offscreen).
#include <QApplication>
#include <QTableWidget>
#include <QTest>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "commands/command_set.h"
#include "commands/queue_commands.h"
#include "dialogs/preview_dlg.h"
#include "dialogs/set_network_dlg.h"
#include "dialogs/set_time_dlg.h"
#include "dialogs/view_history.h"
#include "link/link_service.h"
#include "main_window.h"
#include "panel/file_manage_dlg.h"
#include "plot/plot_state.h"
#include "screenshot_support.h"
#include "settings/startup.h"
#include "support/temp_dir.h"
#include "util/string_table.h"
#include "util/user_prompt.h"

namespace {

using namespace vantorel;

/// No USB at all: the screenshots never touch a device.
class NoUsb final : public IUsbBackend {
public:
    // Not usable and an empty candidate list: the link service finds no USB device, and open
    // returns nullptr for any candidate.
    bool usable() const override { return false; }
    std::vector<UsbCandidate> listCandidates() override { return {}; }
    std::unique_ptr<IUsbDevice> open(const UsbCandidate&) override { return nullptr; }
    bool hasHotplug() const override { return false; }
    // Registering for hotplug always fails and no handler is kept; the event methods do nothing.
    bool registerHotplug(UsbHotplugHandler) override { return false; }
    void deregisterHotplug() override {}
    void handleEvents(Millis) override {}
    void interruptEvents() override {}
};

}  // namespace

// Exits with 2 when no output folder is obtained, otherwise with 0; a marker that does not load or
// a window image that cannot be written is only reported on stderr.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // An empty result ends the run before any widget is made.
    const QString out = test::ScreenshotFolder(argc, argv, "panel_screenshots");
    if (out.isEmpty()) {
        return 2;
    }
    const std::filesystem::path examples = test::SourceDir() / "examples";
    SilentPrompt prompt;

    // Each language pass builds a fresh temporary home, settings, plot state and link, so the
    // images of one language are made independently of the other's.
    for (const auto& [language, suffix] : test::kScreenshotLanguages) {
        SetInterfaceLanguage(language);
        // For example, name("preview") gives OUT/preview-<suffix>.png, where the suffix comes from
        // the language table.
        auto name = [&](const char* base) { return out + QStringLiteral("/%1-%2.png").arg(base, suffix); };
        test::TempDir home;
        const ProgramPaths paths = ProgramPaths::For(home.path());
        ParameterSet params;
        LoadSettingsAtStart(paths, params);
        std::filesystem::create_directories(paths.g_strPlotFolder);
        // Set after LoadSettingsAtStart and before the link service is built from params.
        params.g_nCommunicateMode = 1;
        PlotState plot;
        LinkService link(params, paths, prompt, std::make_unique<NoUsb>());
        {
            CFileManageDlg panel(FilePanelContext{params, paths, plot, link, prompt});
            for (const char* file : {"shirt_pieces.plt", "long_marker.plt", "comma_free.plt"}) {
                panel.queue().QueueFile(examples, file);
            }
            panel.queue().Changed();
            // Entry 1 is selected and paused, then entry 0 is selected again, so the panel image
            // shows one paused entry beside the selected one.
            panel.queue().setSelected(1);
            panel.queue().OnPause();
            panel.queue().setSelected(0);
            // The list and the preview are brought up to date from the queue before the grab.
            panel.refreshList();
            panel.redrawPreview();
            test::SaveScreenshot(panel, name("file-panel"), QSize(420, 640));

            // The preview shows the first queued plot; clearing the window state keeps a maximised
            // state from overriding the requested 900 x 520 size.
            CPreViewDlg preview(panel.queue().entries()[0].m_plot, 0, prompt);
            preview.setWindowState(Qt::WindowNoState);
            preview.setStartPoint(120);
            test::SaveScreenshot(preview, name("preview"), QSize(900, 520));
        }
        {
            CSetTimeDlg copies(3, prompt);
            test::SaveScreenshot(copies, name("copies"));
        }
        {
            params.m_dwRemoteIP = 0xC0A80164;
            params.m_dwSubnetMask = 0xFFFFFF00;
            params.m_dwGatewayIP = 0xC0A80101;
            CSetNetworkDlg network(params, home.path() / "unused.ini", prompt);
            test::SaveScreenshot(network, name("network"));
        }
        {
            // History lines are path|start|end|percent| ended by CRLF; the last record stops after
            // its start time.
            std::ofstream(paths.g_strHistoryFile, std::ios::binary)
                << (examples / "shirt_pieces.plt").string() << "|2026-12-13 7:5:31|7:6:2|100.00%|\r\n"
                << (examples / "long_marker.plt").string() << "|2026-12-13 7:9:12|7:10:40|62.50%|\r\n"
                << (examples / "comma_free.plt").string() << "|2026-12-13 7:12:0|";
            // A second panel is made here because the history dialog needs a queue to work with.
            CFileManageDlg panel(FilePanelContext{params, paths, plot, link, prompt});
            CViewHistory history(paths.g_strHistoryFile, panel.queue(), prompt);
            test::SaveScreenshot(history, name("history"), QSize(760, 300));
        }
        {
            // The whole window with a marker open and queued.
            test::TempDir windowHome;
            qputenv("VANTOREL_HOME", QByteArray::fromStdString(windowHome.path().string()));
            MainWindow window(windowHome.path(), prompt);
            window.show();
            window.resize(1280, 800);
            window.openFile(examples / "shirt_pieces.plt");
            // Waits up to 10 s for a current file and for loading to end; on timeout it only
            // prints and carries on, so the image may show no marker.
            if (!QTest::qWaitFor(
                    [&] { return !window.currentFile().empty() && !window.commandContext().loading; },
                    10000)) {
                std::fprintf(stderr, "the marker did not load\n");
            }
            // The command queues the open marker; the first row is then selected, and the 300 ms
            // wait lets pending events run before the grab.
            window.commands().trigger(kCmdAddToQueue);
            window.filePanel()->list()->selectRow(0);
            QTest::qWait(300);
            if (!window.grab().save(name("window-queue"))) {
                std::fprintf(stderr, "cannot write the window\n");
            }
        }
    }
    return 0;
}
