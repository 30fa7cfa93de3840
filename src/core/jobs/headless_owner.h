#pragma once
// The owner of a job runner without a window: it brings the job's events to its
// own thread through a synchronous dispatcher, so that the queue is changed on one
// thread only, exactly as the file panel does it; and it runs a queue to its end.

#include <filesystem>
#include <functional>

#include "jobs/job_events.h"
#include "jobs/job_runner.h"
#include "jobs/sync_dispatcher.h"

namespace vantorel {

/// `IJobEvents` through a `SyncDispatcher`: each event waits on the job thread until
/// the owner's loop has called the runner's handler (and the observer, if any).
class HeadlessJobOwner final : public IJobEvents {
public:
    /// Observers, called on the owner thread after the runner has handled the event.
    struct Observers {
        std::function<void(const JobRecord&, const std::filesystem::path& file, int kind)> fileSent;
        std::function<void(const JobRecord&)> progress;
        std::function<void(const JobRecord&)> ended;
    };

    HeadlessJobOwner(SyncDispatcher& dispatcher, JobRunner& runner, Observers observers = {});

    void JobFileSent(JobRecord& record, const std::filesystem::path& file, int kind) override;
    void JobProgress(JobRecord& record) override;
    void JobEnded(JobRecord& record) override;

private:
    SyncDispatcher& m_dispatcher;
    JobRunner& m_runner;
    Observers m_observers;
};

/// Owner thread: runs the queue until no entry is waiting and no job runs, starting
/// the first waiting entry whenever the runner is free (held entries are passed
/// over) and handling the events in between. `stop` (may be null) ends the run early
/// once the running job has ended. Returns when the last job's end has been handled;
/// the runner may still be in the pause after it.
void RunQueueToEnd(JobRunner& runner, const IRunnerQueue& queue, SyncDispatcher& dispatcher,
                   const std::atomic<bool>* stop = nullptr);

}  // namespace vantorel
