/*
 * Keeps the work queue as a vector of CFileInfo entries plus a selected position, and turns the
 * panel's commands into edits of that vector. Append gives each entry an increasing id, so an
 * entry can still be found by id after moves and deletes shift its position. currentState and
 * applyState send a state read or write to the runner, through m_control, whenever the entry is
 * the running one. Commands that change rows end with Changed, which calls the panel's handler;
 * the panel then rebuilds its rows from RefreshList. The state rules are free functions so that
 * Start and Pause can hand them to changeSelectedState.
 */
#include "jobs/work_queue.h"

#include <algorithm>
#include <system_error>
#include <utility>

#include "jobs/job_control.h"
#include "jobs/queue_add.h"
#include "link/link_state.h"
#include "plot/hpgl_reader.h"
#include "plot/plot_state.h"
#include "settings/parameter_set.h"
#include "settings/program_paths.h"
#include "util/user_prompt.h"

namespace vantorel {

namespace {

constexpr int kMsgNoSelectionForCopies = 4089;
constexpr int kMsgFileEmpty = 4091;
constexpr int kMsgNoPreviewFile = 4097;
constexpr int kAskDelete = 4160;
constexpr int kCaptionTips = 4161;

/// round(units / 40) as the list shows it: add 0.5 and truncate.
int UnitsToListMM(int32_t units) {
    // Truncation after adding 0.5 rounds halves up for non-negative values: 2020 units gives 50.5
    // + 0.5 = 51.0, shown as 51; 1019 units gives 25.475 + 0.5 = 25.975, shown as 25.
    return static_cast<int>(static_cast<double>(units) / kUnitsPerMM + 0.5);
}

}  // namespace

int StateAfterStart(int state) {
    switch (state) {
        case kStateHeld:
            return kStateWaiting;
        case kStatePauseRequested:
        case kStatePausedInMachine:
            return kStateWorking;
        default:
            return state;
    }
}

int StateAfterPause(int state) {
    switch (state) {
        case kStateWorking:
            return kStatePauseRequested;
        case kStateWaiting:
            return kStateHeld;
        default:
            return state;
    }
}

bool IsWorkingState(int state) {
    return state == kStateWorking || state == kStatePauseRequested || state == kStatePausedInMachine;
}

int StateTextId(int state) {
    switch (state) {
        case kStateWorking:
            return kTextWorking;
        case kStateWaiting:
            return kTextWaiting;
        default:
            return kTextPause;
    }
}

WorkQueue::WorkQueue(QueueContext context) : m_ctx(context) {
    // The plot folder is emptied once, when the model is built, before any entry can refer to a
    // file in it.
    EmptyPlotFolder(m_ctx.paths.g_strPlotFolder);
}

std::uint64_t WorkQueue::Append(CFileInfo entry) {
    // Pre-increment from 0 makes the first id 1, so 0 is never handed out.
    entry.m_nEntryId = ++m_nLastEntryId;
    g_listFileInfo.push_back(std::move(entry));
    return m_nLastEntryId;
}

std::optional<CFileInfo> WorkQueue::LoadEntry(int position) const {
    if (position < 0 || position >= size()) {
        return std::nullopt;
    }
    return g_listFileInfo[static_cast<std::size_t>(position)];
}

bool WorkQueue::StoreEntry(int position, const CFileInfo& record) {
    if (position < 0 || position >= size()) {
        return false;
    }
    CFileInfo& entry = g_listFileInfo[static_cast<std::size_t>(position)];
    // The id is saved and written back so that a record copied from another entry cannot take over
    // that entry's identity; FindById and the runner keep finding this position.
    const std::uint64_t id = entry.m_nEntryId;
    entry = record;
    entry.m_nEntryId = id;
    return true;
}

const CFileInfo* WorkQueue::Entry(int position) const {
    if (position < 0 || position >= size()) {
        return nullptr;
    }
    return &g_listFileInfo[static_cast<std::size_t>(position)];
}

void WorkQueue::Remove(int position) {
    if (position >= 0 && position < size()) {
        g_listFileInfo.erase(g_listFileInfo.begin() + position);
    }
}

std::optional<int> WorkQueue::FindById(std::uint64_t entryId) const {
    for (int i = 0; i < size(); ++i) {
        if (g_listFileInfo[static_cast<std::size_t>(i)].m_nEntryId == entryId) {
            return i;
        }
    }
    return std::nullopt;
}

std::optional<int> WorkQueue::FindFirstByName(const std::string& fileName) const {
    for (int i = 0; i < size(); ++i) {
        if (g_listFileInfo[static_cast<std::size_t>(i)].m_strFileName == fileName) {
            return i;
        }
    }
    return std::nullopt;
}

bool WorkQueue::RemoveFirstByName(const std::string& fileName) {
    const std::optional<int> position = FindFirstByName(fileName);
    if (!position) {
        return false;
    }
    g_listFileInfo.erase(g_listFileInfo.begin() + *position);
    return true;
}

int WorkQueue::StoreIntoAllByName(const CFileInfo& record) {
    int stored = 0;
    for (int i = 0; i < size(); ++i) {
        if (g_listFileInfo[static_cast<std::size_t>(i)].m_strFileName == record.m_strFileName) {
            // Each match goes through StoreEntry, so every entry keeps its own id even though all
            // receive the same record.
            StoreEntry(i, record);
            ++stored;
        }
    }
    return stored;
}

int WorkQueue::currentState(const CFileInfo& entry) const {
    if (m_control != nullptr) {
        // A running job's state lives in the runner's own record; when the runner reports one for
        // this id, it wins over the possibly stale copy in the entry.
        if (const std::optional<int> running = m_control->RunningState(entry.m_nEntryId)) {
            return *running;
        }
    }
    return entry.m_nState;
}

void WorkQueue::applyState(int position, int state) {
    CFileInfo& entry = g_listFileInfo[static_cast<std::size_t>(position)];
    entry.m_nState = state;
    // The state is written to the entry and also handed to the runner, so the list and the running
    // job agree on it.
    if (m_control != nullptr && m_control->RunningState(entry.m_nEntryId)) {
        m_control->SetRunningState(entry.m_nEntryId, state);
    }
}

void WorkQueue::Changed() {
    if (m_onRowsChanged) {
        m_onRowsChanged();
    }
}

void WorkQueue::OnStart() {
    // No selection is ignored without a message; any other position outside the queue, such as one
    // left behind by removed rows, shows kMsgFileEmpty.
    if (m_nSelect == -1) {
        return;
    }
    if (m_nSelect < 0 || m_nSelect >= size()) {
        m_ctx.prompt.Message(kMsgFileEmpty);
        return;
    }
    changeSelectedState(StateAfterStart);
    // With automatic work on, the selected job is not run here; OnTimer asks the runner for the
    // first entry on each tick instead.
    if (!m_ctx.params.g_bAutoWork && m_control != nullptr) {
        m_control->RunJob(m_nSelect);
    }
}

void WorkQueue::OnPause() {
    // An empty queue returns silently, even if m_nSelect still holds an old position.
    if (g_listFileInfo.empty()) {
        return;
    }
    if (m_nSelect < 0 || m_nSelect >= size()) {
        m_ctx.prompt.Message(kMsgFileEmpty);
        return;
    }
    changeSelectedState(StateAfterPause);
}

void WorkQueue::changeSelectedState(int (*rule)(int)) {
    const int state = currentState(g_listFileInfo[static_cast<std::size_t>(m_nSelect)]);
    const int next = rule(state);
    if (next != state) {
        applyState(m_nSelect, next);
    }
    // The list is refreshed even when the rule left the state unchanged.
    Changed();
}

void WorkQueue::OnDelete(std::vector<int> selectedRows) {
    // Sorting, removing duplicates and dropping positions outside the queue turns any list of rows
    // into ascending valid ones: {4, 1, 1, 7} in a queue of 6 becomes {1, 4}.
    std::sort(selectedRows.begin(), selectedRows.end());
    selectedRows.erase(std::unique(selectedRows.begin(), selectedRows.end()), selectedRows.end());
    std::erase_if(selectedRows, [this](int p) { return p < 0 || p >= size(); });
    if (selectedRows.empty()) {
        return;
    }
    if (!m_ctx.prompt.AskOkCancel(kAskDelete, kCaptionTips)) {
        return;
    }
    // Holds the entry after `position` when it is waiting: the queue must not run on
    // past a job the user has just ended.
    const auto holdFollowing = [this](int position) {
        const int next = position + 1;
        if (next < size() && currentState(g_listFileInfo[static_cast<std::size_t>(next)]) == kStateWaiting) {
            applyState(next, kStateHeld);
        }
    };
    // Each erase shifts later entries up by one, so `removed` converts an original row into its
    // current position: once row 1 is erased, row 4 is found at 3.
    int removed = 0;
    for (const int collected : selectedRows) {
        const int p = collected - removed;
        const CFileInfo& entry = g_listFileInfo[static_cast<std::size_t>(p)];
        const int state = currentState(entry);
        // Only entries that are not running are erased, together with their copy in the plot
        // folder; the error code keeps a missing file from stopping the delete.
        if (state == kStateWaiting || state == kStateHeld) {
            std::error_code ec;
            std::filesystem::remove(
                m_ctx.paths.g_strPlotFolder / std::filesystem::path(entry.m_strFileName).filename(), ec);
            g_listFileInfo.erase(g_listFileInfo.begin() + p);
            ++removed;
        } else if (IsWorkingState(state)) {
            // A running entry stays in the queue and is marked ended, and the runner gets that
            // state through applyState.
            applyState(p, kStateEnded);
            holdFollowing(p);
        } else if (state == kStateEnded || state == kStateProducerStopped) {
            holdFollowing(p);
        }
    }
    // The selection is cleared when erasing left it past the end of the queue.
    if (m_nSelect >= size()) {
        m_nSelect = -1;
    }
    Changed();
}

std::optional<EditorFile> WorkQueue::OnEdit() {
    if (m_nSelect < 0 || m_nSelect >= size()) {
        return std::nullopt;
    }
    // The entry is copied out before it is erased, because its folder and name are needed after
    // the erase.
    const CFileInfo entry = std::move(g_listFileInfo[static_cast<std::size_t>(m_nSelect)]);
    g_listFileInfo.erase(g_listFileInfo.begin() + m_nSelect);
    m_nSelect = -1;
    Changed();

    PlotState& editor = m_ctx.plotState;
    editor.g_CurPlot.Reset();
    m_ctx.reader.setDrawLabels(m_ctx.params.g_bPen);
    m_ctx.reader.ReadHPGL(std::filesystem::path(entry.m_strFilePath) / entry.m_strFileName, editor.g_CurPlot,
                          m_ctx.prompt);
    // The editor's selection flags are sized to the newly read plot's elements, all cleared, so
    // they match the new list.
    editor.g_pSelIndex.assign(editor.g_CurPlot.m_List.size(), 0);
    editor.g_nSelCount = 0;
    return EditorFile{entry.m_strFilePath, entry.m_strFileName};
}

void WorkQueue::OnMoveUp() {
    // Position 0 has nothing above it, so moving up needs a selection of at least 1.
    if (m_nSelect <= 0 || m_nSelect >= size()) {
        return;
    }
    const auto at = g_listFileInfo.begin() + m_nSelect;
    std::iter_swap(at, at - 1);
    --m_nSelect;
    Changed();
}

void WorkQueue::OnMoveDown() {
    // For an empty queue size() - 1 is -1, so every selection returns here.
    if (m_nSelect < 0 || m_nSelect >= size() - 1) {
        return;
    }
    const auto at = g_listFileInfo.begin() + m_nSelect;
    std::iter_swap(at, at + 1);
    ++m_nSelect;
    Changed();
}

CopiesOutcome WorkQueue::OnSetCopies(const std::function<std::optional<int>(int current)>& askCopies) {
    if (m_nSelect == -1) {
        m_ctx.prompt.Message(kMsgNoSelectionForCopies);
        return CopiesOutcome::NoSelection;
    }
    if (m_nSelect < 0 || m_nSelect >= size()) {
        m_ctx.prompt.Message(kMsgFileEmpty);
        return CopiesOutcome::NoEntry;
    }
    CFileInfo& entry = g_listFileInfo[static_cast<std::size_t>(m_nSelect)];
    const std::optional<int> copies = askCopies(entry.m_nCopies);
    if (!copies) {
        return CopiesOutcome::Cancelled;
    }
    // A number outside kMinCopies..kMaxCopies is refused without any message, and the entry keeps
    // its old count.
    if (*copies < kMinCopies || *copies > kMaxCopies) {
        return CopiesOutcome::Refused;
    }
    entry.m_nCopies = *copies;
    Changed();
    return CopiesOutcome::Set;
}

std::optional<int> WorkQueue::OnPreview() {
    std::optional<int> marked;
    for (int i = 0; i < size(); ++i) {
        // Every entry's flag is rewritten, so at most the selected entry ends up marked; a
        // selection outside the queue marks none and returns nothing.
        const bool isSelected = i == m_nSelect;
        g_listFileInfo[static_cast<std::size_t>(i)].m_bSelected = isSelected;
        if (isSelected) {
            marked = i;
        }
    }
    if (g_listFileInfo.empty()) {
        m_ctx.prompt.Message(kMsgNoPreviewFile);
    }
    return marked;
}

bool WorkQueue::SetStartOffset(int position, double startMM) {
    if (position < 0 || position >= size()) {
        return false;
    }
    CFileInfo& entry = g_listFileInfo[static_cast<std::size_t>(position)];
    // Millimetres are converted with the entry's own plot scale and then truncated: 12.34 mm at 40
    // units per mm gives 493.6, stored as 493.
    entry.m_nStartOffset = static_cast<int>(startMM * entry.m_plot.m_dUnitsPerMM);
    return true;
}

std::filesystem::path WorkQueue::autoFolder() const {
    if (m_ctx.params.g_strAutoPath.empty()) {
        return m_ctx.paths.defaultAutoPath;
    }
    return m_ctx.params.g_strAutoPath;
}

bool WorkQueue::OnTimer() {
    if (m_bInTimer) {
        return false;
    }
    // The guard sets m_bInTimer and its destructor clears it on every way out of the scope,
    // including an exception from the scan.
    struct Reentry {
        bool& flag;
        explicit Reentry(bool& f) : flag(f) { flag = true; }
        ~Reentry() { flag = false; }
    } reentry(m_bInTimer);
    bool found = false;
    if (m_ctx.link.g_bConnected.load(std::memory_order_acquire)) {
        found = ScanAutoFolder(autoFolder(), true);
        if (found) {
            Changed();
        }
        // With automatic work on, the runner is asked for entry 0 on every tick while the link is
        // up, whether or not this scan found a file.
        if (m_ctx.params.g_bAutoWork && m_control != nullptr) {
            m_control->RunJob(0);
        }
    }
    return found;
}

QueueRows WorkQueue::RefreshList() const {
    QueueRows list;
    list.rows.reserve(g_listFileInfo.size());
    for (const CFileInfo& entry : g_listFileInfo) {
        list.rows.push_back(QueueRow{entry.m_strFileName, UnitsToListMM(entry.m_rcBound.right),
                                     UnitsToListMM(entry.m_rcBound.bottom), entry.m_nCopies,
                                     StateTextId(currentState(entry)), entry.m_strFilePath});
    }
    // A selection outside the queue is reported to the list as -1.
    list.selected = m_nSelect >= 0 && m_nSelect < size() ? m_nSelect : -1;
    return list;
}

}  // namespace vantorel
