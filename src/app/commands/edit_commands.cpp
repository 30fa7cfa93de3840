/*
 * Binds the Edit menu's commands on a main window, registers the view's delete and trim tools, and
 * opens the knife radius dialog on the view's compensation request. The commands' state lives in a
 * hidden child object of the window: the dialog callbacks, the one projection window and the last
 * outer contours. That object is looked up by object name and created on first use, so it dies
 * with the window. Most commands return at once unless a file is open and edit mode is on. After
 * changing the plot they call the view's plotEdited to re-index and repaint it.
 */
#include "commands/edit_commands.h"

#include <QDialog>
#include <QFileDialog>
#include <QPointer>
#include <filesystem>
#include <memory>

#include "commands/command_ids.h"
#include "commands/command_set.h"
#include "dialogs/set_compensate_para_dlg.h"
#include "dialogs/set_cut_path_dlg.h"
#include "dialogs/set_pen_dlg.h"
#include "edit/radius_offset.h"
#include "edit/segment_edits.h"
#include "edit/selection.h"
#include "main_window.h"
#include "plot/contour_recognition.h"
#include "ui_text.h"
#include "util/string_table.h"
#include "view/edit_tools.h"
#include "view/plot_view.h"
#include "view/progection_dlg.h"

namespace vantorel {
namespace {

constexpr int kTextOpenBitmap = 5060;    // "Open a .bmp picture"
constexpr int kTextBitmapFilter = 5203;  // "BMP FILE (*.bmp)"

/// The editing commands' state that lives with the window: its dialogs, the
/// open projection window and the last outer contours.
class EditCommandState final : public QObject {
public:
    // The object name set here is what State() searches for; if the two differ, every call creates
    // a fresh state and the replaced dialogs and contours are lost.
    explicit EditCommandState(QObject* parent) : QObject(parent) {
        setObjectName(QStringLiteral("EditCommandState"));
        // The default runner counts only Accepted as OK, so closing the dialog by any other way
        // reads as cancel.
        dialogs.run = [](QDialog& dialog) { return dialog.exec() == QDialog::Accepted; };
        dialogs.openBitmap = [](QWidget* parent, const QString& title, const QString& filter) {
            return QFileDialog::getOpenFileName(parent, title, QString(), filter, nullptr,
                                                QFileDialog::ReadOnly);
        };
        dialogs.monitors = [] { return CProgectionDlg::platformMonitors(); };
    }

    EditDialogs dialogs;
    // QPointer turns null once the projection dialog is destroyed, which is how RunArrange knows
    // it must build a new one.
    QPointer<CProgectionDlg> projection;
    // Overwritten whole by each contour recognition or automatic radius offset; empty until one of
    // them has run.
    std::vector<int> outerContours;
};

// Searches direct children only and creates the state on the first call. setEditDialogs, the
// accessors and bindEditCommands can therefore run in any order and still share one state.
EditCommandState& State(MainWindow& window) {
    auto* state =
        window.findChild<EditCommandState*>(QStringLiteral("EditCommandState"), Qt::FindDirectChildrenOnly);
    if (state == nullptr) {
        state = new EditCommandState(&window);
    }
    return *state;
}

bool Editing(MainWindow& window) {
    return window.editFlags().m_bHaveFile && window.editFlags().m_bEditMode;
}

void Edited(MainWindow& window) {
    window.plotView()->plotEdited();
}

void OpenRadiusDialog(MainWindow& window) {
    if (!Editing(window)) {
        return;
    }
    CSetCompensateParaDlg dialog(window.params(), window.paths().g_strParaFile, window.prompt(), &window);
    if (State(window).dialogs.run(dialog)) {
        // The preview follows the radius of the settings.
        Edited(window);
    }
}

void RunRadiusOffset(MainWindow& window) {
    if (!Editing(window)) {
        return;
    }
    PlotState& state = window.plotState();
    // The automatic mode rewrites geometry, so it takes an undo snapshot first. The manual branch
    // only marks the selected elements with the side chosen by the clockwise flag and saves no
    // snapshot.
    if (window.params().m_bAutoCom) {
        SaveUndoSnapshot(state);
        State(window).outerContours =
            AutoCompensate(state.g_CurPlot, window.params().m_dRadius * kUnitsPerMM);
        SyncSelection(state);  // the joins may have removed elements
    } else {
        MarkSelectedCompensation(state, SideForClockWise(window.params().m_bClockWise));
    }
    Edited(window);
}

void RunPenNumber(MainWindow& window) {
    PlotState& state = window.plotState();
    // Needs at least one selected element; the dialog opens with the pen of the last selected one.
    if (state.g_nSelCount == 0 || !Editing(window)) {
        return;
    }
    CSetPenDlg dialog(PenOfLastSelected(state), window.params(), window.paths().g_strParaFile,
                      window.prompt(), &window);
    if (State(window).dialogs.run(dialog)) {
        SetPenOfSelected(state, dialog.pen());
        Edited(window);
    }
}

void RunContours(MainWindow& window) {
    if (!Editing(window)) {
        return;
    }
    PlotState& state = window.plotState();
    // One undo step, so that the pens it overwrites can be had back.
    SaveUndoSnapshot(state);
    State(window).outerContours = RecognizeContours(state.g_CurPlot);
    SyncSelection(state);
    Edited(window);
}

void RunArrange(MainWindow& window) {
    EditCommandState& s = State(window);
    // Set even when the window already exists; only the projection's closed signal clears it
    // again.
    window.editFlags().m_bArrangeMode = true;
    if (s.projection) {
        // One projection at a time: a second command brings the open one forward.
        s.projection->show();
        s.projection->raise();
        s.projection->activateWindow();
        return;
    }
    auto* projection = new CProgectionDlg(window.plotState().g_CurPlot, s.dialogs.monitors(), &window);
    s.projection = projection;
    // The projection is the receiver, so this connection ends when the projection is destroyed.
    QObject::connect(&window, &MainWindow::plotChanged, projection, qOverload<>(&QWidget::update));
    // The window is the context object, so the lambda's reference to it is never used after the
    // window is gone.
    QObject::connect(projection, &CProgectionDlg::closed, &window, [&window] {
        window.editFlags().m_bArrangeMode = false;
        window.refreshCommands();
    });
    projection->show();
}

void OpenBitmap(MainWindow& window) {
    const QString file =
        State(window).dialogs.openBitmap(&window, uiText(kTextOpenBitmap), uiText(kTextBitmapFilter));
    if (file.isEmpty()) {
        return;
    }
    const std::filesystem::path path(file.toStdString());
    // Only the exact lower-case extension opens a picture; anything else is
    // ignored.
    if (path.extension() != ".bmp") {
        return;
    }
    window.openFile(path);
}

}  // namespace

// Takes effect for commands run afterwards, because every command reads the dialogs from the state
// when it runs.
void setEditDialogs(MainWindow& window, EditDialogs dialogs) {
    State(window).dialogs = std::move(dialogs);
}

CProgectionDlg* projectionWindow(MainWindow& window) {
    return State(window).projection;
}

// The reference points into the window's state and stays valid while the window lives; its
// contents change at the next recognition or automatic offset.
const std::vector<int>& outerContours(MainWindow& window) {
    return State(window).outerContours;
}

void bindEditCommands(MainWindow& window) {
    // Creates the state now, so the default dialogs exist before any command or tool can run.
    State(window);
    PlotView& view = *window.plotView();
    view.setTool(EditMode::Delete, std::make_unique<DeleteTool>());
    view.setTool(EditMode::Trim, std::make_unique<TrimTool>(window.prompt()));
    QObject::connect(&view, &PlotView::compensationRequested, &window,
                     [&window] { OpenRadiusDialog(window); });

    CommandSet& commands = window.commands();
    // UndoEdit restores the last snapshot; the view is told afterwards so that it re-indexes the
    // restored plot.
    commands.bind(cmd::kUndo, [&window] {
        UndoEdit(window.plotState());
        Edited(window);
    });
    // The rotation turns the plot from the snapshot taken here (the view's rotate
    // tool).
    commands.bind(cmd::kRotate, [&window] {
        SaveUndoSnapshot(window.plotState());
        window.plotView()->viewport()->update();
    });
    commands.bind(cmd::kCuttingPath, [&window] {
        if (!window.editFlags().m_bHaveFile) {
            return;
        }
        CSetCutPathDlg dialog(window.plotState(), &window);
        State(window).dialogs.run(dialog);
        Edited(window);  // also after Cancel: opening renumbered the elements
    });
    commands.bind(cmd::kMerge, [&window] {
        // MergeSelected returns false when nothing was merged; the view is then left untouched.
        if (Editing(window) && MergeSelected(window.plotState(), window.prompt())) {
            Edited(window);
        }
    });
    // Trim and Delete only switch their mode (the command set applies the mode
    // rule); their tools act at the next press, or at once.
    for (int id : {cmd::kTrim, cmd::kDeleteSegment}) {
        commands.bind(id, [&view] { view.viewport()->update(); });
    }
    commands.bind(cmd::kRadiusOffset, [&window] { RunRadiusOffset(window); });
    commands.bind(cmd::kPenNumber, [&window] { RunPenNumber(window); });
    commands.bind(cmd::kArrange, [&window] { RunArrange(window); });
    commands.bind(cmd::kContour, [&window] { RunContours(window); });
    commands.bind(cmd::kOpenBitmap, [&window] { OpenBitmap(window); });
}

}  // namespace vantorel
