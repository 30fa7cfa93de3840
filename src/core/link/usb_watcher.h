#pragma once
// Watches the machine's USB device being plugged in and pulled out, on a dedicated
// event thread: libusb's hotplug callback where the platform has one, otherwise a
// look at the device list once a second.

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "link/usb_backend.h"

namespace vantorel {

/// Event values delivered to the owner, as the chip maker's library numbers them.
inline constexpr int kUsbEventArrived = 3;
inline constexpr int kUsbEventRemoved = 0;

class UsbWatcher {
public:
    /// Receives 3 (arrived) or 0 (removed) for a device with an accepted identity.
    /// Called on the event thread: the program posts the event to the thread that
    /// owns the link controller and calls `OnUsbNotify` there. It must not call
    /// `Stop` of this watcher.
    using EventSink = std::function<void(int event)>;

    UsbWatcher(IUsbBackend& backend, std::vector<UsbDeviceId> accepted, LinkTiming timing, EventSink sink);
    ~UsbWatcher();
    UsbWatcher(const UsbWatcher&) = delete;
    UsbWatcher& operator=(const UsbWatcher&) = delete;

    /// Starts the event thread; true when it runs (also when it already ran). False
    /// when USB cannot be used at all. Owner's thread.
    bool Start();
    /// Stops and joins the event thread. Owner's thread; idempotent.
    void Stop();
    bool running() const { return m_thread.joinable(); }
    /// True when the platform's hotplug notification is used, false for the poll.
    bool usesHotplug() const { return m_hotplug; }

private:
    bool accepted(const UsbDeviceId& id) const;
    std::set<std::string> presentDevices();
    void runHotplug();
    void runPolling(std::set<std::string> present);
    void deliver(int event);

    IUsbBackend& m_backend;
    const std::vector<UsbDeviceId> m_accepted;
    const LinkTiming m_timing;
    const EventSink m_sink;

    std::thread m_thread;
    bool m_hotplug = false;
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<int> m_pending;  // events recorded by the hotplug callback
};

}  // namespace vantorel
