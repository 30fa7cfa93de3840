#include "commands/window_commands.h"

#include "commands/command_ids.h"
#include "commands/command_set.h"
#include "main_window.h"
#include "view/plot_view.h"

namespace vantorel {

void bindWindowCommands(MainWindow& window) {
    CommandSet& commands = window.commands();
    commands.bind(cmd::kEdit, [&window] {
        if (window.editFlags().m_bHaveFile) {
            window.editFlags().m_bEditMode = true;
            window.plotView()->modesChanged();
        }
    });
    commands.bind(cmd::kCancelEdit, [&window] {
        window.editFlags().m_bEditMode = false;
        window.plotView()->modesChanged();
        window.plotView()->viewport()->update();
    });
    commands.bind(cmd::kChinese, [&window] { window.switchLanguage(0); });
    commands.bind(cmd::kEnglish, [&window] { window.switchLanguage(1); });
    // Millimetres are the only unit the view, the rulers and the status bar show: the
    // item stays checked, and choosing it keeps it so.
    commands.bind(cmd::kMillimetre, [] {});
}

}  // namespace vantorel
