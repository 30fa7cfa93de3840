/*
 * Binds the four settings commands on a main window. Each run builds a fresh
 * SettingsCommandTargets from the window, so the link service and file panel present at that
 * moment are used, or none. The machine type, paper and print commands only run their dialogs. The
 * device parameters command chooses a dialog by machine type and edits a copy of the device's
 * block. On OK it saves the automatic start to the parameter file and queues the write of the
 * block on the link's worker. Test prints from those dialogs also run on the worker, one session
 * per print.
 */
#include "commands/settings_commands.h"

#include <QDialog>

#include "commands/command_ids.h"
#include "commands/command_set.h"
#include "dialogs/set_machine_type.h"
#include "dialogs/set_milling_dlg.h"
#include "dialogs/set_multi_cut_para_dlg.h"
#include "dialogs/set_paper.h"
#include "dialogs/set_plot_cut_dlg.h"
#include "dialogs/set_plot_dlg.h"
#include "dialogs/set_print_dlg.h"
#include "link/device_para.h"
#include "link/link_service.h"
#include "main_window.h"
#include "panel/file_manage_dlg.h"
#include "util/user_prompt.h"
#include "view/plot_view.h"

namespace vantorel {
namespace {

constexpr int kTextConnectFirst = 4098;
constexpr int kTextWriteFailed = 4100;

/// Runs one test print on the link's worker with its session.
void runTestPrintOnWorker(LinkService& link, LinkController& controller, const TestPrintRequest& request) {
    LinkSession session = controller.session();
    bool notConnected = false;
    switch (request.kind) {
        case TestPrintRequest::Kind::Feed:
            notConnected = PrintFeedTest(session, request.feedError) == TestPrintStatus::NotConnected;
            break;
        case TestPrintRequest::Kind::Bidir:
            notConnected = PrintBidirTest(session, request.printWidth, request.bidirError) ==
                           TestPrintStatus::NotConnected;
            break;
        case TestPrintRequest::Kind::Heads:
            notConnected = PrintHeadTest(session, request.heads) == TestPrintStatus::NotConnected;
            break;
        case TestPrintRequest::Kind::Square:
            notConnected = PrintSquareTest(session, request.lengthX, request.lengthY,
                                           controller.waitControl()) == SquareTestStatus::NotConnected;
            break;
    }
    if (notConnected) {
        // The link went down after the button was pressed.
        link.workerPrompt().Message(kTextConnectFirst);
    }
}

/// After OK: the edited block goes to the machine on the link's worker, which stores
/// it, sets F and N, sends it and shows 4099 / 4100. g_bAutoWork takes the dialog's
/// automatic start here (the worker's copy takes the same) and is saved at once.
template <typename Block>
void writeEditedBlock(const SettingsCommandTargets& t, const Block& edited, bool autoWork, KnifeKind knife) {
    // The automatic start is stored and saved before the link is checked, so it stays saved even
    // when the block cannot be sent.
    t.params.g_bAutoWork = autoWork;
    reportIfNotSaved(SavePara(t.paraFile, t.params), t.paraFile, t.prompt);
    if (t.link == nullptr) {
        t.prompt.Message(kTextWriteFailed);
        return;
    }
    LinkService* link = t.link;
    // The block, the automatic start and the knife are captured by value, so the worker writes its
    // own copy. The knife kind is set on the worker's device state before the write. No done
    // callback is given.
    link->run(
        [link, edited, autoWork, knife](LinkController& controller) {
            link->workerDevice().knifeKind = knife;
            LinkSession session = controller.session();
            WriteDevicePara(session, link->workerDevice(), link->workerParams(), edited, autoWork);
        },
        link, {});
}

}  // namespace

void OnSetMachineType(const SettingsCommandTargets& t) {
    CSetMachineType dialog(t.params, t.paraFile, t.prompt, t.parent);
    dialog.exec();
}

void OnSetPaper(const SettingsCommandTargets& t) {
    CSetPaper dialog(t.params, t.paraFile, t.plot, t.prompt, t.repaint, t.parent);
    dialog.exec();
}

void OnSetPrint(const SettingsCommandTargets& t) {
    CSetPrintDlg dialog(t.params, t.paraFile, t.prompt, t.repaint, t.parent);
    dialog.exec();
}

TestPrintSender MakeTestPrintSender(LinkService& link, IUserPrompt& prompt) {
    // When the link is down, `done` is still called at once, so the caller gets its callback on
    // both paths.
    return [&link, &prompt](const TestPrintRequest& request, std::function<void()> done) {
        if (!link.connected()) {
            prompt.Message(kTextConnectFirst);
            if (done) {
                done();
            }
            return;
        }
        // `done` only touches the button through a guarded pointer, so the service
        // (which outlives every dialog) is its context.
        link.run(
            [&link, request](LinkController& controller) { runTestPrintOnWorker(link, controller, request); },
            &link, std::move(done));
    };
}

void OnDeviceParaSettings(const SettingsCommandTargets& t) {
    // Only a message: there is no return, and the dialog opens with a default device state when
    // there is no link.
    if (t.link == nullptr || !t.link->connected()) {
        t.prompt.Message(kTextConnectFirst);
    }
    const DeviceParaState device = t.link != nullptr ? t.link->device() : DeviceParaState{};
    // A local copy that the dialogs change through the context's pointer; writeEditedBlock
    // receives the value as it stands after the dialog closed.
    KnifeKind knife = device.knifeKind;
    DeviceDialogContext context{t.params, t.paraFile, t.prompt, t.ink, &knife, {}};
    if (t.link != nullptr) {
        context.sendTestPrint = MakeTestPrintSender(*t.link, t.prompt);
    }

    // Types 1, 3 and 8 share the cutter dialog. Type 6 edits the same cutter block in the
    // multi-cut dialog, and type 0 edits the inkjet block.
    switch (t.params.g_nMachineType) {
        case 0: {
            CSetPlotDlg dialog(device.inkjet, context, t.parent);
            if (dialog.exec() == QDialog::Accepted) {
                writeEditedBlock(t, dialog.block(), dialog.autoWork(), knife);
            }
            return;
        }
        case 1:
        case 3:
        case 8: {
            CSetPlotCutDlg dialog(device.cutter, context, t.parent);
            if (dialog.exec() == QDialog::Accepted) {
                writeEditedBlock(t, dialog.block(), dialog.autoWork(), knife);
            }
            return;
        }
        case 6: {
            CSetMultiCutParaDlg dialog(device.cutter, context, t.parent);
            if (dialog.exec() == QDialog::Accepted) {
                writeEditedBlock(t, dialog.block(), dialog.autoWork(), knife);
            }
            return;
        }
        case 5: {
            CSetMillingDlg dialog(context, t.parent);
            if (dialog.exec() == QDialog::Accepted) {
                // The milling dialog edits no block, so the device's type5 block is sent back as
                // it was, together with the new automatic start.
                writeEditedBlock(t, device.type5, dialog.autoWork(), knife);
            }
            return;
        }
        case 2: {
            // The pen cutting plotter has no block: only the automatic start is taken.
            CSetMillingDlg dialog(context, t.parent);
            if (dialog.exec() == QDialog::Accepted) {
                t.params.g_bAutoWork = dialog.autoWork();
                reportIfNotSaved(SavePara(t.paraFile, t.params), t.paraFile, t.prompt);
            }
            return;
        }
        default:
            return;  // 4 and 7 have no device parameters
    }
}

void bindSettingsCommands(MainWindow& window) {
    MainWindow* w = &window;
    // Captures the window pointer, not the targets, so a link or panel created after binding is
    // still picked up. linkService() may be null.
    auto targets = [w] {
        SettingsCommandTargets t{
            w,       w->params(), w->paths().g_strParaFile, w->plotState().g_CurPlot, w->prompt(), nullptr,
            nullptr, {}};
        t.link = w->linkService();
        if (CFileManageDlg* panel = w->filePanel()) {
            t.ink = &panel->ink();
        }
        // The paper offsets move the plot: the view re-indexes it (and announces the
        // change to the window) as after any edit.
        t.repaint = [w] {
            // Without a view, only plotChanged is emitted, so the plot is not re-indexed.
            if (PlotView* view = w->plotView()) {
                view->plotEdited();
            } else {
                emit w->plotChanged();
            }
        };
        return t;
    };
    CommandSet& commands = window.commands();
    commands.bind(cmd::kDeviceParameters, [targets] { OnDeviceParaSettings(targets()); });
    commands.bind(cmd::kPrintSettings, [targets] { OnSetPrint(targets()); });
    commands.bind(cmd::kPaperSettings, [targets] { OnSetPaper(targets()); });
    commands.bind(cmd::kMachineType, [w, targets] {
        OnSetMachineType(targets());
        // Emitted whatever the dialog's result, so listeners reload their settings even after
        // Cancel.
        emit w->settingsChanged();
    });
}

}  // namespace vantorel
