/*
 * Brings job events from the job thread to the owner thread. Each event waits in the dispatcher's
 * blocking Call while the runner's handler and then the observer run on the owner thread.
 * RunQueueToEnd is the owner's loop: it pumps events until the runner is free, then starts the
 * first waiting entry, and repeats.
 */
#include "jobs/headless_owner.h"

namespace vantorel {

namespace {

// Returns the position of the first waiting entry, or −1; entries in any other state, and null
// entries, are passed over.
int firstWaiting(const IRunnerQueue& queue) {
    for (int p = 0; p < queue.Count(); ++p) {
        const CFileInfo* e = queue.Entry(p);
        if (e != nullptr && e->m_nState == kStateWaiting) {
            return p;
        }
    }
    return -1;
}

}  // namespace

HeadlessJobOwner::HeadlessJobOwner(SyncDispatcher& dispatcher, JobRunner& runner, Observers observers)
    : m_dispatcher(dispatcher), m_runner(runner), m_observers(std::move(observers)) {}

void HeadlessJobOwner::JobFileSent(JobRecord& record, const std::filesystem::path& file, int kind) {
    // The record's cancel flag is passed to Call together with the work.
    m_dispatcher.Call(
        [&] {
            if (m_observers.fileSent) {
                m_observers.fileSent(record, file, kind);
            }
        },
        &record.cancel);
}

void HeadlessJobOwner::JobProgress(JobRecord& record) {
    m_dispatcher.Call(
        [&] {
            // The runner handles the event first, so the observer sees the runner's updated state.
            m_runner.OnJobProgress(record);
            if (m_observers.progress) {
                m_observers.progress(record);
            }
        },
        &record.cancel);
}

void HeadlessJobOwner::JobEnded(JobRecord& record) {
    m_dispatcher.Call(
        [&] {
            m_runner.OnJobEnd(record);
            if (m_observers.ended) {
                m_observers.ended(record);
            }
        },
        &record.cancel);
}

void RunQueueToEnd(JobRunner& runner, const IRunnerQueue& queue, SyncDispatcher& dispatcher,
                   const std::atomic<bool>* stop) {
    const auto stopped = [&] { return stop != nullptr && stop->load(std::memory_order_acquire); };
    for (;;) {
        // After the last job there is nothing to pause for: the run ends as soon as
        // its end has been handled (the runner's shutdown cuts the pause short).
        dispatcher.RunUntil([&] {
            // Pumping stops when the runner is free, or when no job runs and there is either a
            // stop request or nothing left to start; the second case avoids waiting out the pause
            // after the last job.
            return !runner.busy() || (!runner.jobRunning() && (stopped() || firstWaiting(queue) < 0));
        });
        const int next = firstWaiting(queue);
        // These conditions are checked again after pumping: nothing waiting, a stop request, or a
        // runner still busy in its pause ends the run.
        if (next < 0 || stopped() || runner.busy()) {
            return;
        }
        runner.RunJob(next);
    }
}

}  // namespace vantorel
