// Guards the bound on every waiting step: a silent machine ends the step as "machine
// ended the job", replies of any kind keep it going, a link that comes back within
// the budget lets it go on, and the caller's cancellation ends it at once.

#include <gtest/gtest.h>

#include <functional>

#include "link/test_prints.h"
#include "link/transfer.h"
#include "protocol_fixture.h"

namespace vantorel {
namespace {

using namespace test;
using namespace std::chrono_literals;

// Fixture for `WaitForIdle` with a one-second silent budget. `MachineAnswering` builds a USB peer
// that answers each status command frame with the next reply from the list, and `Install` connects
// it, also when a test's clock event installs it midway.
class IdleWait : public ProtocolTest {
protected:
    IdleWait() { control.silentBudget = 1000ms; }
    std::shared_ptr<ScriptedPeer> MachineAnswering(std::vector<Bytes> replies) {
        std::vector<PeerRow> rows;
        for (auto& r : replies) {
            // One row per reply: the peer expects a status frame each time, so replies are served
            // one per poll, in order.
            rows.push_back(Row(BuildCommandFrame(kCodeStatus), {std::move(r)}));
        }
        return std::make_shared<ScriptedPeer>(LinkKind::Usb, std::move(rows));
    }
    void Install(std::shared_ptr<ScriptedPeer> p) {
        peer = std::move(p);
        state.setLink(peer);
        state.g_bConnected = true;
    }
    StepStatus Wait() {
        LinkSession session = Session(LinkKind::Usb);
        return WaitForIdle(session, control);
    }
};

// Resetting `control` drops the fixture's one-second budget. A silent machine then ends the step
// after the default 60000 ms, with 10 ms allowed for the last poll.
TEST_F(IdleWait, SilentMachineEndsTheStepAfterTheDefaultMinute) {
    control = WaitControl{};
    Connect(LinkKind::Usb, {});
    EXPECT_EQ(Wait(), StepStatus::MachineEnded);
    EXPECT_GE(clock.elapsed(), 60000ms);
    EXPECT_LE(clock.elapsed(), 60010ms);
}

// No peer is installed, so every poll finds the link down. That counts as silence and ends the
// step after exactly the budget.
TEST_F(IdleWait, LinkThatIsDownCountsAsNoReply) {
    EXPECT_EQ(Wait(), StepStatus::MachineEnded);
    EXPECT_EQ(clock.elapsed(), 1000ms);
}

// At 600 ms a peer appears whose single `Reply(2, 9)` ends the wait with Done, 400 ms before the
// budget would run out.
TEST_F(IdleWait, LinkThatComesBackWithinTheBudgetLetsTheStepGoOn) {
    clock.at(600ms, [&] { Install(MachineAnswering({Reply(2, 9)})); });
    EXPECT_EQ(Wait(), StepStatus::Done);
    EXPECT_EQ(clock.elapsed(), 600ms);
    ExpectScriptDone();
}

// The link comes back at 1100 ms, past the 1000 ms budget, so the step has already ended at 1000
// ms.
TEST_F(IdleWait, LinkThatComesBackTooLateIsNotWaitedFor) {
    clock.at(1100ms, [&] { Install(MachineAnswering({Reply(2, 9)})); });
    EXPECT_EQ(Wait(), StepStatus::MachineEnded);
    EXPECT_EQ(clock.elapsed(), 1000ms);
}

TEST_F(IdleWait, LinkDroppedMidWaitAndBackInTimeGoesOn) {
    // Thirty busy replies at one poll per 10 ms keep the machine talking until about 290 ms. The
    // link then drops at 300 ms.
    Install(MachineAnswering(std::vector<Bytes>(30, Reply(2, 0))));
    clock.at(300ms, [&] { state.g_bConnected = false; });
    clock.at(1200ms, [&] { Install(MachineAnswering({Reply(2, 9)})); });
    // Last reply at about 290 ms; silence until 1200 ms stays within one second.
    EXPECT_EQ(Wait(), StepStatus::Done);
    EXPECT_EQ(clock.elapsed(), 1200ms);
}

// Polls are 10 ms apart, so 250 busy `Reply(2, 0)` answers take 2500 ms before the final `Reply(2,
// 9)`. Each reply restarts the silence count, which lets the wait run far past the one-second
// budget.
TEST_F(IdleWait, BusyMachineKeepsTheWaitGoingBeyondTheBudget) {
    std::vector<Bytes> replies(250, Reply(2, 0));
    replies.push_back(Reply(2, 9));
    Install(MachineAnswering(std::move(replies)));
    EXPECT_EQ(Wait(), StepStatus::Done);
    EXPECT_EQ(clock.elapsed(), 2500ms);
    ExpectScriptDone();
}

// 180 answers, none of which counts as a reply: unreadable text, a seven-byte frame with a foreign
// tag, and empty reads. So the silence is measured from the start and ends the step at 1000 ms.
TEST_F(IdleWait, GarbageShortAndForeignRepliesDoNotCountAsReplies) {
    std::vector<Bytes> replies;
    for (int i = 0; i < 60; ++i) {
        replies.push_back(BytesOf("garbage!!"));
        replies.push_back(Bytes{'M', 's', 'g', '_', 0, 2, 0});
        replies.push_back(Bytes{});
    }
    Install(MachineAnswering(std::move(replies)));
    EXPECT_EQ(Wait(), StepStatus::MachineEnded);
    EXPECT_EQ(clock.elapsed(), 1000ms);
}

// Cancellation is already set before the call, so the step returns Cancelled without writing a
// single byte to the machine.
TEST_F(IdleWait, CancelledBeforeTheStartSendsNothing) {
    std::atomic<bool> cancel{true};
    control.cancel = &cancel;
    Connect(LinkKind::Usb, {});
    EXPECT_EQ(Wait(), StepStatus::Cancelled);
    EXPECT_TRUE(peer->written().empty());
}

// Every waiting operation, against a machine that goes silent after `script`.
enum class Outcome { Done, Ended, Cancelled, Other };

// One waiting operation: `script` is what the machine answers before it falls silent, and `run`
// calls the operation and maps its status onto `Outcome`.
struct SilentRow {
    const char* name;
    std::function<std::vector<PeerRow>()> script;
    std::function<Outcome(LinkSession&, const WaitControl&, TempDir&)> run;
    // This is the longest fixed pause the operation sits through without counting it as silence.
    // It widens the upper bound on the elapsed time in the budget test.
    Millis longestQuietWait;  ///< a wait that the operation does not cut short
};

// Each overload folds one status type into `Outcome`. Any status other than the ended or cancelled
// one becomes Other for four of them, so a wrong status fails the comparison. For `StepStatus`
// alone, any status that is not Done or MachineEnded counts as Cancelled.
Outcome Of(StepStatus s) {
    return s == StepStatus::Done ? Outcome::Done
                                 : (s == StepStatus::MachineEnded ? Outcome::Ended : Outcome::Cancelled);
}
Outcome Of(HeaderStatus s) {
    return s == HeaderStatus::MachineEnded
               ? Outcome::Ended
               : (s == HeaderStatus::Cancelled ? Outcome::Cancelled : Outcome::Other);
}
Outcome Of(FileStatus s) {
    return s == FileStatus::MachineEnded ? Outcome::Ended
                                         : (s == FileStatus::Cancelled ? Outcome::Cancelled : Outcome::Other);
}
Outcome Of(SwathStatus s) {
    return s == SwathStatus::MachineEnded
               ? Outcome::Ended
               : (s == SwathStatus::Cancelled ? Outcome::Cancelled : Outcome::Other);
}
Outcome Of(SquareTestStatus s) {
    return s == SquareTestStatus::MachineEnded
               ? Outcome::Ended
               : (s == SquareTestStatus::Cancelled ? Outcome::Cancelled : Outcome::Other);
}

// A job bounded at 4000 × 4000 plot units, with the queued bottom matching the bound.
JobGeometry SmallJob() {
    JobGeometry job;
    job.boundRight = 4000;
    job.boundBottom = 4000;
    job.queuedBottom = 4000;
    return job;
}

JobLinkSettings Type(int machineType) {
    JobLinkSettings s;
    s.machineType = machineType;
    return s;
}

std::vector<PeerRow> Nothing() {
    return {};
}

// The machine reports 11 bytes of space, accepts the 10-byte length, takes the data, then falls
// silent. The silence therefore falls on the wait for the end of the file.
std::vector<PeerRow> FileUpToTheData() {
    const Bytes data = Pattern(10);
    return {Row(BuildBufLongStart(), {Space(11)}), Row(BuildSndLong(10), {Tag("Msg_OkS ")}), Row(data, {})};
}

std::filesystem::path TenByteFile(TempDir& dir) {
    const Bytes data = Pattern(10);
    return dir.WriteFile("f.chv", std::string(data.begin(), data.end()));
}

// The running flag handed to `SendSwath`, left at 0 for the whole test.
const std::atomic<int> kRunning{0};

class SilentMachine : public ProtocolTest, public ::testing::WithParamInterface<SilentRow> {};

// The elapsed time must reach the budget but stay within the budget plus the row's quiet wait and
// 10 ms. An operation that waits longer than that, or ends early, fails.
TEST_P(SilentMachine, EndsTheStepOnceTheBudgetIsUsedUp) {
    control.silentBudget = 1000ms;
    Connect(LinkKind::Usb, GetParam().script());
    LinkSession session = Session(LinkKind::Usb);

    EXPECT_EQ(GetParam().run(session, control, dir), Outcome::Ended);

    EXPECT_GE(clock.elapsed(), 1000ms);
    EXPECT_LE(clock.elapsed(), 1000ms + GetParam().longestQuietWait + 10ms);
}

// Cancellation comes at 50 ms and must end every operation by 60 ms. That includes the type-6
// raster prepare, whose 10000 ms quiet wait therefore has to watch the flag.
TEST_P(SilentMachine, EndsTheStepWhenTheCallerCancels) {
    std::atomic<bool> cancel{false};
    control.cancel = &cancel;
    clock.at(50ms, [&] { cancel = true; });
    Connect(LinkKind::Usb, GetParam().script());
    LinkSession session = Session(LinkKind::Usb);

    EXPECT_EQ(GetParam().run(session, control, dir), Outcome::Cancelled);

    EXPECT_LE(clock.elapsed(), 60ms);
}

INSTANTIATE_TEST_SUITE_P(
    EveryWaitingStep, SilentMachine,
    ::testing::Values(
        SilentRow{"WaitForIdle", Nothing,
                  [](LinkSession& s, const WaitControl& c, TempDir&) { return Of(WaitForIdle(s, c)); }, 0ms},
        SilentRow{"JobHeader", Nothing,
                  [](LinkSession& s, const WaitControl& c, TempDir&) {
                      return Of(SendJobHeader(s, kCodeAnnounce, 10, true, SmallJob(), Type(0), c));
                  },
                  0ms},
        SilentRow{"FileSpaceQuestion",
                  [] {
                      return std::vector<PeerRow>{
                          Row(BuildCommandFrame(kCodeAnnounce, {10, 100, 100}), {Reply(1, 9)})};
                  },
                  [](LinkSession& s, const WaitControl& c, TempDir& d) {
                      return Of(SendFile(s, FileKind::Drawing, TenByteFile(d), SmallJob(), Type(0), c));
                  },
                  0ms},
        SilentRow{"UsbFileEndAfterData", FileUpToTheData,
                  [](LinkSession& s, const WaitControl& c, TempDir& d) {
                      return Of(TransferFileUsb(s, TenByteFile(d), c));
                  },
                  0ms},
        SilentRow{"LanFileEndAfterData", FileUpToTheData,
                  [](LinkSession& s, const WaitControl& c, TempDir& d) {
                      // The fixture's session is USB, so the LAN transfer switches the session's
                      // kind before sending.
                      s.kind = LinkKind::Lan;
                      return Of(TransferFileLan(s, TenByteFile(d), c));
                  },
                  0ms},
        SilentRow{"RasterHeader", Nothing,
                  [](LinkSession& s, const WaitControl& c, TempDir&) {
                      return Of(SendRasterHeader(s, false, SmallJob(), Type(0), c));
                  },
                  200ms},
        SilentRow{"RasterPrepareOfType6", Nothing,
                  [](LinkSession& s, const WaitControl& c, TempDir&) {
                      return Of(SendRasterHeader(s, true, SmallJob(), Type(6), c));
                  },
                  10000ms},
        SilentRow{"SwathSpace", Nothing,
                  [](LinkSession& s, const WaitControl& c, TempDir&) {
                      return Of(SendSwath(s, Pattern(4), 4, kRunning, c));
                  },
                  0ms},
        SilentRow{"SwathTaken",
                  [] {
                      return std::vector<PeerRow>{Row(BuildBufLongStart(), {Space(100)}),
                                                  Row(BuildSndLong(4), {Tag("Msg_OkS ")}),
                                                  Row(Pattern(4), {})};
                  },
                  [](LinkSession& s, const WaitControl& c, TempDir&) {
                      return Of(SendSwath(s, Pattern(4), 4, kRunning, c));
                  },
                  0ms},
        SilentRow{"StopFrame", Nothing,
                  [](LinkSession& s, const WaitControl& c, TempDir&) { return Of(SendStopFrame(s, c)); },
                  0ms},
        SilentRow{"PauseFrame", Nothing,
                  [](LinkSession& s, const WaitControl& c, TempDir&) { return Of(SendPauseFrame(s, c)); },
                  0ms},
        SilentRow{"SquareTestStart", Nothing,
                  [](LinkSession& s, const WaitControl& c, TempDir&) {
                      return Of(PrintSquareTest(s, 1000, 1000, c));
                  },
                  0ms}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantorel
