// Renders the main window with a plot open into a PNG, for the README's screenshots.
// Usage: vantorel-screenshot LANGUAGE(zh|en) PLOT OUT.png [WIDTHxHEIGHT [ZOOM]]
#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "commands/command_ids.h"
#include "commands/command_set.h"
#include "commands/load_runner.h"
#include "edit/selection.h"
#include "interface_language.h"
#include "main_window.h"
#include "settings/startup.h"
#include "util/string_table.h"
#include "util/user_prompt.h"
#include "view/plot_view.h"

// Any first argument other than "zh", including "en" or a typo, gives English.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s zh|en PLOT OUT.png [WIDTHxHEIGHT]\n", argv[0]);
        return 2;
    }
    const bool chinese = std::string(argv[1]) == "zh";
    const vantorel::Language language = chinese ? vantorel::Language::Chinese : vantorel::Language::English;
    vantorel::SetInterfaceLanguage(language);
    vantorel::installInterfaceLanguage(language);
    int width = 1280;
    int height = 800;
    if (argc > 4) {
        // A value such as "1600x900" sets both sizes; if sscanf matches only the width, the height
        // stays at 800, and with no match both keep their defaults.
        std::sscanf(argv[4], "%dx%d", &width, &height);
    }

    vantorel::SilentPrompt prompt;
    vantorel::MainWindow window(vantorel::GetExeDir(), prompt);
    // 0 is stored for Chinese and 1 for English, the same choice as above.
    window.params().g_nLanguage = chinese ? 0 : 1;
    window.resize(width, height);
    window.show();
    QEventLoop loop;
    // Connected before openFile, so a finished signal sent once loading starts is not missed; the
    // first exec waits for that signal.
    QObject::connect(&window.loadRunner(), &vantorel::LoadRunner::finished, &loop, &QEventLoop::quit);
    // When opening fails, the program returns 1 and saves nothing.
    if (!window.openFile(std::filesystem::path(argv[2]))) {
        return 1;
    }
    loop.exec();
    // Editing on, one piece selected and the order numbers shown.
    window.commands().trigger(vantorel::cmd::kEdit);
    window.commands().trigger(vantorel::cmd::kShowOrder);
    auto& plot = window.plotState().g_CurPlot;
    // The third piece (index 2) is selected only when the plot has more than two; SyncSelection
    // and plotEdited make the selection state and the view follow the flag.
    if (plot.m_List.size() > 2) {
        plot.m_List[2].m_bSelected = 1;
        vantorel::SyncSelection(window.plotState());
        window.plotView()->plotEdited();
    }
    // A second 300 ms pass of the event loop lets the window paint the changes before it is
    // grabbed.
    QTimer::singleShot(300, &loop, &QEventLoop::quit);
    loop.exec();
    if (argc > 5) {
        // atof gives 0 for text that is not a number.
        window.plotView()->setZoomAndScroll(std::atof(argv[5]), 0, 0);  // pixels per millimetre
    }
    window.refreshStatus();
    // The image format follows the suffix of the OUT name.
    if (!window.grab().save(QString::fromLocal8Bit(argv[3]))) {
        std::fprintf(stderr, "cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
