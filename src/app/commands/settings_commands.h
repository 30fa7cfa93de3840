#pragma once
// The settings commands: "Device parameters settings" (32850), "Print parameters
// setting" (32851), "Paper settings" (32852) and "Device type setting" (32853).

#include <filesystem>
#include <functional>

#include "dialogs/test_print_request.h"
#include "plot/plot_data.h"
#include "settings/parameter_set.h"

class QWidget;

namespace vantorel {

class IUserPrompt;
class InkCounters;
class LinkService;
class MainWindow;

/// What the settings commands act on. GUI thread.
struct SettingsCommandTargets {
    QWidget* parent = nullptr;
    ParameterSet& params;
    std::filesystem::path paraFile;
    CPlotData& plot;  ///< g_CurPlot: the paper offsets move it
    IUserPrompt& prompt;
    LinkService* link = nullptr;    ///< null: no link (every write fails)
    InkCounters* ink = nullptr;     ///< the live ink counters; null: the parameter set's copy
    std::function<void()> repaint;  ///< repaints the plot view
};

/// 32853: the machine type dialog.
void OnSetMachineType(const SettingsCommandTargets& targets);
/// 32852: the paper dialog (repaints the view after OK or Enter in an offset).
void OnSetPaper(const SettingsCommandTargets& targets);
/// 32851: the print dialog.
void OnSetPrint(const SettingsCommandTargets& targets);

/// 32850: message 4098 first when the link is down (the dialog opens anyway); the
/// dialog of the machine type on a copy of its block; on OK the block is stored and
/// sent on the link's worker (4099 / 4100) and g_bAutoWork takes the dialog's
/// automatic start, saved at once. Machine type 2 only takes the automatic start;
/// types 4 and 7 have no dialog.
void OnDeviceParaSettings(const SettingsCommandTargets& targets);

/// Sends a dialog's test prints on the link's worker: 4098 at once when the link is
/// down (and when it went down before the print was sent); `done` runs on the
/// interface thread afterwards.
TestPrintSender MakeTestPrintSender(LinkService& link, IUserPrompt& prompt);

/// Binds 32850..32853 of `window`'s command set. The window's link service and the
/// file panel's live ink counters are taken when a command runs (without them: no
/// link, and the parameter set's ink counters).
void bindSettingsCommands(MainWindow& window);

}  // namespace vantorel
