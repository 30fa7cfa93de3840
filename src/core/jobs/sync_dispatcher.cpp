/*
 * Runs tasks posted by other threads on the thread that calls RunPending or RunUntil, and makes
 * each poster wait in Call until its task has run. Each task is a shared Pending whose taken and
 * done flags are guarded by m_mutex; m_posted wakes the running thread and m_finished wakes
 * waiting callers. A caller that is cancelled, or finds the dispatcher closed, withdraws only
 * while its task is untaken; once taken, it waits for done.
 */
#include "jobs/sync_dispatcher.h"

#include <algorithm>

namespace vantorel {

namespace {

// How often a waiting caller looks at its cancellation.
constexpr Millis kCallerPoll{10};

}  // namespace

bool SyncDispatcher::Call(std::function<void()> task, const std::atomic<bool>* cancel) {
    auto pending = std::make_shared<Pending>();
    pending->task = std::move(task);
    std::unique_lock lock(m_mutex);
    if (m_closed) {
        return false;
    }
    m_tasks.push_back(pending);
    m_posted.notify_all();
    for (;;) {
        if (pending->done) {
            return true;
        }
        const bool cancelled = cancel != nullptr && cancel->load(std::memory_order_acquire);
        if (!pending->taken && (m_closed || cancelled)) {
            m_tasks.erase(std::find(m_tasks.begin(), m_tasks.end(), pending));
            return false;
        }
        // The cancel flag has no condition variable of its own, so the caller rechecks it every 10
        // ms.
        m_finished.wait_for(lock, kCallerPoll);
    }
}

bool SyncDispatcher::runOne(std::unique_lock<std::mutex>& lock) {
    if (m_tasks.empty()) {
        return false;
    }
    std::shared_ptr<Pending> pending = m_tasks.front();
    m_tasks.pop_front();
    pending->taken = true;
    // The lock is released while the task runs, so callers and Close are not blocked by it.
    lock.unlock();
    pending->task();
    lock.lock();
    pending->done = true;
    m_finished.notify_all();
    return true;
}

int SyncDispatcher::RunPending() {
    std::unique_lock lock(m_mutex);
    int ran = 0;
    while (runOne(lock)) {
        ++ran;
    }
    return ran;
}

void SyncDispatcher::RunUntil(const std::function<bool()>& done, Millis poll) {
    std::unique_lock lock(m_mutex);
    for (;;) {
        lock.unlock();
        const bool finished = done();
        lock.lock();
        if (finished) {
            return;
        }
        if (!runOne(lock)) {
            m_posted.wait_for(lock, poll);
        }
    }
}

void SyncDispatcher::Close() {
    std::lock_guard lock(m_mutex);
    m_closed = true;
    m_finished.notify_all();
}

}  // namespace vantorel
