#include "jobs/work_queue_adapter.h"

namespace vantorel {

namespace {

// A name no file has ('/' cannot stand in a file name), marking the entry to remove.
constexpr const char* kRemovalMark = "/removing/";

}  // namespace

const CFileInfo* WorkQueueAdapter::Entry(int position) const {
    if (position < 0 || position >= m_queue.size()) {
        return nullptr;
    }
    return &m_queue.entries()[static_cast<std::size_t>(position)];
}

void WorkQueueAdapter::Remove(int position) {
    const CFileInfo* entry = Entry(position);
    if (entry == nullptr) {
        return;
    }
    if (m_queue.FindFirstByName(entry->m_strFileName) == position) {
        m_queue.RemoveFirstByName(entry->m_strFileName);
        return;
    }
    // The queue removes by name, first entry first: mark this one so that it is the
    // first (and only) one of its name.
    CFileInfo marked = *entry;
    marked.m_strFileName = kRemovalMark;
    m_queue.StoreEntry(position, marked);
    m_queue.RemoveFirstByName(kRemovalMark);
}

}  // namespace vantorel
