// Guards the TCP link on loopback: connect within the limit, exchange, a peer that
// closes in the middle of a transfer, a peer that goes silent, and closing while
// another thread waits for a reply.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

#include "link/lan_link.h"
#include "link/transfer.h"
#include "link_test_support.h"
#include "loopback_machine.h"
#include "support/temp_dir.h"

namespace vantorel {
namespace {

using namespace test;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Short limits keep the failure paths fast; the 300 ms connect limit is the lower bound that the
// slow-connect test checks, and 50 ms bounds each LAN read.
LinkTiming ShortTiming() {
    LinkTiming t;
    t.connectTimeout = 300ms;
    t.lanIoTimeout = 50ms;
    return t;
}

// Each test runs its own loopback peer. Open connects to it with the fixture's timing, and Session
// wraps the resulting state in a session that uses the real clock. control has no cancel flag and
// gives a silent machine 300 ms.
class LanLoopback : public ::testing::Test {
protected:
    bool Open(std::uint16_t port) {
        LanConnectResult r = ConnectLan(LoopbackMachine::kAddress, port, timing);
        // A failed connect returns false and leaves state untouched, so the ASSERT on Open stops
        // the test before it can use a missing link.
        if (!r.link) {
            return false;
        }
        // The link is installed and marked connected by hand, because the tested functions only
        // see the link through state.
        state.setLink(r.link);
        state.g_bConnected = true;
        return true;
    }
    LinkSession Session() { return LinkSession{state, LinkKind::Lan, prompt, RealClock(), timing}; }

    LinkTiming timing = ShortTiming();
    LinkState state;
    RecordingPrompt prompt;
    WaitControl control{nullptr, 300ms};
};

// The peer answers the first status poll with status 0 and the second with 9, so WaitForIdle must
// poll again after 0 and return Done only after 9.
TEST_F(LanLoopback, ConnectsAndExchangesUntilIdle) {
    LoopbackMachine machine([](int fd) {
        Bytes frame;
        ASSERT_TRUE(ReadExactly(fd, 10, frame));
        EXPECT_EQ(frame, BuildCommandFrame(kCodeStatus));
        SendAll(fd, BuildCommandReply(2, 0));
        ASSERT_TRUE(ReadExactly(fd, 10, frame));
        SendAll(fd, BuildCommandReply(2, 9));
        // Keeps the peer's socket open until the test closes the link at the end.
        DrainUntilClosed(fd);
    });
    ASSERT_TRUE(Open(machine.port()));
    LinkSession session = Session();

    EXPECT_EQ(WaitForIdle(session, control), StepStatus::Done);

    state.installedLink()->close();
}

// The 4 MiB file is far larger than the 1000 bytes the peer reads, so the peer is gone while data
// is still being sent.
TEST_F(LanLoopback, PeerClosingMidTransferEndsTheStepWithoutHarm) {
    TempDir dir;
    const std::string data(4 * 1024 * 1024, 'x');
    const auto path = dir.WriteFile("Cutpt.chv", data);
    LoopbackMachine machine([](int fd) {
        Bytes frame;
        ASSERT_TRUE(ReadExactly(fd, 14, frame));
        // Reports 1 << 30 bytes free, so the size check passes and the transfer goes on to the
        // data.
        SendAll(fd, BuildFreeSpaceReply(1u << 30));
        ASSERT_TRUE(ReadExactly(fd, 12, frame));
        SendAll(fd, BytesOf("Msg_OkS "));
        ReadExactly(fd, 1000, frame);  // part of the data, then the machine goes away
    });
    ASSERT_TRUE(Open(machine.port()));
    LinkSession session = Session();

    const auto start = Clock::now();
    EXPECT_EQ(TransferFileLan(session, path, control), FileStatus::MachineEnded);
    EXPECT_LT(Clock::now() - start, 20s);  // ended by the budget, not hanging
    // The dead link keeps failing cleanly.
    EXPECT_EQ(ExchangeCommand(session, BuildCommandFrame(kCodeStatus)), std::nullopt);
}

// The peer never answers, so WaitForIdle can only end through the 300 ms silent budget in control:
// at least 300 ms, and well under 3 s.
TEST_F(LanLoopback, SilentPeerTimesOutWithinTheBudget) {
    LoopbackMachine machine([](int fd) { DrainUntilClosed(fd); });
    ASSERT_TRUE(Open(machine.port()));
    LinkSession session = Session();

    const auto start = Clock::now();
    EXPECT_EQ(WaitForIdle(session, control), StepStatus::MachineEnded);
    const auto took = Clock::now() - start;
    EXPECT_GE(took, 300ms);
    EXPECT_LT(took, 3s);

    state.installedLink()->close();
}

// Nothing listens on the port, so the connect fails at once and yields no link.
TEST_F(LanLoopback, NothingListeningLeavesTheLinkClosed) {
    const LanConnectResult r = ConnectLan(LoopbackMachine::kAddress, UnusedPort(), timing);
    EXPECT_EQ(r.link, nullptr);
    EXPECT_GE(r.socket, 0);  // the descriptor that was tried is still reported
}

// The filler fills the listen queue, so the attempt being measured is never answered and must end
// at the 300 ms connect limit.
TEST_F(LanLoopback, ConnectionThatDoesNotCompleteIsGivenUpAfterTheLimit) {
    // Backlog 0 with one connection waiting: the next one is never answered.
    LoopbackMachine machine(nullptr, 0);
    // Non-blocking, so connect returns at once and poll waits for the handshake instead.
    const int filler = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    // kAddress is in host order, so it is converted here the same way as the port.
    a.sin_addr.s_addr = htonl(LoopbackMachine::kAddress);
    a.sin_port = htons(machine.port());
    ::connect(filler, reinterpret_cast<sockaddr*>(&a), sizeof a);
    pollfd p{filler, POLLOUT, 0};
    // POLLOUT within 2 s shows the filler connected, so the queue is really full before the timed
    // attempt.
    ASSERT_EQ(::poll(&p, 1, 2000), 1);

    const auto start = Clock::now();
    const LanConnectResult r = ConnectLan(LoopbackMachine::kAddress, machine.port(), timing);
    const auto took = Clock::now() - start;
    ::close(filler);

    EXPECT_EQ(r.link, nullptr);
    EXPECT_GE(took, 300ms);
    EXPECT_LT(took, 2s);
}

// got starts at 1, so nullopt at the end shows that readReply really returned empty after close.
TEST_F(LanLoopback, CloseWakesAReaderInAnotherThread) {
    LoopbackMachine machine([](int fd) { DrainUntilClosed(fd); });
    // Set before Open, because ConnectLan copies timing into the link. With a 10 s read limit,
    // only close can end the read inside the 5 s bound.
    timing.lanIoTimeout = 10s;
    ASSERT_TRUE(Open(machine.port()));
    auto link = state.installedLink();
    std::optional<std::size_t> got = 1;
    const auto start = Clock::now();
    std::thread reader([&] {
        Bytes buffer(100);
        got = link->readReply(buffer);
    });
    // Gives the reader time to block in readReply before close is called.
    std::this_thread::sleep_for(50ms);
    link->close();
    reader.join();

    EXPECT_EQ(got, std::nullopt);
    EXPECT_LT(Clock::now() - start, 5s);
    // Writes also fail once the link is closed.
    EXPECT_FALSE(link->writeFrame(BuildCommandFrame(kCodeStatus)));
}

}  // namespace
}  // namespace vantorel
