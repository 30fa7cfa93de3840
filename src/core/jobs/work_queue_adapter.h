#pragma once
// The work queue model as the job runner reaches it.

#include "jobs/runner_queue.h"
#include "jobs/work_queue.h"

namespace vantorel {

/// `IRunnerQueue` over a `WorkQueue`. User interface thread only, like the queue.
class WorkQueueAdapter final : public IRunnerQueue {
public:
    explicit WorkQueueAdapter(WorkQueue& queue) : m_queue(queue) {}

    int Count() const override { return m_queue.size(); }
    const CFileInfo* Entry(int position) const override;
    void Store(int position, const CFileInfo& entry) override { m_queue.StoreEntry(position, entry); }
    /// Removes exactly the entry at `position`, also when an earlier entry has the same
    /// file name.
    void Remove(int position) override;
    void SetSelect(int position) override { m_queue.setSelected(position); }
    void Changed() override { m_queue.Changed(); }

private:
    WorkQueue& m_queue;
};

}  // namespace vantorel
