/*
 * Runs all link-controller work on one worker thread while the interface thread keeps its own
 * ParameterSet. run queues a task holding a copy of the settings. The worker restores that copy,
 * replays link-written changes the window has not merged yet, runs the work, records before and
 * after, publishes the device state under the mutex and posts finishTask back to this object's
 * thread. finishTask copies the changed link-written fields into the window's settings, marks the
 * task merged and calls done. StatusRelay stores panel text ids in atomics and signals them
 * through the event loop.
 */
#include "link_service.h"

#include <QThread>
#include <string>

#include "link/libusb_backend.h"
#include "link/queued_prompt.h"

namespace vantorel {
namespace {

constexpr int kTextConnected = 2000;
constexpr int kTextDisconnected = 2001;
constexpr int kTextUsb = 2002;
constexpr int kTextLan = 2003;

// Copies one member through a member pointer only when the operation changed it, so an unchanged
// value never overwrites what the target holds; returns 1 when it copied, 0 otherwise.
template <typename T>
int copyIfChanged(T ParameterSet::*field, const ParameterSet& before, const ParameterSet& after,
                  ParameterSet& target) {
    if (after.*field == before.*field) {
        return 0;
    }
    target.*field = after.*field;
    return 1;
}

}  // namespace

// Returns the number of link-written fields copied: a connect that changed only g_nCommunicateMode
// from 0 to 1 returns 1 and touches nothing else in target.
int CopyLinkWrittenFields(const ParameterSet& before, const ParameterSet& after, ParameterSet& target) {
    return copyIfChanged(&ParameterSet::g_nCommunicateMode, before, after, target) +
           copyIfChanged(&ParameterSet::PlotterXError, before, after, target) +
           copyIfChanged(&ParameterSet::PlotterYError, before, after, target) +
           copyIfChanged(&ParameterSet::g_bPen, before, after, target) +
           copyIfChanged(&ParameterSet::g_bCut, before, after, target) +
           copyIfChanged(&ParameterSet::g_nPrintType, before, after, target) +
           copyIfChanged(&ParameterSet::g_bAutoWork, before, after, target);
}

/// The controller's panel texts: kept for the readers and signalled to the
/// interface thread.
class LinkService::StatusRelay final : public ILinkStatusView {
public:
    explicit StatusRelay(LinkService& service) : m_service(service) {}

    void SetLinkKindText(int stringId) override {
        // The id can be read at once from any thread; the signal reaches slots on the interface
        // thread later, through the event loop.
        m_service.m_kindText.store(stringId, std::memory_order_release);
        QMetaObject::invokeMethod(
            &m_service, [s = &m_service, stringId] { emit s->linkKindTextChanged(stringId); },
            Qt::QueuedConnection);
    }
    void SetLinkStateText(int stringId) override {
        m_service.m_stateText.store(stringId, std::memory_order_release);
        QMetaObject::invokeMethod(
            &m_service, [s = &m_service, stringId] { emit s->linkStateTextChanged(stringId); },
            Qt::QueuedConnection);
    }

private:
    LinkService& m_service;
};

struct LinkService::Task {
    std::uint64_t seq = 0;
    std::uint64_t mergedSeq = 0;  ///< the last operation the window had merged when this was asked for
    ParameterSet snapshot;
    std::function<void(LinkController&)> work;
    // Because this is a QPointer, done is skipped when the context object has been destroyed by
    // the time the task finishes.
    QPointer<QObject> context;
    std::function<void()> done;
};

LinkService::LinkService(ParameterSet& params, const ProgramPaths& paths, IUserPrompt& prompt,
                         std::unique_ptr<IUsbBackend> usb, LinkTiming timing, QObject* parent)
    : QObject(parent),
      m_params(params),
      m_config(LoadLinkConfig(paths.g_strParaFile)),
      m_usb(usb ? std::move(usb) : std::make_unique<LibusbBackend>()),
      m_workerPrompt(std::make_unique<QueuedPrompt>(prompt, *this)),
      m_statusRelay(std::make_unique<StatusRelay>(*this)),
      m_workerParams(params),
      m_kind(params.g_nCommunicateMode),
      m_kindText(params.g_nCommunicateMode == 0 ? kTextUsb : kTextLan),
      m_stateText(kTextDisconnected) {
    // The controller is given the worker-side copies, m_workerParams and m_workerDevice, which
    // runTask refills before each task and reads after it.
    m_controller = std::make_unique<LinkController>(m_state, m_workerParams, m_workerDevice, *m_usb,
                                                    *m_workerPrompt, paths.g_strParaFile, m_config, timing);
    m_controller->setStatusView(m_statusRelay.get());
    // USB events from the watcher become ordinary queued tasks through postUsbEvent.
    m_controller->setUsbEventSink([this](int event) { postUsbEvent(event); });
    // Started last, once the controller exists, because the loop runs tasks against it.
    m_worker = std::thread([this] { workerLoop(); });
}

LinkService::~LinkService() {
    {
        std::lock_guard lock(m_mutex);
        // Under the mutex, queued tasks are dropped and run() refuses new ones from here on; a
        // task already running still finishes.
        m_closing = true;
        m_tasks.clear();
    }
    m_wake.notify_all();
    // A connect or a parameter read in progress ends at once when its link closes.
    if (auto link = m_state.installedLink()) {
        link->close();
    }
    // Joined before the controller is reset, so no task can run against a destroyed controller.
    if (m_worker.joinable()) {
        m_worker.join();
    }
    // Stops the USB watcher, whose events are queued to this object.
    m_controller.reset();
}

void LinkService::run(std::function<void(LinkController&)> work, QObject* context,
                      std::function<void()> done) {
    auto task = std::make_unique<Task>();
    // Sequence numbers start at 1 and grow with each call; the worker takes tasks from the front,
    // so they run in this order.
    task->seq = ++m_nextSeq;
    task->mergedSeq = m_mergedSeq;
    // A copy of the window's settings as they are now; the worker starts from this copy, not from
    // the live set.
    task->snapshot = m_params;
    task->work = std::move(work);
    task->context = context;
    task->done = std::move(done);
    // The count is raised before the closing check and lowered again if the service is closing, so
    // m_pending covers each accepted task until its finishTask.
    m_pending.fetch_add(1, std::memory_order_acq_rel);
    {
        std::lock_guard lock(m_mutex);
        if (m_closing) {
            m_pending.fetch_sub(1, std::memory_order_acq_rel);
            return;
        }
        m_tasks.push_back(std::move(task));
    }
    m_wake.notify_one();
}

void LinkService::workerLoop() {
    for (;;) {
        std::unique_ptr<Task> task;
        {
            std::unique_lock lock(m_mutex);
            // Once m_closing is set, the loop returns without running anything that is left.
            m_wake.wait(lock, [this] { return m_closing || !m_tasks.empty(); });
            if (m_closing) {
                return;
            }
            task = std::move(m_tasks.front());
            m_tasks.pop_front();
        }
        // Runs outside the lock, so run() can queue more tasks while this one is in progress.
        runTask(*task);
    }
}

void LinkService::runTask(Task& task) {
    // The window's settings as they were when the operation was asked for, plus what
    // earlier operations changed that the window had not taken over by then.
    std::erase_if(m_unmerged, [&](const Change& c) { return c.seq <= task.mergedSeq; });
    // Example: tasks 1 and 2 are both queued with mergedSeq 0. When task 2 runs before task 1 has
    // been merged, task 1's link-written fields are replayed onto task 2's snapshot. A task queued
    // after the merge carries mergedSeq 1 and drops that change instead.
    m_workerParams = task.snapshot;
    for (const Change& c : m_unmerged) {
        CopyLinkWrittenFields(c.before, c.after, m_workerParams);
    }
    // Taken after the replay, so the recorded change holds only what this task's work altered.
    const ParameterSet before = m_workerParams;
    if (task.work) {
        task.work(*m_controller);
    }
    m_unmerged.push_back(Change{task.seq, before, m_workerParams});
    // Stored atomically for readers on other threads.
    m_kind.store(m_workerParams.g_nCommunicateMode, std::memory_order_release);
    {
        std::lock_guard lock(m_mutex);
        // m_published is the copy that heads() and deviceSnapshot() read under the same mutex.
        m_published = m_workerDevice;
    }
    QMetaObject::invokeMethod(
        this,
        [this, seq = task.seq, before, after = m_workerParams, device = m_workerDevice,
         context = task.context,
         done = std::move(task.done)] { finishTask(seq, before, after, device, context, done); },
        Qt::QueuedConnection);
}

void LinkService::finishTask(std::uint64_t seq, const ParameterSet& before, const ParameterSet& after,
                             const DeviceParaState& device, QPointer<QObject> context,
                             std::function<void()> done) {
    // Only the fields this task changed are written into the window's settings; edits the window
    // made meanwhile to other fields stay.
    CopyLinkWrittenFields(before, after, m_params);
    // New tasks carry this seq as mergedSeq from now on, so runTask stops replaying this change
    // and the ones before it.
    m_mergedSeq = seq;
    m_guiDevice = device;
    m_pending.fetch_sub(1, std::memory_order_acq_rel);
    // Emitted even when done is empty or its context is gone.
    emit linkChanged();
    if (!done || context.isNull()) {
        return;
    }
    // done runs directly when the context lives on this object's thread; otherwise it is queued to
    // the context's thread.
    if (context->thread() == thread()) {
        done();
    } else {
        QMetaObject::invokeMethod(context.data(), std::move(done), Qt::QueuedConnection);
    }
}

void LinkService::postUsbEvent(int event) {
    // Queued to this object's thread so the task is created through run() there, with this as
    // context and no done callback.
    QMetaObject::invokeMethod(
        this, [this, event] { run([event](LinkController& c) { c.OnUsbNotify(event); }, this, {}); },
        Qt::QueuedConnection);
}

IUserPrompt& LinkService::workerPrompt() {
    return *m_workerPrompt;
}

LinkService::Heads LinkService::heads() const {
    // The worker writes m_published under this mutex, so reading it here takes the same lock.
    std::lock_guard lock(m_mutex);
    return Heads{m_published.headFirst, m_published.headCount};
}

DeviceParaState LinkService::deviceSnapshot() const {
    std::lock_guard lock(m_mutex);
    return m_published;
}

void LinkService::connectLink(std::function<void()> done) {
    run([](LinkController& c) { c.OnConnect(); }, this, std::move(done));
}

void LinkService::disconnectLink(std::function<void()> done) {
    run([](LinkController& c) { c.OnDisconnect(); }, this, std::move(done));
}

void LinkService::selectUsb(std::function<void()> done) {
    run([](LinkController& c) { c.OnSelectUsb(); }, this, std::move(done));
}

void LinkService::selectLan(std::function<void()> done) {
    // The network dialog has been shown by the caller; it saved its own changes.
    run([](LinkController& c) { c.OnSelectLan({}); }, this, std::move(done));
}

}  // namespace vantorel
