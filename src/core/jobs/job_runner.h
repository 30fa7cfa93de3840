#pragma once
// The job runner: starts one waiting queue entry at a time on a job thread of its
// own, and handles the job's end and progress on the owner's thread (the user
// interface thread, or the headless owner of the command-line tool).

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "jobs/job_control.h"
#include "jobs/job_dispatch.h"
#include "jobs/job_events.h"
#include "jobs/job_record.h"
#include "jobs/runner_queue.h"
#include "link/device_para.h"
#include "link/exchange.h"
#include "output/ink.h"
#include "settings/parameter_set.h"
#include "settings/program_paths.h"
#include "util/user_prompt.h"

namespace vantorel {

/// `WriteHistory`(path, isStart, percent): appends the start half (isStart; percent
/// ignored) or the end half of a history record. `path` is the job's file as
/// `HistoryJobPath` records it.
using HistoryWriter = std::function<void(const std::string& path, bool isStart, double percent)>;

/// The runner's fixed places and waits.
struct JobRunnerOptions {
    std::filesystem::path paraFile;    ///< where `SaveInkBoxes` writes; empty: not saved
    std::filesystem::path plotFolder;  ///< `g_strPlotFolder`, the queue's HPGL copies
    JobFilePaths jobFiles;             ///< Hidpt.chv and Cutpt.chv
    HistoryWriter writeHistory;        ///< empty: no history
    LinkTiming timing;
    Millis silentBudget = kDefaultSilentBudget;  ///< how long a silent machine may keep a job
    Millis endPause{2000};                       ///< after each job, before the next may start
    IClock* clock = nullptr;                     ///< null: the real clock

    /// The program folder's files, with the history written to its history file.
    static JobRunnerOptions For(const ProgramPaths& paths);
};

/// The state a running job takes when a queue command asks for `requested` while it
/// is in `current`: a pause request (5) only from working (0), a resume (0) only from
/// 5 or 6, a removal (3) from 0, 5 or 6; anything else leaves `current`, so that a
/// command never hides what the job threads set (the machine's end, the producer's
/// stop).
int RunningStateAfter(int current, int requested);

/// One job at a time: `g_bBusy` is set when a job starts and cleared `endPause` after
/// its end has been handled. The running job has its own record (`JobRecord`), apart
/// from its queue entry; the queue commands reach it through `IJobControl` by the
/// entry's identity.
///
/// Threads: `RunJob`, `OnJobEnd`, `OnJobProgress`, `RunningState`, `SetRunningState`,
/// `StopJobThreads` and the setters on the owner's thread only. The job thread
/// prepares and transfers the job and reports through `IJobEvents`, which must bring
/// `OnJobEnd` and `OnJobProgress` to the owner's thread.
class JobRunner final : public IJobControl {
public:
    JobRunner(IRunnerQueue& queue, ParameterSet& params, LinkState& link, IUserPrompt& prompt,
              InkCounters& ink, JobRunnerOptions options);
    /// `StopJobThreads`.
    ~JobRunner() override;
    JobRunner(const JobRunner&) = delete;
    JobRunner& operator=(const JobRunner&) = delete;

    /// Where the job reports (required before the first `RunJob`).
    void setEvents(IJobEvents* events) { m_events = events; }
    /// The status bar text (may be null).
    void setStatusSink(IJobStatusSink* sink) { m_status = sink; }
    /// The machine's parameter blocks: the heads in use and the 3-in-1 knife (may be
    /// null: no heads known, vibrating knife).
    void setDevice(const DeviceParaState* device) { m_device = device; }

    /// `RunJob`: sets `g_dScaleX`/`g_dScaleY`; when no job runs and the entry at
    /// `position` is waiting: marks it working (state 0, stored back, selected),
    /// writes the history start half and dispatches it on a new job thread with a
    /// copy of the settings. No entry at `position` shows 4091.
    void RunJob(int position) override;
    std::optional<int> RunningState(std::uint64_t entryId) const override;
    /// Applies a command to the running job's state by `RunningStateAfter`, atomically
    /// against the job threads.
    void SetRunningState(std::uint64_t entryId, int state) override;

    /// `OnJobEnd` for the job of `record` (owner thread; the job thread waits):
    /// - finished or nothing to send (state 0; a pause request that came too late
    ///   counts as 0), ended by
    ///   the machine or removed while working (3, 4): with copies left the entry's count
    ///   goes down and it waits again (0) or is held (3, 4); the last copy removes the
    ///   entry and its HPGL copy in the plot folder, holds a waiting first entry after 3
    ///   or 4, and sets the status text 4150;
    /// - no answer from the machine, or job files that could not be written: the entry
    ///   stays, held (2), with its copies, so that nothing is lost and the rest of the
    ///   queue can be started;
    /// then the list, the ink counters (`SaveInkBoxes`), no selection, and the history
    /// end half (100.00 for a finished file job, the printed share for a raster job).
    void OnJobEnd(JobRecord& record);
    /// `OnJobProgress`: the status text 4150 4155 with the percent printed.
    void OnJobProgress(JobRecord& record);

    /// `StopJobThreads`: cancels the running job (every wait of its threads ends, its
    /// pending events are dropped) and joins its threads. Owner thread.
    void StopJobThreads();

    /// `g_bBusy`. Any thread.
    bool busy() const { return m_busy.load(std::memory_order_acquire); }
    /// A job runs whose end has not been handled yet (`g_bBusy` stays set for the
    /// pause after it). Owner thread.
    bool jobRunning() const { return m_current != nullptr; }
    /// The print scales of the last `RunJob` (1000 / PlotterXError, 1000 / PlotterYError).
    double scaleX() const { return m_scaleX; }
    double scaleY() const { return m_scaleY; }

private:
    JobSetup makeSetup() const;
    void runJobThread(const std::shared_ptr<JobRecord>& record, const JobSetup& setup);
    void endPause(const JobRecord& record);
    void writeHistory(const CFileInfo& entry, bool isStart, double percent);

    IRunnerQueue& m_queue;
    ParameterSet& m_params;
    LinkState& m_link;
    IUserPrompt& m_prompt;
    InkCounters& m_ink;
    const JobRunnerOptions m_options;
    IClock& m_clock;
    IJobEvents* m_events = nullptr;
    IJobStatusSink* m_status = nullptr;
    const DeviceParaState* m_device = nullptr;

    std::atomic<bool> m_busy{false};
    double m_scaleX = 1.0;
    double m_scaleY = 1.0;
    /// The running job's record until its end has been handled; owner thread.
    std::shared_ptr<JobRecord> m_current;
    /// The record of the job thread in `m_thread` until that thread is joined.
    std::shared_ptr<JobRecord> m_threadRecord;
    std::thread m_thread;
};

}  // namespace vantorel
