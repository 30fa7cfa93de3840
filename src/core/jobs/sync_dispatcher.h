#pragma once
// A synchronous hand-over from worker threads to one owner thread that runs a loop:
// the worker posts a task and waits until the owner has run it. What a window
// message sent to the user interface thread is, for owners without a window (the
// command-line tool, tests).

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

#include "link/link_timing.h"

namespace vantorel {

class SyncDispatcher {
public:
    /// Worker thread: has `task` run on the owner thread and waits until it has run.
    /// False, without running it, when the dispatcher is closed or `cancel` becomes
    /// set before the owner took the task; once taken it is waited for.
    bool Call(std::function<void()> task, const std::atomic<bool>* cancel = nullptr);

    /// Owner thread: runs the posted tasks in order until `done()` holds, looking at
    /// `done` after each task and at least every `poll`.
    void RunUntil(const std::function<bool()>& done, Millis poll = Millis{10});
    /// Owner thread: runs the tasks posted so far; how many ran.
    int RunPending();
    /// Any thread: refuses later calls and lets waiting callers go without their tasks.
    void Close();

private:
    struct Pending {
        std::function<void()> task;
        bool taken = false;
        bool done = false;
    };
    bool runOne(std::unique_lock<std::mutex>& lock);

    std::mutex m_mutex;
    std::condition_variable m_posted;    ///< a task arrived (owner waits)
    std::condition_variable m_finished;  ///< a task ran, or the dispatcher closed (callers wait)
    std::deque<std::shared_ptr<Pending>> m_tasks;
    bool m_closed = false;
};

}  // namespace vantorel
