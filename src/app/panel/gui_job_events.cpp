/*
 * Carries each job event from a job thread to the owner's thread as a queued call, and blocks the
 * job thread until that call has run. While the job waits, the runner's OnJobProgress or OnJobEnd
 * and then the observers see the record. Both sides share one HandOver, so it lives as long as
 * whichever side finishes last.
 */
#include "gui_job_events.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace vantorel {
namespace {

/// One hand-over: taken by the owner, or abandoned by the cancelled job thread.
struct HandOver {
    std::mutex mutex;
    std::condition_variable finished;
    bool taken = false;
    bool abandoned = false;
    bool done = false;
};

constexpr auto kCancelPoll = std::chrono::milliseconds(10);

}  // namespace

GuiJobEvents::GuiJobEvents(QObject& owner, JobRunner& runner, Observers observers)
    : m_owner(owner), m_runner(runner), m_observers(std::move(observers)) {}

// The hand-over is shared so that the queued lambda can still run after this function has
// returned, find abandoned set, and skip the task.
void GuiJobEvents::callOnOwner(JobRecord& record, std::function<void()> task) {
    auto handOver = std::make_shared<HandOver>();
    QMetaObject::invokeMethod(
        &m_owner,
        [handOver, task = std::move(task)] {
            {
                std::lock_guard lock(handOver->mutex);
                if (handOver->abandoned) {
                    return;
                }
                handOver->taken = true;
            }
            task();
            std::lock_guard lock(handOver->mutex);
            handOver->done = true;
            handOver->finished.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock lock(handOver->mutex);
    while (!handOver->done) {
        // Cancel is honoured only while the owner has not taken the task. Once the task is taken,
        // the job thread waits until done. Waiting in 10 ms slices lets a cancel that sends no
        // notification still be seen.
        if (!handOver->taken && record.cancel.load(std::memory_order_acquire)) {
            // The owner may be the thread that waits for this job to end.
            handOver->abandoned = true;
            return;
        }
        handOver->finished.wait_for(lock, kCancelPoll);
    }
}

void GuiJobEvents::JobFileSent(JobRecord& record, const std::filesystem::path&, int) {
    // With no observer there is nothing to run, so the job thread does not wait.
    if (!m_observers.fileSent) {
        return;
    }
    callOnOwner(record, [this, &record] { m_observers.fileSent(record); });
}

void GuiJobEvents::JobProgress(JobRecord& record) {
    callOnOwner(record, [this, &record] {
        m_runner.OnJobProgress(record);
        if (m_observers.progress) {
            m_observers.progress(record);
        }
    });
}

void GuiJobEvents::JobEnded(JobRecord& record) {
    callOnOwner(record, [this, &record] {
        m_runner.OnJobEnd(record);
        if (m_observers.ended) {
            m_observers.ended(record);
        }
    });
}

}  // namespace vantorel
