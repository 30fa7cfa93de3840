/*
 * Builds the file panel, which holds a row of tool buttons, the queue table, a small preview, and
 * a group that shows the folders and the link state, and it wires the work queue, job runner, job
 * events and status sink together. The queue is the model. Each button forwards to a WorkQueue
 * handler, and the queue's rows-changed callback rebuilds the table and then the preview. Table
 * selection is written back to the queue. A repeating timer drives WorkQueue::OnTimer. Job ends
 * reach the handler set with setJobEndedHandler through GuiJobEvents. Closing goes through
 * stopJobsForClose, which ends the job threads before calling back.
 */
#include "panel/file_manage_dlg.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFontMetrics>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QStyle>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "dialogs/preview_dlg.h"
#include "dialogs/set_time_dlg.h"
#include "link/link_service.h"
#include "panel/queue_preview.h"
#include "settings/parameter_set.h"
#include "settings/program_paths.h"
#include "ui_text.h"
#include "util/string_table.h"

namespace vantorel {
namespace {

// These are the periods of the two timers: the queue step, and the close poll that checks
// jobRunning every 20 ms.
constexpr int kIntervalMs = 500;
constexpr int kCloseTickMs = 20;
constexpr int kTextGroup = 4000;
constexpr int kTextSavePath = 4105;
constexpr int kTextAutoPath = 4106;
constexpr int kTextMM = 5405;  // "(mm)" after the length and width headers
// Text ids and width shares of the six list columns, in column order. Each share is in eighths of
// the viewport width, so with an 800-pixel viewport column 0 asks for 300 pixels and column 5 asks
// for 400.
constexpr int kColumnText[6] = {4079, 4080, 4081, 4082, 4083, 4084};
constexpr int kColumnEighths[6] = {3, 3, 3, 2, 2, 4};

struct ButtonSpec {
    int tooltip;
    QStyle::StandardPixmap icon;
    const char* name;
};
// Indexed by CFileManageDlg::Button, so the order here must match the enum and the handler table
// in createButtons. The name becomes the button's object name.
constexpr ButtonSpec kButtons[CFileManageDlg::ButtonCount] = {
    {4107, QStyle::SP_MediaPlay, "start"},
    {4108, QStyle::SP_MediaPause, "pause"},
    {4109, QStyle::SP_TrashIcon, "delete"},
    {4110, QStyle::SP_FileDialogDetailedView, "edit"},
    {4077, QStyle::SP_ArrowUp, "moveUp"},
    {4078, QStyle::SP_ArrowDown, "moveDown"},
    {4076, QStyle::SP_FileDialogListView, "copies"},
    {4111, QStyle::SP_FileDialogContentsView, "preview"},
};

// An empty folder setting shows the program's default path instead.
QString pathText(const std::string& setting, const std::filesystem::path& fallback) {
    return QString::fromStdString(setting.empty() ? fallback.string() : setting);
}

}  // namespace

/// The status bar pane of the job, through the window's handler.
class CFileManageDlg::StatusSink final : public IJobStatusSink {
public:
    explicit StatusSink(CFileManageDlg& panel) : m_panel(panel) {}
    // The sink holds the panel by reference, so it must not outlive it. Status text is dropped
    // while no status handler is set.
    void SetStatusText(const std::string& status) override {
        if (m_panel.m_statusText) {
            m_panel.m_statusText(QString::fromStdString(status));
        }
    }

private:
    CFileManageDlg& m_panel;
};

// Members are built in declaration order, so m_reader exists before m_queue takes it and m_queue
// exists before m_runner. The runner options are the program paths' defaults with the link's
// silent budget.
CFileManageDlg::CFileManageDlg(FilePanelContext context, QWidget* parent)
    : QWidget(parent),
      m_ctx(context),
      m_jobPrompt(context.prompt, *this),
      m_queue(QueueContext{context.params, context.paths, context.plotState, m_reader, context.link.state(),
                           context.prompt}),
      m_ink(context.params.InkBox),
      m_runner(m_queue, context.params, context.link.state(), m_jobPrompt, m_ink,
               [&] {
                   JobRunnerOptions o = JobRunnerOptions::For(context.paths);
                   o.silentBudget = context.link.config().silentBudget;
                   return o;
               }()),
      m_statusSink(std::make_unique<StatusSink>(*this)),
      m_events(*this, m_runner,
               GuiJobEvents::Observers{.progress = {},
                                       .ended =
                                           [this](const JobRecord&) {
                                               // Runs on the interface thread, after the runner's
                                               // OnJobEnd has handled the record.
                                               if (m_onJobEnded) {
                                                   m_onJobEnded();
                                               }
                                           },
                                       .fileSent = {}}) {
    setObjectName(QStringLiteral("filePanel"));
    // Wiring happens after construction because the runner, queue and events refer to each other.
    // The queue reaches the runner only through setJobControl.
    m_runner.setEvents(&m_events);
    m_runner.setStatusSink(m_statusSink.get());
    m_runner.setDevice(&m_ctx.link.device());
    m_queue.setJobControl(&m_runner);
    // Any change of the queue's rows rebuilds the table first and then the preview of the selected
    // entry.
    m_queue.setRowsChangedHandler([this] {
        refreshList();
        redrawPreview();
    });

    createList();
    m_preview = new QueuePreviewArea(this);
    m_preview->setLineType(m_ctx.params.g_nLineType);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(createButtons());
    layout->addWidget(m_list, 3);
    layout->addWidget(m_preview, 2);
    layout->addWidget(createDeviceGroup());

    connect(&m_ctx.link, &LinkService::linkKindTextChanged, this,
            [this](int id) { m_linkKind->setText(uiText(id)); });
    connect(&m_ctx.link, &LinkService::linkStateTextChanged, this,
            [this](int id) { m_linkState->setText(uiText(id)); });

    // The table is filled once before the first timer tick.
    refreshList();
    connect(&m_timer, &QTimer::timeout, this, &CFileManageDlg::onTimer);
    m_timer.start(kIntervalMs);
}

// Timers stop first so that no queue step or close poll runs during teardown. The queue is
// detached from the runner before the job threads end. This body runs before any member is
// destroyed, so the job threads are stopped while m_events still exists.
CFileManageDlg::~CFileManageDlg() {
    m_timer.stop();
    m_closeTimer.stop();
    m_queue.setJobControl(nullptr);
    m_runner.StopJobThreads();
}

QWidget* CFileManageDlg::createButtons() {
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    using Slot = void (CFileManageDlg::*)();
    // Same order as Button and kButtons, so handlers[b] belongs to button b.
    const Slot handlers[ButtonCount] = {&CFileManageDlg::onStart,     &CFileManageDlg::onPause,
                                        &CFileManageDlg::onDelete,    &CFileManageDlg::onEdit,
                                        &CFileManageDlg::onMoveUp,    &CFileManageDlg::onMoveDown,
                                        &CFileManageDlg::onSetCopies, &CFileManageDlg::onPreview};
    for (int b = 0; b < ButtonCount; ++b) {
        auto* button = new QToolButton(row);
        button->setObjectName(QString::fromLatin1(kButtons[b].name));
        button->setIcon(style()->standardIcon(kButtons[b].icon));
        button->setToolTip(uiText(kButtons[b].tooltip));
        button->setAutoRaise(true);
        connect(button, &QToolButton::clicked, this, handlers[b]);
        layout->addWidget(button);
        m_buttons[b] = button;
    }
    layout->addStretch(1);
    return row;
}

void CFileManageDlg::createList() {
    m_list = new QTableWidget(0, 6, this);
    m_list->setObjectName(QStringLiteral("queueList"));
    QStringList headers;
    for (int c = 0; c < 6; ++c) {
        QString header = uiText(kColumnText[c]);
        if (c == 1 || c == 2) {
            header += uiText(kTextMM);
        }
        headers << header;
    }
    m_list->setHorizontalHeaderLabels(headers);
    m_list->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    m_list->verticalHeader()->hide();
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setShowGrid(true);
    // Viewport resizes reach eventFilter, which refits the columns.
    m_list->viewport()->installEventFilter(this);
    connect(m_list, &QTableWidget::itemSelectionChanged, this, &CFileManageDlg::onListSelectionChanged);
}

QWidget* CFileManageDlg::createDeviceGroup() {
    auto* group = new QGroupBox(uiText(kTextGroup), this);
    m_savePath = new QLabel(group);
    m_autoPath = new QLabel(group);
    // The two path labels must exist before refreshFolders fills them.
    refreshFolders();
    m_linkKind = new QLabel(uiText(m_ctx.link.kindTextId()), group);
    m_linkState = new QLabel(uiText(m_ctx.link.stateTextId()), group);
    m_linkKind->setObjectName(QStringLiteral("linkKind"));
    m_linkState->setObjectName(QStringLiteral("linkState"));
    for (QLabel* path : {m_savePath, m_autoPath}) {
        path->setWordWrap(true);
        path->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }
    auto* form = new QFormLayout(group);
    form->setRowWrapPolicy(QFormLayout::WrapLongRows);
    form->addRow(uiText(kTextSavePath), m_savePath);
    form->addRow(uiText(kTextAutoPath), m_autoPath);
    auto* link = new QHBoxLayout;
    link->addWidget(m_linkKind);
    link->addWidget(m_linkState);
    link->addStretch(1);
    form->addRow(link);
    return group;
}

// Existing cells are reused and new rows get centred cells. setRowCount drops any rows past the
// new count.
void CFileManageDlg::refreshList() {
    const QueueRows rows = m_queue.RefreshList();
    // While this flag is set, onListSelectionChanged ignores the selection changes made here, so
    // clearing and reselecting rows does not write back into the queue.
    m_refreshing = true;
    m_list->clearSelection();
    m_list->setRowCount(static_cast<int>(rows.rows.size()));
    for (int r = 0; r < static_cast<int>(rows.rows.size()); ++r) {
        const QueueRow& row = rows.rows[static_cast<std::size_t>(r)];
        const QString cells[6] = {QString::fromStdString(row.fileName),
                                  QString::number(row.lengthMM),
                                  QString::number(row.widthMM),
                                  QString::number(row.copies),
                                  uiText(row.stateTextId),
                                  QString::fromStdString(row.filePath)};
        for (int c = 0; c < 6; ++c) {
            QTableWidgetItem* item = m_list->item(r, c);
            if (item == nullptr) {
                item = new QTableWidgetItem;
                item->setTextAlignment(Qt::AlignCenter);
                m_list->setItem(r, c, item);
            }
            item->setText(cells[c]);
        }
    }
    // A negative index leaves the table with nothing selected.
    if (rows.selected >= 0) {
        m_list->selectRow(rows.selected);
    }
    m_refreshing = false;
}

void CFileManageDlg::redrawPreview() {
    // When LoadEntry gives no entry, the preview is cleared. The line type is read again each time
    // so that a settings change shows.
    const std::optional<CFileInfo> entry = m_queue.LoadEntry(m_queue.selected());
    m_preview->setLineType(m_ctx.params.g_nLineType);
    m_preview->setPlot(entry ? std::optional<CPlotData>(entry->m_plot) : std::nullopt);
}

// The queue's selection becomes the current row if that row is selected, otherwise the lowest
// selected row, otherwise -1. For example, rows 2 and 5 selected with row 7 current gives 2.
void CFileManageDlg::onListSelectionChanged() {
    if (m_refreshing) {
        return;
    }
    const std::vector<int> rows = selectedRows();
    const int current = m_list->currentRow();
    const bool currentSelected = std::find(rows.begin(), rows.end(), current) != rows.end();
    m_queue.setSelected(currentSelected ? current : (rows.empty() ? -1 : rows.front()));
    redrawPreview();
}

// Sorted ascending so callers get rows in table order, whatever order the selection model lists
// them in.
std::vector<int> CFileManageDlg::selectedRows() const {
    std::vector<int> rows;
    for (const QModelIndex& index : m_list->selectionModel()->selectedRows()) {
        rows.push_back(index.row());
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

void CFileManageDlg::onStart() {
    m_queue.OnStart();
}

void CFileManageDlg::onPause() {
    m_queue.OnPause();
}

void CFileManageDlg::onDelete() {
    // Every selected row goes to the queue, not only the queue's single selected entry.
    m_queue.OnDelete(selectedRows());
}

void CFileManageDlg::onEdit() {
    const std::optional<EditorFile> file = m_queue.OnEdit();
    if (!file) {
        return;
    }
    // The preview is cleared before the edit handler takes the file.
    m_preview->setPlot(std::nullopt);
    if (m_onEdit) {
        m_onEdit(*file);
    }
}

void CFileManageDlg::onMoveUp() {
    m_queue.OnMoveUp();
}

void CFileManageDlg::onMoveDown() {
    m_queue.OnMoveDown();
}

void CFileManageDlg::onSetCopies() {
    // The queue passes the current copy count. Cancelling the modal dialog returns nullopt to the
    // queue.
    m_queue.OnSetCopies([this](int current) -> std::optional<int> {
        CSetTimeDlg dialog(current, m_ctx.prompt, window());
        if (dialog.exec() != QDialog::Accepted) {
            return std::nullopt;
        }
        return dialog.copies();
    });
}

void CFileManageDlg::onPreview() {
    // Nothing is shown when the queue gives no entry position.
    const std::optional<int> marked = m_queue.OnPreview();
    if (!marked) {
        return;
    }
    const std::optional<CFileInfo> entry = m_queue.LoadEntry(*marked);
    CPreViewDlg dialog(entry->m_plot, m_ctx.params.g_nLineType, m_ctx.prompt, window());
    if (dialog.exec() == QDialog::Accepted) {
        // The entry may have left the queue while the dialog was open (a job ended).
        if (const std::optional<int> position = m_queue.FindById(entry->m_nEntryId)) {
            // The dialog's start point becomes that entry's start offset at its current position.
            m_queue.SetStartOffset(*position, dialog.startPoint());
        }
    }
}

void CFileManageDlg::refreshFolders() {
    m_savePath->setText(pathText(m_ctx.params.g_strSavePath, m_ctx.paths.defaultSavePath));
    m_autoPath->setText(pathText(m_ctx.params.g_strAutoPath, m_ctx.paths.defaultAutoPath));
}

void CFileManageDlg::onTimer() {
    m_queue.OnTimer();
}

// Stopping the queue timer first keeps its step from starting another entry while the panel
// closes.
void CFileManageDlg::stopJobsForClose(std::function<void()> stopped, std::chrono::milliseconds bound) {
    m_timer.stop();
    // With no job running, the job threads end at once and stopped runs before this returns.
    if (!m_runner.jobRunning()) {
        m_runner.StopJobThreads();
        stopped();
        return;
    }
    // As Delete on the running entry: the job tells the machine to stop and ends.
    for (const CFileInfo& entry : m_queue.entries()) {
        if (m_runner.RunningState(entry.m_nEntryId)) {
            m_runner.SetRunningState(entry.m_nEntryId, kStateEnded);
        }
    }
    // The clock measures bound. Earlier connections of the close timer are dropped, so a repeated
    // call does not also run an older stopped callback.
    m_closeClock.start();
    m_closeTimer.disconnect();
    connect(&m_closeTimer, &QTimer::timeout, this, [this, stopped = std::move(stopped), bound] {
        // Each tick returns early until the job has ended or bound has passed. With a 1000 ms
        // bound, about 50 ticks pass at most before the threads are ended anyway.
        if (m_runner.jobRunning() && !m_closeClock.hasExpired(bound.count())) {
            return;
        }
        m_closeTimer.stop();
        m_runner.StopJobThreads();
        stopped();
    });
    m_closeTimer.start(kCloseTickMs);
}

bool CFileManageDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_list->viewport() && event->type() == QEvent::Resize) {
        fitColumns();
    }
    // The event is passed on, so the viewport still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

void CFileManageDlg::fitColumns() {
    // Shares of the list's width, but never narrower than the column's title.
    const int w = m_list->viewport()->width();
    const QFontMetrics metrics(m_list->horizontalHeader()->font());
    for (int c = 0; c < 6; ++c) {
        const QTableWidgetItem* header = m_list->horizontalHeaderItem(c);
        // The title width gets 16 pixels of padding, and a missing header item counts as an empty
        // title. For example, with a 400-pixel viewport, column 3's share is 100, but a 120-pixel
        // title keeps it at 120.
        const int title = metrics.horizontalAdvance(header != nullptr ? header->text() : QString()) + 16;
        m_list->setColumnWidth(c, std::max(title, w * kColumnEighths[c] / 8));
    }
}

}  // namespace vantorel
