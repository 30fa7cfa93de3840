// Guards the USB layer on a fake backend: the index search and identity check of the
// open, partial writes as the library reports them, unplugging, and closing while
// another thread waits in a transfer.

#include <gtest/gtest.h>

#include <condition_variable>
#include <thread>

#include "link/exchange.h"
#include "link/transfer.h"
#include "link/usb_link.h"
#include "link_test_support.h"
#include "support/temp_dir.h"

namespace vantorel {
namespace {

using namespace test;
using namespace std::chrono_literals;

// kMaker is accepted only in rows that set makerConfigured, while kForeign is never in the
// accepted list, so it stands for a device of another kind.
constexpr UsbDeviceId kMaker{0x1A86, 0x7523};
constexpr UsbDeviceId kForeign{0x046D, 0xC52B};

// A slot whose opens is false fails its open at that index, and one whose claimWorks is false
// opens but refuses the interface claim; the defaults give a chip that opens and can be claimed.
FakeUsbBackend::Slot Device(UsbDeviceId id = kChipDefaultUsbId, bool opens = true, bool claimWorks = true) {
    FakeUsbBackend::Slot s;
    s.id = id;
    s.opens = opens;
    s.claimWorks = claimWorks;
    return s;
}

// An index whose open fails, standing for a place with no device.
FakeUsbBackend::Slot Absent() {
    return Device(kChipDefaultUsbId, false);
}

// Each row gives the fake devices by index, the expected index and link, and the exact order of
// indices the search must try.
struct OpenRow {
    const char* name;
    std::vector<FakeUsbBackend::Slot> slots;
    bool makerConfigured;
    int index;
    bool connected;
    std::vector<int> attempts;
};

class UsbOpen : public ::testing::TestWithParam<OpenRow> {};

TEST_P(UsbOpen, SearchesIndicesAndChecksTheIdentity) {
    const auto& row = GetParam();
    FakeUsbBackend backend;
    backend.setSlots(row.slots);
    // The default chip identity is always accepted and the maker's only when configured, which is
    // why the same kMaker slot connects in one row and is rejected in the next.
    std::vector<UsbDeviceId> accepted{kChipDefaultUsbId};
    if (row.makerConfigured) {
        accepted.push_back(kMaker);
    }

    const UsbOpenResult result = OpenUsbDevice(backend, accepted, 3000ms);

    EXPECT_EQ(result.index, row.index);
    EXPECT_EQ(result.link != nullptr, row.connected);
    // Comparing the whole attempt list pins both the order of the search and the point where it
    // stops.
    EXPECT_EQ(backend.openAttempts(), row.attempts);
    // An index of -1 means nothing opened, so there is no device log to inspect.
    if (row.index >= 0) {
        const auto log = backend.log(row.index);
        // A device that is not taken is closed again; a foreign one is never claimed.
        EXPECT_EQ(log->closes, row.connected ? 0 : 1);
        // A slot whose claim fails is skipped here, because that rejection itself came from a
        // claim attempt.
        if (!row.connected && row.slots[static_cast<std::size_t>(row.index)].claimWorks) {
            EXPECT_EQ(log->claims, 0);
        }
    }
}

// Only index 11 would open, but the search gives up after index 9, so the row expects -1 and ten
// attempts.
std::vector<FakeUsbBackend::Slot> TwelveSlotsOnlyLastOpens() {
    std::vector<FakeUsbBackend::Slot> slots(11, Absent());
    slots.push_back(Device());
    return slots;
}

// For example, ForeignIdentityAtIndex2StopsTheSearch: indices 0 and 1 fail, index 2 opens with
// kForeign and is closed once without a claim, and index 3 is never tried.
INSTANTIATE_TEST_SUITE_P(
    Devices, UsbOpen,
    ::testing::Values(
        OpenRow{"FirstIndexThatOpensIsTaken", {Absent(), Absent(), Device()}, false, 2, true, {0, 1, 2}},
        OpenRow{"ForeignIdentityAtIndex2StopsTheSearch",
                {Absent(), Absent(), Device(kForeign), Device()},
                false,
                2,
                false,
                {0, 1, 2}},
        OpenRow{"SecondDeviceIsNotOpenedWhileTheFirstAnswers", {Device(), Device()}, false, 0, true, {0}},
        OpenRow{"MakersIdentityWhenConfigured", {Device(kMaker)}, true, 0, true, {0}},
        OpenRow{"MakersIdentityWhenNotConfigured", {Device(kMaker)}, false, 0, false, {0}},
        OpenRow{
            "InterfaceThatCannotBeClaimed", {Device(kChipDefaultUsbId, true, false)}, false, 0, false, {0}},
        OpenRow{"NoDeviceAttached", {}, false, -1, false, {}},
        OpenRow{"OnlyIndices0To9AreTried",
                TwelveSlotsOnlyLastOpens(),
                false,
                -1,
                false,
                {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}}),
    [](const auto& info) { return std::string(info.param.name); });

// The expected value pins the packing: the vendor id fills bits 0 to 15 and the product id bits 16
// to 31, so swapping the halves fails.
TEST(UsbIdentity, VendorInTheLowAndProductInTheHighHalf) {
    EXPECT_EQ(GetUsbID(kChipDefaultUsbId), 0x55374348u);
}

// The log is shared so the test can still read the counters after the device has moved into the
// link.
std::shared_ptr<FakeUsbDevice::Log> NewLog() {
    return std::make_shared<FakeUsbDevice::Log>();
}

TEST(UsbLinkTransfers, ReportPartialWritesAsTheLibraryDoes) {
    auto log = NewLog();
    auto device = std::make_unique<FakeUsbDevice>(log, nullptr, true);
    // The fake accepts at most 100 bytes per bulk write, so a 300-byte block comes back short.
    device->takeAtMost = 100;
    UsbLink link(std::move(device), 3000ms);
    const Bytes block(300, 0x55);

    // A short write still reports ok with written set to 100, so callers of writeBlock must check
    // the count themselves.
    const WriteResult r = link.writeBlock(block);

    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.written, 100u);
    EXPECT_FALSE(link.writeFrame(Bytes(150, 1)));  // a frame counts only when written whole
}

TEST(UsbLinkTransfers, UnpluggedDeviceFailsEveryCallAndIsNotTouchedAgain) {
    auto log = NewLog();
    auto device = std::make_unique<FakeUsbDevice>(log, IdleMachine(), true);
    // The shared flag stays with the test after the device is moved, so the test can unplug the
    // device mid-session.
    auto unplugged = device->unplugged;
    UsbLink link(std::move(device), 3000ms);
    // One successful write comes first, so log->writes stays at 1 only if no later call reaches
    // the device.
    ASSERT_TRUE(link.writeFrame(BuildCommandFrame(kCodeStatus)));

    *unplugged = true;
    Bytes buffer(64);
    EXPECT_EQ(link.readReply(buffer), std::nullopt);
    EXPECT_TRUE(link.gone());
    *unplugged = false;  // even a device that answers again is not used by this link
    // Once gone, writes fail at once, and writeBlock reports zero bytes without a bulk transfer.
    EXPECT_FALSE(link.writeFrame(BuildCommandFrame(kCodeStatus)));
    EXPECT_EQ(link.writeBlock(Bytes(5)).written, 0u);
    EXPECT_EQ(log->writes.size(), 1u);
}

// A device whose read blocks until the test lets it go.
class BlockingDevice final : public IUsbDevice {
public:
    bool claimExclusive() override { return true; }
    // Every write is reported as whole, so only the read can block.
    UsbTransfer bulkWrite(std::span<const std::uint8_t> d, Millis) override {
        return {true, false, d.size()};
    }
    // The read marks itself as in progress, wakes waitUntilReading, and then blocks until release;
    // it returns an empty UsbTransfer.
    UsbTransfer bulkRead(std::span<std::uint8_t>, Millis) override {
        std::unique_lock lock(m_mutex);
        m_reading = true;
        m_cv.notify_all();
        m_cv.wait(lock, [this] { return m_release; });
        m_reading = false;
        return {};
    }
    // This records whether a read was still inside bulkRead when the close arrived; the test
    // requires false.
    void close() override {
        std::lock_guard lock(m_mutex);
        closedDuringRead = m_reading;
        ++closes;
    }
    // This lets the test start the close only after the reader thread is really inside bulkRead.
    void waitUntilReading() {
        std::unique_lock lock(m_mutex);
        m_cv.wait(lock, [this] { return m_reading; });
    }
    void release() {
        std::lock_guard lock(m_mutex);
        m_release = true;
        m_cv.notify_all();
    }
    bool closedDuringRead = false;
    int closes = 0;

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_reading = false;
    bool m_release = false;
};

TEST(UsbLinkTransfers, CloseWaitsForTheTransferInFlightThenReleasesTheDevice) {
    auto owned = std::make_unique<BlockingDevice>();
    BlockingDevice* device = owned.get();
    auto link = std::make_shared<UsbLink>(std::move(owned), 3000ms);
    // got starts as 1, so the later nullopt check proves readReply really returned nullopt rather
    // than never setting the value.
    std::optional<std::size_t> got = 1;
    std::thread reader([&] {
        Bytes buffer(64);
        got = link->readReply(buffer);
    });
    device->waitUntilReading();
    std::thread closer([&] { link->close(); });
    // The 20ms gives the closer time to reach close while the read is blocked; if close did not
    // wait for the transfer, it would reach the device with m_reading still true.
    std::this_thread::sleep_for(20ms);
    device->release();
    reader.join();
    closer.join();

    // The released read returns an empty transfer, which readReply reports as nullopt.
    EXPECT_EQ(got, std::nullopt);
    EXPECT_FALSE(device->closedDuringRead);
    EXPECT_EQ(device->closes, 1);
    Bytes buffer(64);
    // After the close, further reads fail without reaching the device.
    EXPECT_EQ(link->readReply(buffer), std::nullopt);
}

// A machine for a whole USB file transfer that takes at most one packet per write.
std::function<std::optional<Bytes>(ByteView)> PacketMachine(std::size_t length,
                                                            std::shared_ptr<Bytes> received) {
    // Writes are answered by prefix: a buffer-start write gets a reply of 1<<20 free bytes, a
    // send-long write gets "Msg_OkS ", and a command gets a done reply that echoes byte 9 of the
    // frame; any other write is payload and is appended to received.
    return [length, received](ByteView w) -> std::optional<Bytes> {
        if (StartsWith(w, kTagBufLongStart)) {
            return BuildFreeSpaceReply(1 << 20);
        }
        if (StartsWith(w, kTagSndLong)) {
            return BytesOf("Msg_OkS ");
        }
        if (StartsWith(w, kTagCommand)) {
            return BuildCommandReply(w[9], kStatusDone);
        }
        received->insert(received->end(), w.begin(), w.end());
        // "Msg_End " is sent only when the count equals length exactly, so a transfer that
        // overshoots never ends.
        if (received->size() == length) {
            return BytesOf("Msg_End ");
        }
        return std::nullopt;
    };
}

TEST(UsbLinkTransfers, FileGoesOutPacketByPacketThroughTheProtocol) {
    TempDir dir;
    Bytes data(1000);
    for (std::size_t i = 0; i < data.size(); ++i) {
        // Truncating i*13 to a byte gives a changing pattern, so reordered or repeated packets
        // show up as a mismatch.
        data[i] = static_cast<std::uint8_t>(i * 13);
    }
    const auto path = dir.WriteFile("Cutpt.chv", std::string(data.begin(), data.end()));
    auto received = std::make_shared<Bytes>();
    auto device = std::make_unique<FakeUsbDevice>(NewLog(), PacketMachine(data.size(), received), true);
    // With 64 bytes per write, the 1000-byte file needs at least 16 payload packets: 15 full ones
    // of 64 bytes make 960, and one more carries the last 40.
    device->takeAtMost = 64;
    LinkState state;
    state.setLink(std::make_shared<UsbLink>(std::move(device), 3000ms));
    // The link is marked connected directly, without going through the open search.
    state.g_bConnected = true;
    RecordingPrompt prompt;
    FakeClock clock;
    LinkSession session{state, LinkKind::Usb, prompt, clock, LinkTiming{}};

    EXPECT_EQ(TransferFileUsb(session, path, WaitControl{}), FileStatus::Sent);

    // Since command frames are filtered out by prefix, equality means each payload byte arrived
    // once and in order.
    EXPECT_EQ(*received, data);
}

}  // namespace
}  // namespace vantorel
