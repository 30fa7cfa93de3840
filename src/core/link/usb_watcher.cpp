/*
 * Turns USB arrival and removal of accepted identities into events for a sink, on one thread that
 * Start creates and Stop joins. With platform hotplug, the backend's callback only queues events
 * under the mutex, and runHotplug drains and delivers them after each handleEvents slice.
 * Otherwise runPolling compares the set of accepted locations between timed waits and reports at
 * most one removal and one arrival per pass. Stop sets m_stop under the mutex, wakes whichever
 * loop runs, joins, then drops the registration and any queued events.
 */
#include "link/usb_watcher.h"

#include <algorithm>

namespace vantorel {

UsbWatcher::UsbWatcher(IUsbBackend& backend, std::vector<UsbDeviceId> accepted, LinkTiming timing,
                       EventSink sink)
    : m_backend(backend), m_accepted(std::move(accepted)), m_timing(timing), m_sink(std::move(sink)) {}

UsbWatcher::~UsbWatcher() {
    Stop();
}

bool UsbWatcher::accepted(const UsbDeviceId& id) const {
    return std::find(m_accepted.begin(), m_accepted.end(), id) != m_accepted.end();
}

std::set<std::string> UsbWatcher::presentDevices() {
    std::set<std::string> present;
    for (const UsbCandidate& c : m_backend.listCandidates()) {
        if (accepted(c.id)) {
            present.insert(c.location);
        }
    }
    return present;
}

bool UsbWatcher::Start() {
    if (running()) {
        return true;
    }
    if (!m_backend.usable()) {
        return false;
    }
    // Reset because an earlier Stop left it true; without this, a restarted thread would exit at
    // once.
    m_stop.store(false, std::memory_order_release);
    // Registration is tried only when the platform has hotplug, and a failed registration falls
    // back to polling.
    m_hotplug = m_backend.hasHotplug() && m_backend.registerHotplug([this](bool arrived, UsbDeviceId id) {
        if (accepted(id)) {
            std::lock_guard lock(m_mutex);
            m_pending.push_back(arrived ? kUsbEventArrived : kUsbEventRemoved);
        }
    });
    if (m_hotplug) {
        m_thread = std::thread([this] { runHotplug(); });
    } else {
        // The first snapshot is taken on the owner's thread before the loop, so devices already
        // plugged in at start produce no arrival event.
        m_thread =
            std::thread([this, present = presentDevices()]() mutable { runPolling(std::move(present)); });
    }
    return true;
}

void UsbWatcher::Stop() {
    if (!running()) {
        return;
    }
    {
        std::lock_guard lock(m_mutex);
        // Stored under the mutex so runPolling cannot test its predicate, miss this notify and
        // then sleep a whole poll interval before Stop's join returns.
        m_stop.store(true, std::memory_order_release);
    }
    m_wake.notify_all();
    if (m_hotplug) {
        // handleEvents may block for up to a tick, and interrupting it lets runHotplug see m_stop
        // sooner.
        m_backend.interruptEvents();
    }
    m_thread.join();
    if (m_hotplug) {
        // Deregistered only after the join, because the callback runs inside handleEvents on the
        // joined thread.
        m_backend.deregisterHotplug();
    }
    std::lock_guard lock(m_mutex);
    m_pending.clear();
}

void UsbWatcher::deliver(int event) {
    // Events drained in the same pass in which Stop was requested are dropped instead of reaching
    // an owner that is shutting down.
    if (m_sink && !m_stop.load(std::memory_order_acquire)) {
        m_sink(event);
    }
}

void UsbWatcher::runHotplug() {
    while (!m_stop.load(std::memory_order_acquire)) {
        m_backend.handleEvents(m_timing.eventThreadTick);
        std::deque<int> events;
        {
            std::lock_guard lock(m_mutex);
            events.swap(m_pending);
        }
        // Delivered outside the callback: the owner may open the device right away,
        // which libusb does not allow inside it.
        for (int event : events) {
            deliver(event);
        }
    }
}

void UsbWatcher::runPolling(std::set<std::string> present) {
    for (;;) {
        {
            std::unique_lock lock(m_mutex);
            if (m_wake.wait_for(lock, m_timing.hotplugPollInterval,
                                [this] { return m_stop.load(std::memory_order_acquire); })) {
                return;
            }
        }
        std::set<std::string> now = presentDevices();
        const bool removed = std::any_of(present.begin(), present.end(), [&now](const std::string& location) {
            return now.count(location) == 0;
        });
        const bool arrived = std::any_of(now.begin(), now.end(), [&present](const std::string& location) {
            return present.count(location) == 0;
        });
        present = std::move(now);
        // Removal goes first, so when one device is swapped for another within one interval the
        // sink gets 0 and then 3.
        if (removed) {
            deliver(kUsbEventRemoved);
        }
        if (arrived) {
            deliver(kUsbEventArrived);
        }
    }
}

}  // namespace vantorel
