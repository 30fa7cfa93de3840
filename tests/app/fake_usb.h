/*
 * A USB backend for tests that claims to be usable and to support hotplug, yet lists no candidates
 * and opens no device. A test queues arrival (true) or removal (false) with fire. handleEvents
 * waits under the mutex for a queued event or an interrupt, then passes every queued event to the
 * registered handler with the chip's default USB id.
 */
#pragma once
// A USB backend for the program's tests: no device ever answers, and the test fires
// plug and unplug events of the chip's identity.

#include <condition_variable>
#include <deque>
#include <mutex>

#include "link/usb_backend.h"

namespace vantorel::test {

class PlugOnlyUsb final : public IUsbBackend {
public:
    bool usable() const override { return true; }
    std::vector<UsbCandidate> listCandidates() override { return {}; }
    std::unique_ptr<IUsbDevice> open(const UsbCandidate&) override { return nullptr; }
    bool hasHotplug() const override { return true; }
    bool registerHotplug(UsbHotplugHandler handler) override {
        std::lock_guard lock(m_mutex);
        m_handler = std::move(handler);
        return true;
    }
    void deregisterHotplug() override {
        std::lock_guard lock(m_mutex);
        m_handler = nullptr;
    }
    // Waits up to timeout for an event or an interrupt, then clears the interrupt flag. Events
    // queued while no handler is registered stay in the queue until one is set.
    void handleEvents(Millis timeout) override {
        std::unique_lock lock(m_mutex);
        m_cv.wait_for(lock, timeout, [this] { return !m_events.empty() || m_interrupted; });
        m_interrupted = false;
        while (!m_events.empty() && m_handler) {
            const bool arrived = m_events.front();
            m_events.pop_front();
            // The handler runs while the mutex is held.
            m_handler(arrived, kChipDefaultUsbId);
        }
    }
    void interruptEvents() override {
        std::lock_guard lock(m_mutex);
        m_interrupted = true;
        m_cv.notify_all();
    }
    // May be called from the test thread while another thread sits in handleEvents; notify wakes
    // that wait at once.
    void fire(bool arrived) {
        std::lock_guard lock(m_mutex);
        m_events.push_back(arrived);
        m_cv.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::deque<bool> m_events;
    UsbHotplugHandler m_handler;
    bool m_interrupted = false;
};

}  // namespace vantorel::test
