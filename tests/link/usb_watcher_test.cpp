// Guards the USB plug watcher: events 3 and 0 for the machine's identities only,
// from libusb's hotplug callback or, where that is missing, from a poll of the
// device list, and a prompt stop of its event thread.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "link/usb_watcher.h"
#include "link_test_support.h"

namespace vantorel {
namespace {

using namespace test;
using namespace std::chrono_literals;

// kMaker is accepted where a watcher lists it; kForeign never is.
constexpr UsbDeviceId kMaker{0x1A86, 0x7523};
constexpr UsbDeviceId kForeign{0x046D, 0xC52B};

// Collects delivered events; waits for them with a generous limit.
class EventLog {
public:
    // This is called from the watcher's thread, and the notify wakes any waitFor.
    void operator()(int event) {
        std::lock_guard lock(m_mutex);
        m_events.push_back(event);
        m_cv.notify_all();
    }
    std::vector<int> waitFor(std::size_t count) {
        std::unique_lock lock(m_mutex);
        // After 5s waitFor gives up and returns what it has, so a missing event shows as a short
        // vector instead of a hang.
        m_cv.wait_for(lock, 5s, [&] { return m_events.size() >= count; });
        return m_events;
    }
    // A snapshot without waiting, used to check that no extra events came.
    std::vector<int> now() {
        std::lock_guard lock(m_mutex);
        return m_events;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::vector<int> m_events;
};

// A 2ms poll and a 5ms event tick keep both the polling loop and the event loop quick under test.
LinkTiming FastTiming() {
    LinkTiming t;
    t.hotplugPollInterval = 2ms;
    t.eventThreadTick = 5ms;
    return t;
}

// The location lets the polling test present the same identity at a different place.
FakeUsbBackend::Slot Device(UsbDeviceId id, std::string location) {
    FakeUsbBackend::Slot s;
    s.id = id;
    s.location = std::move(location);
    return s;
}

TEST(UsbWatcherHotplug, DeliversArrivalAndRemovalOfAcceptedIdentitiesOnly) {
    FakeUsbBackend backend;
    EventLog events;
    UsbWatcher watcher(backend, {kChipDefaultUsbId, kMaker}, FastTiming(), [&](int e) { events(e); });
    ASSERT_TRUE(watcher.Start());
    ASSERT_TRUE(watcher.usesHotplug());

    // The foreign arrival and removal are dropped; the chip's arrival gives 3 and the maker's
    // removal gives 0, so exactly {3, 0} is expected.
    backend.fire(true, kForeign);
    backend.fire(true, kChipDefaultUsbId);
    backend.fire(false, kForeign);
    backend.fire(false, kMaker);

    EXPECT_EQ(events.waitFor(2), (std::vector<int>{3, 0}));
    watcher.Stop();
    // Checked after Stop, the log proves nothing further was delivered.
    EXPECT_EQ(events.now(), (std::vector<int>{3, 0}));
}

TEST(UsbWatcherHotplug, StopsPromptlyEvenWithALongEventWait) {
    FakeUsbBackend backend;
    LinkTiming timing;
    // With a 60s tick, a stop within 5s shows that Stop does not wait out the event wait.
    timing.eventThreadTick = 60s;
    UsbWatcher watcher(backend, {kChipDefaultUsbId}, timing, [](int) {});
    ASSERT_TRUE(watcher.Start());
    // The test waits until the event thread has entered handleEvents, so Stop has to interrupt a
    // wait already in progress.
    while (backend.handleEventsCalls() == 0) {
        std::this_thread::sleep_for(1ms);
    }
    const auto start = std::chrono::steady_clock::now();
    watcher.Stop();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
    EXPECT_FALSE(watcher.running());
}

TEST(UsbWatcherHotplug, StartingTwiceKeepsOneThread) {
    FakeUsbBackend backend;
    EventLog events;
    UsbWatcher watcher(backend, {kChipDefaultUsbId}, FastTiming(), [&](int e) { events(e); });
    ASSERT_TRUE(watcher.Start());
    ASSERT_TRUE(watcher.Start());
    backend.fire(true, kChipDefaultUsbId);
    // Comparing against exactly {3} rather than checking a size fails if a second thread has also
    // delivered the arrival by then.
    EXPECT_EQ(events.waitFor(1), std::vector<int>{3});
}

TEST(UsbWatcherPolling, IsUsedWhereHotplugIsMissingOrCannotBeSetUp) {
    // Both cases, hotplug missing and hotplug present but failing to register, must fall back to
    // polling.
    for (bool hotplugPresent : {false, true}) {
        FakeUsbBackend backend;
        backend.hotplug = hotplugPresent;
        backend.registerWorks = false;
        UsbWatcher watcher(backend, {kChipDefaultUsbId}, FastTiming(), [](int) {});
        ASSERT_TRUE(watcher.Start());
        EXPECT_FALSE(watcher.usesHotplug());
    }
}

TEST(UsbWatcherPolling, SeesTheDeviceListChange) {
    FakeUsbBackend backend;
    backend.hotplug = false;
    // The device present when Start runs becomes the baseline for the poll.
    backend.setSlots({Device(kChipDefaultUsbId, "001-002")});
    EventLog events;
    UsbWatcher watcher(backend, {kChipDefaultUsbId}, FastTiming(), [&](int e) { events(e); });
    ASSERT_TRUE(watcher.Start());

    // A device present at the start is not an arrival; a foreign one never counts.
    backend.setSlots({Device(kChipDefaultUsbId, "001-002"), Device(kForeign, "001-003")});
    // 20ms covers about ten poll intervals.
    std::this_thread::sleep_for(20ms);
    EXPECT_TRUE(events.now().empty());

    // Removing the accepted device gives 0 even though the foreign device is still listed.
    backend.setSlots({Device(kForeign, "001-003")});
    EXPECT_EQ(events.waitFor(1), std::vector<int>{0});
    // The accepted identity at a new location counts as an arrival.
    backend.setSlots({Device(kChipDefaultUsbId, "001-004")});
    EXPECT_EQ(events.waitFor(2), (std::vector<int>{0, 3}));
}

TEST(UsbWatcher, CannotStartWithoutUsb) {
    FakeUsbBackend backend;
    // With USB unusable, Start fails and no thread runs.
    backend.usableFlag = false;
    UsbWatcher watcher(backend, {kChipDefaultUsbId}, FastTiming(), [](int) {});
    EXPECT_FALSE(watcher.Start());
    EXPECT_FALSE(watcher.running());
}

}  // namespace
}  // namespace vantorel
