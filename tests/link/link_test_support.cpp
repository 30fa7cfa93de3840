/*
 * Test doubles for the link layer. ScriptedPeer plays a link from rows of expected writes: each
 * write uses up one row, and that row's replies are what later reads return. FakeClock moves
 * virtual time only inside sleepFor and runs the actions that fall due. FakeUsbBackend hands out
 * FakeUsbDevice objects from a list of slots, keeps a log per slot that outlives the devices, and
 * replays queued hotplug events from handleEvents. Most of the state is locked with a mutex,
 * because controller and watcher threads call in at the same time.
 */
#include "link_test_support.h"

#include <algorithm>
#include <cstdio>

namespace vantorel::test {

// Copies the characters only; no terminating zero is added.
Bytes BytesOf(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

// buf holds one "xx " entry plus the terminator. Past limit the total size is added: 3 bytes with
// limit 2 give "01 02 ... (3 bytes)".
std::string Hex(ByteView bytes, std::size_t limit) {
    std::string out;
    char buf[4];
    for (std::size_t i = 0; i < bytes.size() && i < limit; ++i) {
        std::snprintf(buf, sizeof buf, "%02x ", bytes[i]);
        out += buf;
    }
    if (bytes.size() > limit) {
        out += "... (" + std::to_string(bytes.size()) + " bytes)";
    }
    return out;
}

// accept stays empty, so the whole write counts as taken.
PeerRow Row(Bytes expect, std::vector<std::optional<Bytes>> replies) {
    PeerRow row;
    row.expect = std::move(expect);
    row.replies = std::move(replies);
    return row;
}

// The write still uses up the row and loads its replies, but it reports failure.
PeerRow FailedWrite(Bytes expect) {
    PeerRow row;
    row.expect = std::move(expect);
    row.failWrite = true;
    return row;
}

// Claims only accept bytes were taken, capped at the write's size by take.
PeerRow PartialWrite(Bytes expect, std::size_t accept) {
    PeerRow row;
    row.expect = std::move(expect);
    row.accept = accept;
    return row;
}

ScriptedPeer::ScriptedPeer(LinkKind kind, std::vector<PeerRow> script)
    : m_kind(kind), m_script(std::move(script)) {}

// Every write is recorded, even after close. A mismatch is only logged as text; the row is still
// used up, so the script goes on. The row's replies replace any that were not read.
WriteResult ScriptedPeer::take(ByteView bytes, bool block) {
    std::lock_guard lock(m_mutex);
    m_written.emplace_back(bytes.begin(), bytes.end());
    if (m_closed) {
        return {};
    }
    // Writes past the end of the script succeed in full and are counted, so a test can check that
    // nothing extra was sent.
    if (m_next >= m_script.size()) {
        ++m_extraWrites;
        return WriteResult{true, bytes.size()};
    }
    const PeerRow& row = m_script[m_next++];
    if (!std::equal(bytes.begin(), bytes.end(), row.expect.begin(), row.expect.end())) {
        m_mismatches.push_back("row " + std::to_string(m_next - 1) + (block ? " (block)" : " (frame)") +
                               ": expected " + Hex(row.expect) + " got " + Hex(bytes));
    }
    m_replies.assign(row.replies.begin(), row.replies.end());
    if (row.failWrite) {
        return {};
    }
    const std::size_t taken = std::min(row.accept.value_or(bytes.size()), bytes.size());
    return WriteResult{true, taken};
}

// A frame counts only when it is taken whole, so a partial-write row makes writeFrame fail.
bool ScriptedPeer::writeFrame(std::span<const std::uint8_t> frame) {
    const WriteResult r = take(frame, false);
    return r.ok && r.written == frame.size();
}

WriteResult ScriptedPeer::writeBlock(std::span<const std::uint8_t> block) {
    return take(block, true);
}

// The buffer size is recorded before any check. A closed peer, a peer with no replies, or a
// nullopt entry gives nullopt. A reply longer than the buffer is cut off and the rest is dropped.
std::optional<std::size_t> ScriptedPeer::readReply(std::span<std::uint8_t> buffer) {
    std::lock_guard lock(m_mutex);
    m_readSizes.push_back(buffer.size());
    if (m_closed || m_replies.empty()) {
        return std::nullopt;
    }
    const std::optional<Bytes> reply = m_replies.front();
    m_replies.pop_front();
    if (!reply) {
        return std::nullopt;
    }
    const std::size_t n = std::min(reply->size(), buffer.size());
    std::copy_n(reply->begin(), n, buffer.begin());
    return n;
}

// Pending replies are kept, but from now on every read and write fails.
void ScriptedPeer::close() {
    std::lock_guard lock(m_mutex);
    m_closed = true;
}

std::vector<std::string> ScriptedPeer::mismatches() const {
    std::lock_guard lock(m_mutex);
    return m_mismatches;
}

// True only when every row was written and every reply read.
bool ScriptedPeer::finished() const {
    std::lock_guard lock(m_mutex);
    return m_next == m_script.size() && m_replies.empty();
}

std::size_t ScriptedPeer::rowsWritten() const {
    std::lock_guard lock(m_mutex);
    return m_next;
}

std::size_t ScriptedPeer::writesAfterScript() const {
    std::lock_guard lock(m_mutex);
    return m_extraWrites;
}

std::vector<std::size_t> ScriptedPeer::readSizes() const {
    std::lock_guard lock(m_mutex);
    return m_readSizes;
}

std::vector<Bytes> ScriptedPeer::written() const {
    std::lock_guard lock(m_mutex);
    return m_written;
}

bool ScriptedPeer::closed() const {
    std::lock_guard lock(m_mutex);
    return m_closed;
}

// Each sleep is recorded, then virtual time moves forward. Actions due at or before the new time
// run earliest first. Each action is removed before it runs, so it can schedule further actions
// through at(); those run in the same loop if they are already due.
void FakeClock::sleepFor(Millis duration) {
    m_sleeps.push_back(duration);
    m_now += duration;
    while (!m_actions.empty() && m_actions.begin()->first <= m_now) {
        auto action = std::move(m_actions.begin()->second);
        m_actions.erase(m_actions.begin());
        action();
    }
}

// The time is relative to the current virtual time, not absolute.
void FakeClock::at(Millis after, std::function<void()> action) {
    m_actions.emplace(m_now + after, std::move(action));
}

// Only the id is kept; the text is ignored.
void RecordingPrompt::Message(int id, std::string_view) {
    std::lock_guard lock(m_mutex);
    m_ids.push_back(id);
}

// Free text is recorded as -1, so it shows up in ids() in order with the numbered messages.
void RecordingPrompt::MessageText(std::string_view) {
    std::lock_guard lock(m_mutex);
    m_ids.push_back(-1);
}

std::vector<int> RecordingPrompt::ids() const {
    std::lock_guard lock(m_mutex);
    return m_ids;
}

// The log is shared with the backend, so the tests can read claims, writes and closes after the
// device is gone.
FakeUsbDevice::FakeUsbDevice(std::shared_ptr<Log> log, std::function<std::optional<Bytes>(ByteView)> respond,
                             bool claimWorks)
    : m_log(std::move(log)), m_respond(std::move(respond)), m_claimWorks(claimWorks) {}

bool FakeUsbDevice::claimExclusive() {
    std::lock_guard lock(m_log->mutex);
    ++m_log->claims;
    return m_claimWorks;
}

// An unplugged device fails with the second flag set. Otherwise at most takeAtMost bytes are
// taken. Only those bytes are logged and shown to the responder, and the write succeeds only if
// all of it was taken.
UsbTransfer FakeUsbDevice::bulkWrite(std::span<const std::uint8_t> data, Millis) {
    if (unplugged->load()) {
        return UsbTransfer{false, true, 0};
    }
    const std::size_t taken = std::min(takeAtMost.value_or(data.size()), data.size());
    {
        std::lock_guard lock(m_log->mutex);
        m_log->writes.emplace_back(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(taken));
    }
    if (taken > 0 && m_respond) {  // the device answers what it took
        if (auto reply = m_respond(data.first(taken))) {
            std::lock_guard lock(m_mutex);
            m_replies.push_back(std::move(*reply));
        }
    }
    return UsbTransfer{taken == data.size(), false, taken};
}

// A reply longer than the buffer is split: the rest goes back to the front of the queue for the
// next read. A 100-byte reply read into 64 bytes gives 64 and then 36.
UsbTransfer FakeUsbDevice::bulkRead(std::span<std::uint8_t> buffer, Millis) {
    if (unplugged->load()) {
        return UsbTransfer{false, true, 0};
    }
    std::lock_guard lock(m_mutex);
    if (m_replies.empty()) {
        return UsbTransfer{};  // time-out
    }
    Bytes reply = std::move(m_replies.front());
    m_replies.pop_front();
    const std::size_t n = std::min(reply.size(), buffer.size());
    std::copy_n(reply.begin(), n, buffer.begin());
    if (n < reply.size()) {  // the rest comes with the next read, like further packets
        m_replies.emplace_front(reply.begin() + static_cast<std::ptrdiff_t>(n), reply.end());
    }
    return UsbTransfer{true, false, n};
}

// Repeated closes are counted only once.
void FakeUsbDevice::close() {
    std::lock_guard lock(m_mutex);
    if (!m_closed) {
        m_closed = true;
        std::lock_guard logLock(m_log->mutex);
        ++m_log->closes;
    }
}

// Slots without a location get "001-100", "001-101" and so on by index. Each slot gets a fresh
// log, and the old logs are dropped.
void FakeUsbBackend::setSlots(std::vector<Slot> slots) {
    std::lock_guard lock(m_mutex);
    m_slots = std::move(slots);
    m_logs.clear();
    for (std::size_t i = 0; i < m_slots.size(); ++i) {
        if (m_slots[i].location.empty()) {
            m_slots[i].location = "001-" + std::to_string(100 + i);
        }
        m_logs.push_back(std::make_shared<FakeUsbDevice::Log>());
    }
}

std::vector<int> FakeUsbBackend::openAttempts() const {
    std::lock_guard lock(m_mutex);
    return m_openAttempts;
}

// at() throws for an index with no slot.
std::shared_ptr<FakeUsbDevice::Log> FakeUsbBackend::log(int index) const {
    std::lock_guard lock(m_mutex);
    return m_logs.at(static_cast<std::size_t>(index));
}

// The event is queued under the lock, and a waiting handleEvents is woken after it.
void FakeUsbBackend::fire(bool arrived, UsbDeviceId id) {
    {
        std::lock_guard lock(m_mutex);
        m_events.emplace_back(arrived, id);
    }
    m_cv.notify_all();
}

int FakeUsbBackend::handleEventsCalls() const {
    std::lock_guard lock(m_mutex);
    return m_handleCalls;
}

// Each handle holds the slot index, which open reads back.
std::vector<UsbCandidate> FakeUsbBackend::listCandidates() {
    std::lock_guard lock(m_mutex);
    std::vector<UsbCandidate> out;
    for (std::size_t i = 0; i < m_slots.size(); ++i) {
        UsbCandidate c;
        c.location = m_slots[i].location;
        c.id = m_slots[i].id;
        c.handle = std::make_shared<std::size_t>(i);
        out.push_back(std::move(c));
    }
    return out;
}

// Every attempt is recorded, even one that fails, so openAttempts shows which slots the controller
// tried.
std::unique_ptr<IUsbDevice> FakeUsbBackend::open(const UsbCandidate& candidate) {
    std::lock_guard lock(m_mutex);
    const std::size_t index = *std::static_pointer_cast<std::size_t>(candidate.handle);
    m_openAttempts.push_back(static_cast<int>(index));
    if (index >= m_slots.size() || !m_slots[index].opens) {
        return nullptr;
    }
    const Slot& slot = m_slots[index];
    return std::make_unique<FakeUsbDevice>(m_logs[index], slot.respond, slot.claimWorks);
}

// Fails when registerWorks is false, so the controller's fallback can be tested.
bool FakeUsbBackend::registerHotplug(UsbHotplugHandler handler) {
    std::lock_guard lock(m_mutex);
    if (!registerWorks) {
        return false;
    }
    m_handler = std::move(handler);
    return true;
}

void FakeUsbBackend::deregisterHotplug() {
    std::lock_guard lock(m_mutex);
    m_handler = nullptr;
}

// Waits up to timeout for events or an interrupt, then takes all queued events. The handler is
// copied and called after the lock is released, so a handler that calls back into the backend, for
// example open, does not block on the mutex that is not recursive.
void FakeUsbBackend::handleEvents(Millis timeout) {
    std::unique_lock lock(m_mutex);
    ++m_handleCalls;
    m_cv.wait_for(lock, timeout, [this] { return !m_events.empty() || m_interrupted; });
    m_interrupted = false;
    auto events = std::move(m_events);
    m_events.clear();
    auto handler = m_handler;
    lock.unlock();
    for (const auto& [arrived, id] : events) {
        if (handler) {
            handler(arrived, id);
        }
    }
}

// Makes a waiting handleEvents return early, even with no events queued.
void FakeUsbBackend::interruptEvents() {
    {
        std::lock_guard lock(m_mutex);
        m_interrupted = true;
    }
    m_cv.notify_all();
}

// Parameter reads get paraReply, or no answer if it is empty. Command frames of at least 10 bytes
// get a done status that echoes byte 9. Any other write gets no answer.
std::function<std::optional<Bytes>(ByteView)> IdleMachine(Bytes paraReply) {
    return [paraReply = std::move(paraReply)](ByteView written) -> std::optional<Bytes> {
        if (StartsWith(written, kTagParaRead)) {
            if (paraReply.empty()) {
                return std::nullopt;
            }
            return paraReply;
        }
        if (StartsWith(written, kTagCommand) && written.size() >= 10) {
            return BuildCommandReply(written[9], kStatusDone);
        }
        return std::nullopt;
    };
}

}  // namespace vantorel::test
