#pragma once
// What the queue commands need from the job runner. The running job has a record of
// its own (its state is shared with the job threads); the queue entry it came from
// is a separate copy. Start, Pause and Delete reach the running job through here.
// User interface thread only.

#include <cstdint>
#include <optional>

namespace vantorel {

class IJobControl {
public:
    virtual ~IJobControl() = default;
    /// `RunJob`: starts the queue entry at `position` when it is waiting and no job runs.
    virtual void RunJob(int position) = 0;
    /// The state of the running job's record when `entryId` is the running entry.
    virtual std::optional<int> RunningState(std::uint64_t entryId) const = 0;
    /// Sets the running job's state (0 resume, 3 removed while working, 5 pause
    /// request) when `entryId` is the running entry; otherwise does nothing.
    virtual void SetRunningState(std::uint64_t entryId, int state) = 0;
};

}  // namespace vantorel
