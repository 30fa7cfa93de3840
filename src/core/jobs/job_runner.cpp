/*
 * Starts a waiting queue entry as a job and settles the queue once it ends. RunJob marks the entry
 * working, writes the start half of its history record, copies the entry into a shared JobRecord
 * and the settings into a JobSetup, and starts the job thread. That thread runs DispatchJob,
 * reports JobEnded, waits out the end pause and only then clears the busy flag. The owner answers
 * JobEnded with OnJobEnd, which holds, requeues or removes the entry, saves the ink counters and
 * writes the end half. Commands reach the running job through RunningState and SetRunningState,
 * matched by entry id.
 */
#include "jobs/job_runner.h"

#include <algorithm>
#include <stdexcept>
#include <system_error>

#include "jobs/history.h"
#include "jobs/job_progress.h"
#include "link/link_controller.h"

namespace vantorel {

namespace {

constexpr int kMessageFileEmpty = 4091;

bool isActive(int state) {
    return state == kStateWorking || state == kStatePauseRequested || state == kStatePausedInMachine;
}

}  // namespace

// Pause is granted only to a working job, resume only to a paused one, and ending only to an
// active one. Any other request, or a transition such as resuming an ended job, keeps the current
// state.
int RunningStateAfter(int current, int requested) {
    switch (requested) {
        case kStatePauseRequested:
            return current == kStateWorking ? requested : current;
        case kStateWorking:
            return current == kStatePauseRequested || current == kStatePausedInMachine ? requested : current;
        case kStateEnded:
            return isActive(current) ? requested : current;
        default:
            return current;
    }
}

// Entries are matched by id, because positions may shift while a job runs. Entries without an id
// fall back to the file name, and only among other id-less entries. The first match wins; the
// result is -1 when none matches.
int FindQueueEntry(const IRunnerQueue& queue, std::uint64_t entryId, const std::string& fileName) {
    for (int p = 0; p < queue.Count(); ++p) {
        const CFileInfo* e = queue.Entry(p);
        if (e != nullptr &&
            (entryId != 0 ? e->m_nEntryId == entryId : e->m_nEntryId == 0 && e->m_strFileName == fileName)) {
            return p;
        }
    }
    return -1;
}

// The writer keeps its own copy of the history path and drops WriteHistory's result, so a failed
// write goes unnoticed here.
JobRunnerOptions JobRunnerOptions::For(const ProgramPaths& paths) {
    JobRunnerOptions o;
    o.paraFile = paths.g_strParaFile;
    o.plotFolder = paths.g_strPlotFolder;
    o.jobFiles = JobFilePaths::In(paths);
    o.writeHistory = [file = paths.g_strHistoryFile](const std::string& path, bool isStart, double percent) {
        WriteHistory(file, path, isStart, percent);
    };
    return o;
}

JobRunner::JobRunner(IRunnerQueue& queue, ParameterSet& params, LinkState& link, IUserPrompt& prompt,
                     InkCounters& ink, JobRunnerOptions options)
    : m_queue(queue),
      m_params(params),
      m_link(link),
      m_prompt(prompt),
      m_ink(ink),
      m_options(std::move(options)),
      m_clock(m_options.clock != nullptr ? *m_options.clock : RealClock()) {}

// The job thread captures this, so it must be stopped before the members go away.
JobRunner::~JobRunner() {
    StopJobThreads();
}

JobSetup JobRunner::makeSetup() const {
    JobSetup s;
    s.params = m_params;
    s.raster = RasterSettings::From(m_params);
    s.raster.g_dScaleX = m_scaleX;
    s.raster.g_dScaleY = m_scaleY;
    s.link = JobLinkSettings::From(m_params, m_scaleY);
    s.files = m_options.jobFiles;
    if (m_device != nullptr) {
        s.knifeKind = m_device->knifeKind == KnifeKind::Round ? kKnifeRound : kKnifeVibrating;
        s.heads = InkHeads{m_device->headFirst, m_device->headCount};
    }
    return s;
}

// The correction factors are recomputed on every call, even when no job starts; makeSetup reads
// them from the members.
void JobRunner::RunJob(int position) {
    m_scaleX = CorrectionFactor(m_params.PlotterXError);
    m_scaleY = CorrectionFactor(m_params.PlotterYError);
    if (busy() || m_queue.Count() == 0) {
        return;
    }
    const CFileInfo* found = m_queue.Entry(position);
    if (found == nullptr) {
        m_prompt.Message(kMessageFileEmpty);
        return;
    }
    if (found->m_nState != kStateWaiting) {
        return;
    }
    // Thrown before anything has changed, since the thread cannot report its end without events.
    if (m_events == nullptr) {
        throw std::logic_error("JobRunner::RunJob without job events");
    }
    CFileInfo entry = *found;
    entry.m_nState = kStateWorking;
    m_queue.Store(position, entry);
    m_queue.SetSelect(position);
    m_queue.Changed();
    writeHistory(entry, true, 0.0);

    // The last job's thread has handed over its end and cleared g_bBusy; it is
    // returning, so this join is immediate.
    if (m_thread.joinable()) {
        m_thread.join();
    }
    auto record = std::make_shared<JobRecord>(std::move(entry));
    const JobSetup setup = makeSetup();
    // Busy is set before the thread starts, so a second RunJob returns at the busy check instead
    // of starting a job beside this one.
    m_busy.store(true, std::memory_order_release);
    m_current = record;
    m_threadRecord = record;
    // The thread holds its own shared_ptr, so the record outlives OnJobEnd's reset of m_current
    // while endPause still runs.
    m_thread = std::thread([this, record, setup] { runJobThread(record, setup); });
}

void JobRunner::runJobThread(const std::shared_ptr<JobRecord>& record, const JobSetup& setup) {
    LinkSession session{m_link, LinkKindForMode(setup.params.g_nCommunicateMode), m_prompt, m_clock,
                        m_options.timing};
    const WaitControl control{&record->cancel, m_options.silentBudget};
    DispatchJob(*record, setup, session, control, m_ink, *m_events);
    // A cancelled job reports no end, because the owner may be blocked in StopJobThreads waiting
    // for this thread.
    if (!record->cancel.load(std::memory_order_acquire)) {
        m_events->JobEnded(*record);
    }
    endPause(*record);
    m_busy.store(false, std::memory_order_release);
}

// Sleeps in slices of at most 10 ms, so a cancel is noticed quickly; an end pause of 25 ms sleeps
// 10, 10 and 5 ms.
void JobRunner::endPause(const JobRecord& record) {
    const auto until = m_clock.now() + m_options.endPause;
    while (!record.cancel.load(std::memory_order_acquire)) {
        const auto now = m_clock.now();
        if (now >= until) {
            break;
        }
        m_clock.sleepFor(std::min(std::chrono::duration_cast<Millis>(until - now), Millis{10}));
    }
}

std::optional<int> JobRunner::RunningState(std::uint64_t entryId) const {
    if (!m_current || m_current->entryId != entryId) {
        return std::nullopt;
    }
    return m_current->state.load(std::memory_order_acquire);
}

void JobRunner::SetRunningState(std::uint64_t entryId, int state) {
    if (!m_current || m_current->entryId != entryId) {
        return;
    }
    std::atomic<int>& s = m_current->state;
    int now = s.load(std::memory_order_acquire);
    // The transition is recomputed from each freshly seen value, so a state stored meanwhile by
    // the sender or the producer is not overwritten; the loop also absorbs spurious failures of
    // the weak exchange.
    while (!s.compare_exchange_weak(now, RunningStateAfter(now, state), std::memory_order_acq_rel)) {
    }
}

void JobRunner::OnJobEnd(JobRecord& record) {
    if (m_current.get() == &record) {
        m_current.reset();
    }
    int state = record.state.load(std::memory_order_acquire);
    if ((record.outcome == JobOutcome::Finished || record.outcome == JobOutcome::NothingToSend) &&
        (state == kStatePauseRequested || state == kStatePausedInMachine)) {
        // The pause came after the last swath (or for a job that cannot pause, or has
        // nothing to send): the job is done, and a "paused" entry left behind could be
        // neither run nor removed.
        state = kStateWorking;
    }
    const int position = FindQueueEntry(m_queue, record.entryId, record.file.m_strFileName);
    // A lost link or unwritten files keep the entry with all its copies, held and with its
    // progress reset.
    const bool notDone =
        record.outcome == JobOutcome::LinkLost || record.outcome == JobOutcome::FilesNotWritten;
    if (notDone) {
        if (position >= 0) {
            CFileInfo entry = *m_queue.Entry(position);
            entry.m_nState = kStateHeld;
            entry.m_nProgress = 0;
            m_queue.Store(position, entry);
        }
    } else if (state == kStateWorking || state == kStateEnded || state == kStateProducerStopped) {
        // The copies count of the queue entry: the copies dialog may have changed it
        // while the job ran.
        const int copies = position >= 0 ? m_queue.Entry(position)->m_nCopies : record.file.m_nCopies;
        // Copies 3 after a normal run leaves 2 copies waiting; after a removal while working
        // (state ended) it leaves 2 copies held.
        if (copies > 1 && position >= 0) {
            // Only the count, the progress and the state: the entry keeps its own plot
            // and bound (the record's were cut by the start offset).
            CFileInfo entry = *m_queue.Entry(position);
            entry.m_nCopies = copies - 1;
            entry.m_nProgress = 0;
            entry.m_nState = state == kStateWorking ? kStateWaiting : kStateHeld;
            m_queue.Store(position, entry);
        } else if (copies <= 1) {
            if (!m_options.plotFolder.empty() && !record.file.m_strFileName.empty()) {
                std::error_code ec;
                // Removal errors go to ec and are ignored, so a missing plot file does not stop
                // the entry's removal.
                std::filesystem::remove(m_options.plotFolder / record.file.m_strFileName, ec);
            }
            if (position >= 0) {
                m_queue.Remove(position);
            }
            // Only after a removal while working (state ended or producer stopped) is a waiting
            // first entry set to held.
            if (state != kStateWorking && m_queue.Count() > 0 &&
                m_queue.Entry(0)->m_nState == kStateWaiting) {
                CFileInfo first = *m_queue.Entry(0);
                first.m_nState = kStateHeld;
                m_queue.Store(0, first);
            }
            if (m_status != nullptr) {
                m_status->SetStatusText(JobEndStatusText());
            }
        }
    }
    if (!m_options.paraFile.empty()) {
        m_params.InkBox = m_ink.values();
        SaveInkBoxes(m_options.paraFile, m_params);
    }
    m_queue.SetSelect(-1);
    m_queue.Changed();
    double percent = 0.0;
    // Raster jobs record how far they printed: progress 8128 of a 16256-unit width gives 50.00%.
    // Other jobs count 100% only when finished or removed while working, and 0 otherwise.
    if (record.raster) {
        percent = ProgressShare(record.progress.load(std::memory_order_acquire), record.file.m_rcBound);
    } else if (record.outcome == JobOutcome::Finished || record.outcome == JobOutcome::Stopped) {
        percent = 100.0;
    }
    writeHistory(record.file, false, percent);
}

void JobRunner::OnJobProgress(JobRecord& record) {
    if (m_status != nullptr) {
        m_status->SetStatusText(ProgressStatusText(
            ProgressPercent(record.progress.load(std::memory_order_acquire), record.file.m_rcBound)));
    }
}

void JobRunner::StopJobThreads() {
    // m_threadRecord is kept apart from m_current because OnJobEnd clears m_current before the
    // thread has returned; the cancel flag ends the thread's waits, so the join below finishes.
    if (m_threadRecord) {
        m_threadRecord->cancel.store(true, std::memory_order_release);
    }
    if (m_thread.joinable()) {
        m_thread.join();
    }
    m_threadRecord.reset();
    m_current.reset();
    m_busy.store(false, std::memory_order_release);
}

void JobRunner::writeHistory(const CFileInfo& entry, bool isStart, double percent) {
    if (m_options.writeHistory) {
        m_options.writeHistory(HistoryJobPath(entry.m_strFilePath, entry.m_strFileName), isStart, percent);
    }
}

}  // namespace vantorel
