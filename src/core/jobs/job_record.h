#pragma once
// The running job's own record: a copy of its queue entry, kept apart from the queue,
// with the values that the job threads and the user interface share.

#include <atomic>
#include <cstdint>
#include <string>

#include "jobs/file_info.h"

namespace vantorel {

/// How a job came to its end, as the job thread saw it. The state tells the queue
/// what to do; the outcome tells why (for the history, the messages and the CLI).
enum class JobOutcome {
    Running,          ///< not ended yet
    Finished,         ///< everything was sent and the machine reported idle
    NothingToSend,    ///< the machine type (or its print setting) has no output
    EndedByMachine,   ///< the machine ended the raster job ("End_" or "Msg_End ")
    Stopped,          ///< removed by the user while working: the machine was told to stop
    LinkLost,         ///< the machine stayed silent (or the link was gone) for the whole budget
    FilesNotWritten,  ///< a job file could not be written or read back: nothing was sent
    Cancelled,        ///< the runner was shut down while the job ran
};

/// A short English name of an outcome ("finished", "ended by the machine" …).
const char* JobOutcomeName(JobOutcome outcome);

/// `m_curFile` of the running job. Built by `RunJob` on the user interface thread,
/// then shared (by reference) with the job thread and the raster producer.
///
/// Who touches what:
/// - `file`: the job thread changes its plot and `m_rcBound` while preparing the job;
///   the user interface thread reads it only inside the job's synchronous events
///   (`IJobEvents`), when the job thread is waiting. `file.m_nState` and
///   `file.m_nProgress` are not used while the job runs: `state` and `progress` are.
/// - `state`: any thread (the commands through `IJobControl`, the swath sender, the
///   producer), always atomically.
/// - `progress`: written by the job thread, read by any thread.
/// - `outcome`, `raster`: written by the job thread before `JobEnded`.
struct JobRecord {
    explicit JobRecord(CFileInfo entry)
        : file(std::move(entry)),
          entryId(file.m_nEntryId),
          state(file.m_nState),
          progress(file.m_nProgress) {}

    CFileInfo file;
    const std::uint64_t entryId;  ///< the queue entry this job runs
    std::atomic<int> state;       ///< `m_nState` of the running job (JobState)
    std::atomic<int> progress;    ///< `m_nProgress`: plot units a raster job has printed
    /// Set when the runner shuts down: every wait of the job ends, and a job event
    /// that the owner has not yet taken is dropped.
    std::atomic<bool> cancel{false};
    JobOutcome outcome = JobOutcome::Running;
    bool raster = false;  ///< the job printed (or was to print) an inkjet raster
};

}  // namespace vantorel
