#pragma once
// The job's events brought to the interface thread: each one waits on the job thread
// until the interface thread has handled it, as a window message sent to the panel
// would, and gives up when the job is cancelled before it was taken.

#include <QObject>
#include <functional>

#include "jobs/job_events.h"
#include "jobs/job_runner.h"

namespace vantorel {

/// `IJobEvents` for the file panel. The runner's handlers (`OnJobEnd`,
/// `OnJobProgress`) run on the thread of `owner` (the interface thread), then the
/// observers. Construct and destroy on that thread; the runner's `StopJobThreads`
/// must have run before it is destroyed.
class GuiJobEvents final : public IJobEvents {
public:
    struct Observers {
        std::function<void(const JobRecord&)> progress;  ///< after `OnJobProgress`
        std::function<void(const JobRecord&)> ended;     ///< after `OnJobEnd`
        std::function<void(const JobRecord&)> fileSent;
    };

    GuiJobEvents(QObject& owner, JobRunner& runner, Observers observers = {});

    void JobFileSent(JobRecord& record, const std::filesystem::path& file, int kind) override;
    void JobProgress(JobRecord& record) override;
    void JobEnded(JobRecord& record) override;

private:
    /// Job thread: runs `task` on the owner's thread and waits for it; returns
    /// without it when `record.cancel` is set before the owner took it.
    void callOnOwner(JobRecord& record, std::function<void()> task);

    QObject& m_owner;
    JobRunner& m_runner;
    Observers m_observers;
};

}  // namespace vantorel
