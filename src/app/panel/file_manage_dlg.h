#pragma once
// The file panel docked at the right of the main window: the work queue with its
// buttons, the small preview of the selected entry, and the device information.

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

#include "jobs/job_runner.h"
#include "jobs/work_queue.h"
#include "link/queued_prompt.h"
#include "output/ink.h"
#include "panel/gui_job_events.h"
#include "plot/hpgl_reader.h"

class QLabel;
class QTableWidget;
class QToolButton;

namespace vantorel {

class LinkService;
class QueuePreviewArea;
struct ParameterSet;
struct PlotState;
struct ProgramPaths;

/// What the panel works with; everything outlives it.
struct FilePanelContext {
    ParameterSet& params;
    const ProgramPaths& paths;
    PlotState& plotState;  ///< the editor's plot (add to queue, Edit)
    LinkService& link;
    IUserPrompt& prompt;  ///< the window's message boxes (interface thread)
};

/// `CFileManageDlg`: a view of the work queue model (`WorkQueue`) and the owner of
/// the job runner. Creating it empties the plot folder. Its timer (500 ms) picks up
/// the automatic drawing folder while the link is up and, with automatic start,
/// starts the first entry. Job events are handled on the interface thread.
/// Interface thread only.
class CFileManageDlg final : public QWidget {
    Q_OBJECT

public:
    /// The panel's buttons, in their order.
    enum Button { Start, Pause, Delete, Edit, MoveUp, MoveDown, Copies, Preview, ButtonCount };

    explicit CFileManageDlg(FilePanelContext context, QWidget* parent = nullptr);
    /// Ends the job threads (`StopJobThreads`).
    ~CFileManageDlg() override;

    WorkQueue& queue() { return m_queue; }
    JobRunner& runner() { return m_runner; }
    /// The ink counters the jobs debit (loaded from the parameter set at creation);
    /// the device dialogs' Replace buttons refill a box here.
    InkCounters& ink() { return m_ink; }
    const InkCounters& ink() const { return m_ink; }
    QTableWidget* list() const { return m_list; }
    QToolButton* button(Button b) const { return m_buttons[b]; }
    QueuePreviewArea* previewArea() const { return m_preview; }
    QLabel* linkKindLabel() const { return m_linkKind; }
    QLabel* linkStateLabel() const { return m_linkState; }
    const QTimer& timer() const { return m_timer; }

    /// Where the job's status text goes (the main window's status pane 1).
    void setStatusTextHandler(std::function<void(const QString&)> handler) {
        m_statusText = std::move(handler);
    }
    /// Called after Edit has read an entry's source file into the editor's plot.
    void setEditHandler(std::function<void(const EditorFile&)> handler) { m_onEdit = std::move(handler); }
    /// Called after every job end (the ink counters changed).
    void setJobEndedHandler(std::function<void()> handler) { m_onJobEnded = std::move(handler); }

    /// A job runs whose end has not been handled yet.
    bool jobRunning() const { return m_runner.jobRunning(); }
    /// Closing while a job runs: asks the running job to stop as Delete does (the
    /// machine is told to stop), waits for its end without blocking the interface
    /// thread, at most `bound`, then ends the job threads and calls `stopped`.
    void stopJobsForClose(std::function<void()> stopped, std::chrono::milliseconds bound);

public slots:
    void onStart();
    void onPause();
    void onDelete();
    void onEdit();
    void onMoveUp();
    void onMoveDown();
    void onSetCopies();
    void onPreview();
    /// `RefreshList`: the rows from the model, the selected row selected.
    void refreshList();
    /// `DrawQueuePreview`.
    void redrawPreview();
    /// The timer's step (also callable by tests).
    void onTimer();
    /// The save and automatic drawing folders shown anew (after a settings change).
    void refreshFolders();

protected:
    /// The list's columns follow its width.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class StatusSink;
    QWidget* createButtons();
    QWidget* createDeviceGroup();
    void createList();
    void fitColumns();
    void onListSelectionChanged();
    std::vector<int> selectedRows() const;

    FilePanelContext m_ctx;
    QueuedPrompt m_jobPrompt;
    CImportHPGL m_reader;
    WorkQueue m_queue;
    InkCounters m_ink;
    JobRunner m_runner;
    std::unique_ptr<StatusSink> m_statusSink;
    GuiJobEvents m_events;
    QTimer m_timer;
    QTimer m_closeTimer;
    QElapsedTimer m_closeClock;

    std::function<void(const QString&)> m_statusText;
    std::function<void(const EditorFile&)> m_onEdit;
    std::function<void()> m_onJobEnded;

    QToolButton* m_buttons[ButtonCount] = {};
    QTableWidget* m_list = nullptr;
    QueuePreviewArea* m_preview = nullptr;
    QLabel* m_savePath = nullptr;
    QLabel* m_autoPath = nullptr;
    QLabel* m_linkKind = nullptr;
    QLabel* m_linkState = nullptr;
    bool m_refreshing = false;
};

}  // namespace vantorel
