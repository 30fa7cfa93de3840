#pragma once
// Test doubles of the device link: a scripted peer at the other end of the link
// interface, a clock that only moves when slept on, a prompt that records, and a
// fake USB backend.

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "link/frames.h"
#include "link/link.h"
#include "link/link_timing.h"
#include "link/usb_backend.h"
#include "util/user_prompt.h"

namespace vantorel::test {

Bytes BytesOf(std::string_view text);
/// "4d 73 67 5f ..." for failure messages.
std::string Hex(ByteView bytes, std::size_t limit = 48);

/// One row of a peer script: what the system must write next, how the peer takes
/// it, and the replies the following reads get (nullopt = that read fails).
struct PeerRow {
    Bytes expect;
    std::vector<std::optional<Bytes>> replies;
    bool failWrite = false;             ///< the write call fails
    std::optional<std::size_t> accept;  ///< a block write takes only this many bytes
};

PeerRow Row(Bytes expect, std::vector<std::optional<Bytes>> replies = {});
PeerRow FailedWrite(Bytes expect);
PeerRow PartialWrite(Bytes expect, std::size_t accept);

/// The other end of the link: checks every write against its script, byte for byte,
/// and answers reads from the replies of the last row. After the script it stays
/// silent (writes succeed, reads fail) and counts what still came.
class ScriptedPeer final : public ILink {
public:
    ScriptedPeer(LinkKind kind, std::vector<PeerRow> script);

    LinkKind kind() const override { return m_kind; }
    bool writeFrame(std::span<const std::uint8_t> frame) override;
    std::optional<std::size_t> readReply(std::span<std::uint8_t> buffer) override;
    WriteResult writeBlock(std::span<const std::uint8_t> block) override;
    void close() override;

    /// Text of every write that differed from its row (empty when all matched).
    std::vector<std::string> mismatches() const;
    /// True when every row was written and every reply read.
    bool finished() const;
    std::size_t rowsWritten() const;
    std::size_t writesAfterScript() const;
    /// Sizes of every read, in order.
    std::vector<std::size_t> readSizes() const;
    /// Every write, in order.
    std::vector<Bytes> written() const;
    bool closed() const;

private:
    WriteResult take(ByteView bytes, bool block);

    const LinkKind m_kind;
    mutable std::mutex m_mutex;
    std::vector<PeerRow> m_script;
    std::size_t m_next = 0;
    std::deque<std::optional<Bytes>> m_replies;
    std::vector<std::string> m_mismatches;
    std::vector<std::size_t> m_readSizes;
    std::vector<Bytes> m_written;
    std::size_t m_extraWrites = 0;
    bool m_closed = false;
};

/// A clock that moves only when slept on, and runs actions when their time comes.
class FakeClock final : public IClock {
public:
    std::chrono::steady_clock::time_point now() override { return m_now; }
    void sleepFor(Millis duration) override;
    /// Runs `action` once the clock has advanced `after` from now.
    void at(Millis after, std::function<void()> action);
    Millis elapsed() const { return std::chrono::duration_cast<Millis>(m_now - m_start); }
    /// Every sleep, in order.
    const std::vector<Millis>& sleeps() const { return m_sleeps; }

private:
    std::chrono::steady_clock::time_point m_start{};
    std::chrono::steady_clock::time_point m_now{};
    std::vector<Millis> m_sleeps;
    std::multimap<std::chrono::steady_clock::time_point, std::function<void()>> m_actions;
};

/// Records message ids; questions get a fixed answer. Any thread.
class RecordingPrompt final : public IUserPrompt {
public:
    void Message(int id, std::string_view detail = {}) override;
    void MessageText(std::string_view text) override;
    bool AskOkCancel(int, int) override { return true; }
    bool AskYesNo(int, int) override { return true; }
    std::vector<int> ids() const;

private:
    mutable std::mutex m_mutex;
    std::vector<int> m_ids;
};

/// A fake USB device: writes are recorded and what it took is answered by `respond`
/// (its reply is queued for the next read); `takeAtMost` cuts writes short; `unplug` makes every
/// later transfer report the device gone.
class FakeUsbDevice final : public IUsbDevice {
public:
    struct Log {
        std::mutex mutex;
        std::vector<Bytes> writes;
        int claims = 0;
        int closes = 0;
    };

    FakeUsbDevice(std::shared_ptr<Log> log, std::function<std::optional<Bytes>(ByteView)> respond,
                  bool claimWorks);
    bool claimExclusive() override;
    UsbTransfer bulkWrite(std::span<const std::uint8_t> data, Millis timeout) override;
    UsbTransfer bulkRead(std::span<std::uint8_t> buffer, Millis timeout) override;
    void close() override;

    std::optional<std::size_t> takeAtMost;
    std::shared_ptr<std::atomic<bool>> unplugged = std::make_shared<std::atomic<bool>>(false);

private:
    std::shared_ptr<Log> m_log;
    std::function<std::optional<Bytes>(ByteView)> m_respond;
    bool m_claimWorks;
    std::mutex m_mutex;
    std::deque<Bytes> m_replies;
    bool m_closed = false;
};

/// A fake backend: a list of candidate slots, each either opening (with its
/// identity and a responder) or not; a hotplug switch whose events fire from
/// `handleEvents` on the thread that calls it.
class FakeUsbBackend final : public IUsbBackend {
public:
    struct Slot {
        UsbDeviceId id = kChipDefaultUsbId;
        bool opens = true;
        bool claimWorks = true;
        std::function<std::optional<Bytes>(ByteView)> respond;
        std::string location;
    };

    bool usableFlag = true;
    bool hotplug = true;
    bool registerWorks = true;

    void setSlots(std::vector<Slot> slots);
    /// Indices of the open calls, in order.
    std::vector<int> openAttempts() const;
    std::shared_ptr<FakeUsbDevice::Log> log(int index) const;
    /// Queues a hotplug event for the next `handleEvents`.
    void fire(bool arrived, UsbDeviceId id);
    int handleEventsCalls() const;

    bool usable() const override { return usableFlag; }
    std::vector<UsbCandidate> listCandidates() override;
    std::unique_ptr<IUsbDevice> open(const UsbCandidate& candidate) override;
    bool hasHotplug() const override { return hotplug; }
    bool registerHotplug(UsbHotplugHandler handler) override;
    void deregisterHotplug() override;
    void handleEvents(Millis timeout) override;
    void interruptEvents() override;

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    std::vector<Slot> m_slots;
    std::vector<std::shared_ptr<FakeUsbDevice::Log>> m_logs;
    std::vector<int> m_openAttempts;
    UsbHotplugHandler m_handler;
    std::deque<std::pair<bool, UsbDeviceId>> m_events;
    bool m_interrupted = false;
    int m_handleCalls = 0;
};

/// A machine that answers like the real one for the commands the link controller
/// sends at connect: "Msg_Read" gets `paraReply`, a command frame gets "Msg_" with
/// its code and status 9.
std::function<std::optional<Bytes>(ByteView)> IdleMachine(Bytes paraReply = {});

}  // namespace vantorel::test
