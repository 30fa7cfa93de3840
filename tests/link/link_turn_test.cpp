// Guards the turns on a link: two threads talking at once each get the reply to
// their own frame, and a turn still running on a replaced link does not hold up
// the new one.

#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <thread>

#include "link/exchange.h"
#include "link_test_support.h"

namespace vantorel {
namespace {

using namespace test;
using namespace std::chrono_literals;

// Answers every frame with a reply carrying the frame's code, in order of arrival.
class EchoLink final : public ILink {
public:
    LinkKind kind() const override { return LinkKind::Lan; }
    bool writeFrame(std::span<const std::uint8_t> frame) override {
        std::lock_guard lock(m_mutex);
        // The code is read from byte 9 of the frame, and each reply is queued in order of arrival.
        // A reader takes whatever reply is at the front. If another thread's write lands between a
        // thread's write and its read, that thread gets the other frame's reply, and the test
        // counts it as a mismatch.
        m_replies.push_back(BuildCommandReply(frame[9], kStatusDone));
        return true;
    }
    std::optional<std::size_t> readReply(std::span<std::uint8_t> buffer) override {
        std::this_thread::sleep_for(20us);  // leaves room for another thread's write
        std::lock_guard lock(m_mutex);
        if (m_replies.empty()) {
            return std::nullopt;
        }
        const Bytes r = m_replies.front();
        m_replies.pop_front();
        std::copy(r.begin(), r.end(), buffer.begin());
        return r.size();
    }
    WriteResult writeBlock(std::span<const std::uint8_t> b) override { return {true, b.size()}; }
    void close() override {}

private:
    std::mutex m_mutex;
    std::deque<Bytes> m_replies;
};

// Blocks every read until released.
class StuckLink final : public ILink {
public:
    LinkKind kind() const override { return LinkKind::Lan; }
    bool writeFrame(std::span<const std::uint8_t>) override { return true; }
    // It sets m_inRead and notifies so that waitInRead can return. It then blocks until release.
    // The turn ends as a failed read, so the worker's exchange comes back without a reply.
    std::optional<std::size_t> readReply(std::span<std::uint8_t>) override {
        std::unique_lock lock(m_mutex);
        m_inRead = true;
        m_cv.notify_all();
        m_cv.wait(lock, [this] { return m_released; });
        return std::nullopt;
    }
    WriteResult writeBlock(std::span<const std::uint8_t> b) override { return {true, b.size()}; }
    void close() override {}
    void waitInRead() {
        std::unique_lock lock(m_mutex);
        m_cv.wait(lock, [this] { return m_inRead; });
    }
    void release() {
        std::lock_guard lock(m_mutex);
        m_released = true;
        m_cv.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_inRead = false;
    bool m_released = false;
};

// Each of the two threads runs 1000 exchanges with its own code over one shared EchoLink. The
// replies are right only if a turn covers both the write and the read that follows it.
TEST(LinkTurns, TwoThreadsEachGetTheReplyToTheirOwnFrame) {
    LinkState state;
    state.setLink(std::make_shared<EchoLink>());
    state.g_bConnected = true;
    RecordingPrompt prompt;
    std::atomic<int> mismatches{0};
    auto talk = [&](std::uint16_t code) {
        LinkSession session{state, LinkKind::Lan, prompt};
        for (int i = 0; i < 1000; ++i) {
            // A reply that is missing, or that IsAccepted does not match to this thread's code,
            // counts once per exchange.
            const auto reply = ExchangeCommand(session, BuildCommandFrame(code));
            if (!reply || !IsAccepted(*reply, code)) {
                ++mismatches;
            }
        }
    };
    std::thread job(talk, kCodeStatus);
    std::thread dialog(talk, kCodeFeedTest);
    job.join();
    dialog.join();
    EXPECT_EQ(mismatches, 0);
}

// The worker holds a turn inside StuckLink's read. The main thread then swaps in an EchoLink and
// exchanges on it. If the old turn blocked the new link, this exchange would wait on a release
// that comes only after it, and the test would hang.
TEST(LinkTurns, TurnOnAReplacedLinkDoesNotHoldUpTheNewOne) {
    LinkState state;
    auto stuck = std::make_shared<StuckLink>();
    state.setLink(stuck);
    state.g_bConnected = true;
    RecordingPrompt prompt;
    std::thread worker([&] {
        LinkSession session{state, LinkKind::Lan, prompt};
        ExchangeCommand(session, BuildCommandFrame(kCodeStatus));
    });
    // Waiting until the worker is inside the read makes sure its turn is held before the link is
    // replaced.
    stuck->waitInRead();

    state.setLink(std::make_shared<EchoLink>());  // as a reconnect does
    LinkSession session{state, LinkKind::Lan, prompt};
    const auto reply = ExchangeCommand(session, BuildCommandFrame(kCodeStatus));

    // The stuck read is released only after the new link has answered, so the worker can finish
    // and be joined.
    stuck->release();
    worker.join();
    ASSERT_TRUE(reply.has_value());
    EXPECT_TRUE(IsAccepted(*reply, kCodeStatus));
}

}  // namespace
}  // namespace vantorel
