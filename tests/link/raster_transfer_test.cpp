// Guards the raster announcement, the swath transfer with its pause and stop
// states, and the stop and pause frames, byte for byte on both links.

#include <gtest/gtest.h>

#include "link/transfer.h"
#include "protocol_fixture.h"

namespace vantorel {
namespace {

using namespace test;
using namespace std::chrono_literals;

// Both bottoms get the same value. The tests vary only the right bound and this bottom.
JobGeometry PlotOf(std::int32_t right, std::int32_t queuedBottom) {
    JobGeometry job;
    job.boundRight = right;
    job.boundBottom = queuedBottom;
    job.queuedBottom = queuedBottom;
    return job;
}

JobLinkSettings Type(int machineType) {
    JobLinkSettings s;
    s.machineType = machineType;
    s.lineWidth = 1;
    s.scaleY = 1.0;
    return s;
}

using RasterHeader = ProtocolTest;

// The same announcement is written three times. Status 0, then a failed read, each cause a repeat.
// Status 9 on the third reply gives Accepted. Two waits of 200 ms make the 400 ms checked below.
TEST_F(RasterHeader, PlotOf2000UnitsAnnounces50BytesPerColumnAndRepeatsEvery200ms) {
    const Bytes frame = BuildCommandFrame(kCodeAnnounce, {50, 1000});
    Connect(LinkKind::Lan,
            {Row(frame, {Reply(1, 0)}), Row(frame, {std::nullopt}), Row(frame, {Reply(1, 9)})});
    LinkSession session = Session(LinkKind::Lan);

    EXPECT_EQ(SendRasterHeader(session, true, PlotOf(40000, 2000), Type(1), control), HeaderStatus::Accepted);

    ExpectScriptDone();
    EXPECT_EQ(clock.elapsed(), 400ms);
}

TEST_F(RasterHeader, TooWideShowsTheMessage) {
    // Status 3 in the reply to the announcement gives TooWide, and message 4092 is shown.
    Connect(LinkKind::Usb, {Row(BuildCommandFrame(kCodeAnnounce, {50}), {Reply(1, 3)})});
    LinkSession session = Session(LinkKind::Usb);

    EXPECT_EQ(SendRasterHeader(session, false, PlotOf(40000, 2000), Type(0), control), HeaderStatus::TooWide);

    ExpectScriptDone();
    EXPECT_EQ(prompt.ids(), std::vector<int>{4092});
}

// Machine type 6 sends the prepare frame first. The first reply has status 0, so the frame is
// repeated after 10 ms. The second reply has status 9, and only then comes the announcement. Each
// prepare reply is read 10 s after its write, which gives 10000 + 10 + 10000 ms.
TEST_F(RasterHeader, MachineType6IsPreparedWithCode11ReadTenSecondsLater) {
    const Bytes prepare = BuildCommandFrame(kCodePrepareRaster);
    Connect(LinkKind::Usb, {Row(prepare, {Reply(11, 0)}), Row(prepare, {Reply(11, 9)}),
                            Row(BuildCommandFrame(kCodeAnnounce, {50, 1000}), {Reply(1, 9)})});
    LinkSession session = Session(LinkKind::Usb);
    // The reply to code 11 must not be read before ten seconds have passed.
    std::vector<std::size_t> readsAt;
    // At 9990 ms the action records how many reads have happened. It must be none, which shows the
    // first reply is not read before ten seconds.
    clock.at(9990ms, [&] { readsAt.push_back(peer->readSizes().size()); });

    EXPECT_EQ(SendRasterHeader(session, true, PlotOf(40000, 2000), Type(6), control), HeaderStatus::Accepted);

    ExpectScriptDone();
    EXPECT_EQ(readsAt, std::vector<std::size_t>{0});
    EXPECT_EQ(clock.elapsed(), 10000ms + 10ms + 10000ms);
}

// It runs for both link kinds. jobState is the shared job state that SendSwath reads while it
// waits.
class Swath : public ProtocolTest, public ::testing::WithParamInterface<LinkKind> {
protected:
    std::atomic<int> jobState{0};
    SwathStatus Send(const Bytes& data, std::uint32_t fullSize) {
        LinkSession session = Session(GetParam());
        return SendSwath(session, data, fullSize, jobState, control);
    }
};

// A free space of 9600 equals the full swath size, which is not enough, so after 10 ms the space
// is asked again. 9601 is more than 9600, so the 500-byte announcement and data follow. "Msg_Busy"
// is read past until "Msg_OkPG".
TEST_P(Swath, IsSentOnceMoreThanAFullSwathIsFree) {
    const Bytes data = Pattern(500);
    Connect(GetParam(),
            {Row(BuildBufLongStart(), {Space(9600)}), Row(BuildBufLongStart(), {Space(9601)}),
             Row(BuildSndLong(500), {Tag("Msg_OkS ")}), Row(data, {Tag("Msg_Busy"), Tag("Msg_OkPG")})});

    EXPECT_EQ(Send(data, 9600), SwathStatus::Taken);

    ExpectScriptDone();
    EXPECT_EQ(clock.sleeps(), std::vector<Millis>{10ms});
}

// With no data the announcement has length 0 and no data row follows. Both tags are read as
// replies to the announcement.
TEST_P(Swath, EmptyLastSwathIsAnnouncedWithoutData) {
    Connect(GetParam(), {Row(BuildBufLongStart(), {Space(9601)}),
                         Row(BuildSndLong(0), {Tag("Msg_OkS "), Tag("Msg_OkPG")})});

    EXPECT_EQ(Send({}, 9600), SwathStatus::Taken);

    ExpectScriptDone();
}

TEST_P(Swath, EndReplyToTheSpaceQuestionMeansTheMachineEndedTheJob) {
    // A reply to the space question that begins "End_" ends the swath with MachineEnded.
    Connect(GetParam(), {Row(BuildBufLongStart(), {Bytes{'E', 'n', 'd', '_', 0xFF, 0xFF, 0xFF, 0xFF}})});
    EXPECT_EQ(Send(Pattern(10), 100), SwathStatus::MachineEnded);
    ExpectScriptDone();
}

TEST_P(Swath, MsgEndAfterTheDataMeansTheMachineEndedTheJob) {
    const Bytes data = Pattern(10);
    Connect(GetParam(), {Row(BuildBufLongStart(), {Space(101)}), Row(BuildSndLong(10), {Tag("Msg_OkS ")}),
                         Row(data, {Tag("Msg_End ")})});
    EXPECT_EQ(Send(data, 100), SwathStatus::MachineEnded);
    ExpectScriptDone();
}

// While paused, the space question uses BufLong instead of BufLongStart. Once 101 bytes are free
// it returns Paused without writing the announcement.
TEST_P(Swath, PausedJobAsksBufLongAndDoesNotSend) {
    jobState = kJobStatePausedInMachine;
    Connect(GetParam(), {Row(BuildBufLong(), {Space(50)}), Row(BuildBufLong(), {Space(101)})});
    EXPECT_EQ(Send(Pattern(10), 100), SwathStatus::Paused);
    ExpectScriptDone();
}

TEST_P(Swath, ResumedWhileWaitingGoesBackToBufLongStart) {
    jobState = kJobStatePausedInMachine;
    const Bytes data = Pattern(10);
    Connect(GetParam(), {Row(BuildBufLong(), {Space(50)}), Row(BuildBufLongStart(), {Space(101)}),
                         Row(BuildSndLong(10), {Tag("Msg_OkS ")}), Row(data, {Tag("Msg_OkPG")})});
    // Clearing the state at the first 10 ms wait makes the next question BufLongStart, and the
    // swath is sent as usual.
    clock.at(10ms, [&] { jobState = 0; });
    EXPECT_EQ(Send(data, 100), SwathStatus::Taken);
    ExpectScriptDone();
}

// A space of 100 is not more than the size of 100, so there is no room. The pending stop ends the
// call after a single question.
TEST_P(Swath, StopRequestLeavesWhileTheMachineHasNoRoom) {
    jobState = kJobStateStopRequested;
    Connect(GetParam(), {Row(BuildBufLongStart(), {Space(100)})});
    EXPECT_EQ(Send(Pattern(10), 100), SwathStatus::StopRequested);
    ExpectScriptDone();
}

// The only read fails. The stop that arrives at the first wait ends the call after exactly 10 ms,
// without a second question.
TEST_P(Swath, StopRequestIsSeenEvenWhenTheMachineIsSilent) {
    Connect(GetParam(), {Row(BuildBufLongStart(), {std::nullopt})});
    clock.at(10ms, [&] { jobState = kJobStateStopRequested; });
    EXPECT_EQ(Send(Pattern(10), 100), SwathStatus::StopRequested);
    EXPECT_EQ(clock.elapsed(), 10ms);
}

INSTANTIATE_TEST_SUITE_P(BothLinks, Swath, ::testing::Values(LinkKind::Usb, LinkKind::Lan),
                         [](const auto& info) { return info.param == LinkKind::Usb ? "Usb" : "Lan"; });

using UsbSwath = ProtocolTest;
using LanSwath = ProtocolTest;

// "Msg_No  " refuses the announcement, so no data is written. The following "Msg_OkPG" is still
// read, and the result is Taken.
TEST_F(UsbSwath, RefusedAnnouncementSendsNoDataAndReadsOn) {
    std::atomic<int> state{0};
    Connect(LinkKind::Usb, {Row(BuildBufLongStart(), {Space(101)}),
                            Row(BuildSndLong(10), {Tag("Msg_No  "), Tag("Msg_OkPG")})});
    LinkSession session = Session(LinkKind::Usb);
    EXPECT_EQ(SendSwath(session, Pattern(10), 100, state, control), SwathStatus::Taken);
    ExpectScriptDone();
}

// The peer takes 64 of the 200 bytes. The remaining 136 bytes, starting at offset 64, must come as
// the next block write.
TEST_F(UsbSwath, PartialWritesContinue) {
    std::atomic<int> state{0};
    const Bytes data = Pattern(200);
    Connect(LinkKind::Usb, {Row(BuildBufLongStart(), {Space(201)}), Row(BuildSndLong(200), {Tag("Msg_OkS ")}),
                            PartialWrite(data, 64), Row(Slice(data, 64), {Tag("Msg_OkPG")})});
    LinkSession session = Session(LinkKind::Usb);
    EXPECT_EQ(SendSwath(session, data, 200, state, control), SwathStatus::Taken);
    ExpectScriptDone();
}

struct FrameRow {
    const char* name;
    StepStatus (*send)(LinkSession&, const WaitControl&);
    std::uint16_t code;
};

class StopAndPause : public ProtocolTest, public ::testing::WithParamInterface<FrameRow> {};

// The first reply carries code 2, which does not count even with status 9. The second has the
// right code with status 0. Only the third, with the right code and 9, ends the repeats, after two
// waits of 10 ms.
TEST_P(StopAndPause, RepeatUntilTheMachineAnswersTheCodeWith9) {
    const Bytes frame = BuildCommandFrame(GetParam().code);
    Connect(LinkKind::Lan, {Row(frame, {Reply(2, 9)}), Row(frame, {Reply(GetParam().code, 0)}),
                            Row(frame, {Reply(GetParam().code, 9)})});
    LinkSession session = Session(LinkKind::Lan);
    EXPECT_EQ(GetParam().send(session, control), StepStatus::Done);
    ExpectScriptDone();
    EXPECT_EQ(clock.sleeps(), (std::vector<Millis>{10ms, 10ms}));
}

INSTANTIATE_TEST_SUITE_P(Frames, StopAndPause,
                         ::testing::Values(FrameRow{"Stop", &SendStopFrame, kCodeStop},
                                           FrameRow{"Pause", &SendPauseFrame, kCodePause}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantorel
