#pragma once
// The work queue of the file panel as a model without widgets: the entries, the
// selected row, the panel's commands and the rows the list shows. The panel widget
// displays `RefreshList` and calls the commands; the job runner reads and writes the
// entries through the entry helpers. User interface thread only.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "jobs/file_info.h"
#include "jobs/runner_queue.h"

namespace vantorel {

class CImportHPGL;
class IJobControl;
class IUserPrompt;
class LinkState;
struct ParameterSet;
struct PlotState;
struct ProgramPaths;
struct SegmentResult;

/// Copies a record may have (the copies dialog accepts whole numbers in this range).
inline constexpr int kMinCopies = 1;
inline constexpr int kMaxCopies = 100;

/// String ids of the state texts of the list.
inline constexpr int kTextWaiting = 4085;
inline constexpr int kTextWorking = 4086;
inline constexpr int kTextPause = 4087;

/// The state a Start leaves: held (2) becomes waiting, a paused or pausing job (5, 6)
/// working again; every other state stays.
int StateAfterStart(int state);
/// The state a Pause leaves: working (0) becomes a pause request (5), waiting (1)
/// held (2); every other state stays.
int StateAfterPause(int state);
/// True for the states of a job the machine is working on (0, 5, 6): Delete ends
/// such a job (state 3) instead of removing its entry.
bool IsWorkingState(int state);
/// The list text for a state: 4086 "Working", 4085 "Waiting", 4087 "Pause".
int StateTextId(int state);

/// The file open in the editor: its folder and its name.
struct EditorFile {
    std::string m_strFilePath;  ///< folder
    std::string m_strFileName;  ///< name without folder
};

/// One row of the queue list.
struct QueueRow {
    std::string fileName;
    int lengthMM = 0;  ///< round(m_rcBound.right / 40)
    int widthMM = 0;   ///< round(m_rcBound.bottom / 40)
    int copies = 0;
    int stateTextId = kTextWaiting;
    std::string filePath;
};

/// What `RefreshList` gives the list: the rows in queue order and the row to select
/// (−1 for none).
struct QueueRows {
    std::vector<QueueRow> rows;
    int selected = -1;
};

/// How an add to the queue ended.
struct AddOutcome {
    int queued = 0;            ///< entries appended (pieces count one each)
    bool plotChanged = false;  ///< the editor's plot lost the pieces on the sheet: redraw the view
};

/// How the copies command ended.
enum class CopiesOutcome {
    NoSelection,  ///< 4089 was shown
    NoEntry,      ///< the selected row has no entry: 4091 was shown
    Cancelled,    ///< the dialog was cancelled
    Refused,      ///< the number is outside 1..100; nothing changed
    Set,          ///< the entry has the new number
};

/// The program objects the queue works with. All are owned by the program (or built
/// fresh by a test) and must outlive the queue; the queue reads the settings anew at
/// every command, so a dialog's changes apply at once.
struct QueueContext {
    const ParameterSet& params;
    const ProgramPaths& paths;  ///< g_strPlotFolder, the automatic drawing folder's default
    PlotState& plotState;       ///< the editor: g_CurPlot and its selection
    CImportHPGL& reader;        ///< the program's one HPGL reader
    const LinkState& link;      ///< g_bConnected
    IUserPrompt& prompt;
};

/// `g_listFileInfo` with the panel's `m_nSelect` and commands.
///
/// The running job keeps a record of its own (the job runner's); the entry it came
/// from stays in the queue as a separate copy. Start, Pause and Delete reach the
/// running job through `IJobControl`: when they act on the entry whose `m_nEntryId`
/// is the running one, they take the state from the runner, apply their transition,
/// store the result into the entry and hand it to the runner with `SetRunningState`.
/// They never copy any other entry over the running record.
///
/// The job runner sees the queue as an `IRunnerQueue`.
class WorkQueue final : public IRunnerQueue {
public:
    /// Creates the panel's model: empties `g_strPlotFolder` (every file, also in
    /// subfolders; the folders stay) and selects nothing.
    explicit WorkQueue(QueueContext context);
    WorkQueue(const WorkQueue&) = delete;
    WorkQueue& operator=(const WorkQueue&) = delete;

    /// The runner that Start, Pause, Delete and the timer reach (may be null: then no
    /// job runs). Not owned.
    void setJobControl(IJobControl* control) { m_control = control; }
    /// Called whenever the list has to be rebuilt (`RefreshList` and the preview).
    void setRowsChangedHandler(std::function<void()> handler) { m_onRowsChanged = std::move(handler); }

    // --- the queue as data -------------------------------------------------------

    /// `g_listFileInfo`, in order.
    const FileInfoList& entries() const { return g_listFileInfo; }
    int size() const { return static_cast<int>(g_listFileInfo.size()); }
    /// `m_nSelect`: the selected position, −1 for none. A click on the list sets it.
    int selected() const { return m_nSelect; }
    void setSelected(int position) { m_nSelect = position; }
    /// The add command's cut-from-sample flag: set when the user agreed to 4166 in the
    /// last add; cleared at the start of every add.
    bool cutFromSample() const { return m_bCutFromSample; }

    /// Appends `entry` with a new `m_nEntryId` (unique, increasing, never reused) and
    /// returns that id. Every way into the queue goes through here.
    std::uint64_t Append(CFileInfo entry);

    // --- entry helpers of the job runner -----------------------------------------

    /// A copy of the entry at `position`; nothing when there is none.
    std::optional<CFileInfo> LoadEntry(int position) const;
    /// Stores `record` at `position` (the entry keeps its `m_nEntryId`). False when
    /// there is no entry there.
    bool StoreEntry(int position, const CFileInfo& record);
    /// The position of the entry with this id; nothing when it left the queue. Moves
    /// and deletes change positions, the id stays.
    std::optional<int> FindById(std::uint64_t entryId) const;
    /// The position of the first entry with this file name; nothing when none has it.
    std::optional<int> FindFirstByName(const std::string& fileName) const;
    /// Removes the first entry with this file name. False when none has it.
    bool RemoveFirstByName(const std::string& fileName);
    /// Stores `record` into every entry with `record.m_strFileName`, each keeping its
    /// own `m_nEntryId`; returns how many entries were written.
    int StoreIntoAllByName(const CFileInfo& record);

    // --- the queue as the job runner sees it --------------------------------------

    int Count() const override { return size(); }
    /// The entry at `position`, or null; valid until the queue changes.
    const CFileInfo* Entry(int position) const override;
    /// `StoreEntry`; the entry keeps its `m_nEntryId`.
    void Store(int position, const CFileInfo& entry) override { StoreEntry(position, entry); }
    /// Removes the entry at `position` (nothing when there is none).
    void Remove(int position) override;
    void SetSelect(int position) override { setSelected(position); }

    // --- commands ------------------------------------------------------------------

    /// Command 32822: adds the editor's plot (or the pieces on the sheet, or the page
    /// pieces) to the queue and writes the HPGL copy. `current` is the file open in
    /// the editor. May ask 4165/4166 and move elements out of the editor's plot.
    AddOutcome OnAddToQueue(const EditorFile& current);
    /// Reads folder/name with the HPGL reader into a new entry (an empty plot when it
    /// cannot be read) and appends it, or its cut-off pages when page segmentation is
    /// on and the folder is not the plot folder. No HPGL copy. Returns the number of
    /// entries appended.
    int QueueFile(const std::filesystem::path& folder, const std::string& name);
    /// Queues every file (not folders) of `folder`, in name order, deleting each after
    /// it was queued when `deleteAfter`. A file is taken only once it has stayed the
    /// same (size and write time) from one scan to the next, so that a file another
    /// program is still writing into the folder is never read half-written and then
    /// deleted. A file the reader cannot open is neither queued nor deleted: it is
    /// reported once and left alone until it changes (it may be another user's
    /// file). True when a file was queued.
    bool ScanAutoFolder(const std::filesystem::path& folder, bool deleteAfter);

    /// Command 32825.
    void OnStart();
    /// The panel's Pause button (32826).
    void OnPause();
    /// The main menu's Pause (32826): does what the panel button does.
    void OnMenuPause() { OnPause(); }
    /// Command 32827 on the list's selected rows (any order). Asks 4160/4161 first.
    void OnDelete(std::vector<int> selectedRows);
    /// Button 32823: takes the selected entry out of the queue and opens its source
    /// file in the editor (the queue's HPGL copy stays). Returns the editor's new
    /// current file (the caller marks the document changed and redraws), or nothing
    /// when no entry is selected.
    std::optional<EditorFile> OnEdit();
    /// Buttons 32858 and 32859. Moving does not look at states.
    void OnMoveUp();
    void OnMoveDown();
    /// Button 1008: `askCopies` is the copies dialog, called with the entry's copies;
    /// it returns the number entered, or nothing for Cancel.
    CopiesOutcome OnSetCopies(const std::function<std::optional<int>(int current)>& askCopies);
    /// Command 32821, first half: marks the selected entry (`m_bSelected`, all others
    /// cleared). Returns the marked position for the preview dialog; nothing when
    /// none is marked (with an empty queue 4097 was shown).
    std::optional<int> OnPreview();
    /// Command 32821 after the preview dialog's OK: `m_nStartOffset` = the start
    /// position in millimetres × the plot's units per millimetre, truncated.
    bool SetStartOffset(int position, double startMM);

    /// The panel timer (every 500 ms): with the link up, queues and deletes the files
    /// of the automatic drawing folder, and with g_bAutoWork asks the runner to run
    /// the first entry. Does nothing when called again from within itself (a message
    /// box of the reader may run the event loop). True when rows were added.
    bool OnTimer();

    /// The list's rows. The running entry shows the running job's state.
    QueueRows RefreshList() const;
    /// Tells the rows-changed handler that the list must be rebuilt (`RefreshList`).
    /// The commands call it themselves; callers that append entries call it once
    /// after the last one.
    void Changed() override;

private:
    /// The entry's state as it is: the runner's for the running entry.
    int currentState(const CFileInfo& entry) const;
    /// Stores `state` into the entry at `position` and, when it is the running entry,
    /// hands it to the runner.
    void applyState(int position, int state);
    /// Start and Pause on the selected entry (which exists): the state after `rule`,
    /// stored as `applyState` does, then the list is refreshed.
    void changeSelectedState(int (*rule)(int));
    /// The automatic drawing folder: g_strAutoPath, or the default when empty.
    std::filesystem::path autoFolder() const;
    /// Appends the new entry whole and writes its HPGL copy into the plot folder.
    void appendWithCopy(CFileInfo entry);
    /// Appends segmentation pieces of `source` (already written by segmentation).
    int appendPieces(const CFileInfo& source, const SegmentResult& result);
    /// `QueueFile`; with `skipUnreadable`, a file the reader cannot open is not
    /// queued and -1 is returned.
    int queueFile(const std::filesystem::path& folder, const std::string& name, bool skipUnreadable);

    QueueContext m_ctx;
    IJobControl* m_control = nullptr;
    std::function<void()> m_onRowsChanged;
    FileInfoList g_listFileInfo;
    int m_nSelect = -1;
    bool m_bCutFromSample = false;
    bool m_bInTimer = false;
    std::uint64_t m_nLastEntryId = 0;
    /// Files of the automatic drawing folder left where they are (queued but not
    /// deletable, or not readable), with their write time then.
    std::map<std::filesystem::path, std::filesystem::file_time_type> m_leftInFolder;
    /// Size and write time of the automatic drawing folder's files at the last scan.
    std::map<std::filesystem::path, std::pair<std::uintmax_t, std::filesystem::file_time_type>> m_lastSeen;
};

}  // namespace vantorel
