#pragma once
// What the job runner needs from the work queue: look at entries, store a record
// back, remove an entry, and the selection. The queue model implements it (or an
// adapter over it does); user interface thread only.

#include <cstdint>

#include "jobs/file_info.h"

namespace vantorel {

class IRunnerQueue {
public:
    virtual ~IRunnerQueue() = default;
    /// Entries in the queue.
    virtual int Count() const = 0;
    /// The entry at `position`, or null when there is none. Valid until the queue
    /// changes.
    virtual const CFileInfo* Entry(int position) const = 0;
    /// Replaces the entry at `position` (an existing position).
    virtual void Store(int position, const CFileInfo& entry) = 0;
    /// Removes the entry at `position` (an existing position).
    virtual void Remove(int position) = 0;
    /// `m_nSelect`: the selected position, −1 for none.
    virtual void SetSelect(int position) = 0;
    /// The queue changed: `RefreshList` and redraw the preview.
    virtual void Changed() = 0;
};

/// The position of the entry with `entryId`, or −1. Entries without an identity
/// (0) are found by `fileName` instead: the first entry of that name.
int FindQueueEntry(const IRunnerQueue& queue, std::uint64_t entryId, const std::string& fileName);

}  // namespace vantorel
