// Guards the file announcement and the USB and LAN file transfers, byte for byte.

#include <gtest/gtest.h>

#include "link/transfer.h"
#include "protocol_fixture.h"

namespace vantorel {
namespace {

using namespace test;

// Pause length the link waits between polls; tests compare the clock's recorded sleeps against
// lists of this value to count retries.
constexpr Millis kPoll{10};

// Bounds are in units of 40 per millimetre, so 40000 gives the 1000 mm length and 80000 the 2000
// mm width that Header() announces.
JobGeometry Job() {
    JobGeometry job;
    job.boundRight = 40000;   // 1000 mm long
    job.boundBottom = 80000;  // 2000 mm wide
    job.queuedBottom = 80000;
    return job;
}

// Only the machine type is set. Types 0, 1 and 6 without paper auto-send announce the 22-byte
// header with a length, and type 3 leaves the length out.
JobLinkSettings Settings(int machineType) {
    JobLinkSettings s;
    s.machineType = machineType;
    return s;
}

// The 22-byte announcement of a file of `length` bytes for Job().
Bytes Header(std::uint16_t code, std::uint32_t length) {
    // The fields are the file length, the width (80000 / 40 = 2000) and the length (40000 / 40 =
    // 1000), taken from Job().
    return BuildCommandFrame(code, {length, 2000, 1000});
}

// Each test runs once per link kind against the same peer script, so any difference between USB
// and LAN must show up in the expected rows.
class FileTransfer : public ProtocolTest, public ::testing::WithParamInterface<LinkKind> {
protected:
    bool Usb() const { return GetParam() == LinkKind::Usb; }
    // Every read the peer sees must ask for exactly this many bytes: 64 on USB, 100 on LAN.
    std::size_t ReplySizeOfKind() const { return Usb() ? 64 : 100; }
};

// Free space must exceed the file length. The replies of 1000000 are refused and the buffer query
// is sent again, and only 1000001 lets Snd_Long go out. The status query is then repeated while it
// reports 0 and ends once it reports 9.
TEST_P(FileTransfer, MillionByteFileWaitsForMoreSpaceThanItsLength) {
    const Bytes data = Pattern(1000000);
    const auto path = dir.WriteFile("Cutpt.chv", std::string(data.begin(), data.end()));
    // After the data, USB reads on to "Msg_End "; LAN stops at "Msg_OkPG".
    std::vector<std::optional<Bytes>> afterData =
        Usb() ? std::vector<std::optional<Bytes>>{Tag("Msg_OkPG"), Tag("Msg_End ")}
              : std::vector<std::optional<Bytes>>{Tag("Msg_OkPG")};
    // Each Row pairs the exact bytes the code must write with the replies the peer returns for
    // that write. The script must be used up in order.
    Connect(GetParam(),
            {Row(Header(kCodeKnifeFile, 1000000), {Reply(3, 9)}), Row(BuildBufLongStart(), {Space(1000000)}),
             Row(BuildBufLongStart(), {Space(1000000)}), Row(BuildBufLongStart(), {Space(1000001)}),
             Row(BuildSndLong(1000000), {Tag("Msg_OkS ")}), Row(data, afterData),
             Row(BuildCommandFrame(kCodeStatus), {Reply(2, 0)}),
             Row(BuildCommandFrame(kCodeStatus), {Reply(2, 9)})});
    LinkSession session = Session(GetParam());

    EXPECT_EQ(SendFile(session, FileKind::Knife, path, Job(), Settings(0), control), FileStatus::Sent);

    ExpectScriptDone();
    for (std::size_t size : peer->readSizes()) {
        EXPECT_EQ(size, ReplySizeOfKind());
    }
    // Two space replies too small, one busy status: a poll pause after each.
    EXPECT_EQ(clock.sleeps(), (std::vector<Millis>{kPoll, kPoll, kPoll}));
    EXPECT_TRUE(prompt.ids().empty());
}

// A reply of status 3 to the announcement shows message 4092 once, but the buffer query and data
// still follow as if it had been accepted.
TEST_P(FileTransfer, TooWideAnnouncementShowsMessageAndTransferGoesOn) {
    const Bytes data = Pattern(300);
    const auto path = dir.WriteFile("Hidpt.chv", std::string(data.begin(), data.end()));
    Connect(GetParam(), {Row(Header(kCodeAnnounce, 300), {Reply(1, 3)}),
                         Row(BuildBufLongStart(), {Space(301)}), Row(BuildSndLong(300), {Tag("Msg_OkS ")}),
                         Row(data, {Tag("Msg_End ")}), Row(BuildCommandFrame(kCodeStatus), {Reply(2, 9)})});
    LinkSession session = Session(GetParam());

    EXPECT_EQ(SendFile(session, FileKind::Drawing, path, Job(), Settings(1), control), FileStatus::Sent);

    ExpectScriptDone();
    // No other message may be shown.
    EXPECT_EQ(prompt.ids(), std::vector<int>{4092});
}

// A reply for code 1 and a 7-byte reply are both rejected, so the same announcement is written
// again each time, until the reply carries code 9 with status 9.
TEST_P(FileTransfer, ReplyWithAnotherCodeIsNotAccepted) {
    const Bytes data = Pattern(10);
    const auto path = dir.WriteFile("Hidpt.chv", std::string(data.begin(), data.end()));
    // Code 9 announced; replies for code 1 and a short one do not count.
    Connect(GetParam(), {Row(Header(kCodePenFile, 10), {Reply(1, 9)}),
                         Row(Header(kCodePenFile, 10), {Bytes{'M', 's', 'g', '_', 0, 9, 0}}),
                         Row(Header(kCodePenFile, 10), {Reply(9, 9)}), Row(BuildBufLongStart(), {Space(11)}),
                         Row(BuildSndLong(10), {Tag("Msg_OkS ")}), Row(data, {Tag("Msg_End ")}),
                         Row(BuildCommandFrame(kCodeStatus), {Reply(2, 9)})});
    LinkSession session = Session(GetParam());

    EXPECT_EQ(SendFile(session, FileKind::PenForInkjet, path, Job(), Settings(6), control), FileStatus::Sent);

    ExpectScriptDone();
}

// For machine type 3 the announcement carries only the file length 5 and the width 2000, with no
// length field.
TEST_P(FileTransfer, MachineType3AnnouncesWithoutLength) {
    const Bytes data = Pattern(5);
    const auto path = dir.WriteFile("Cutpt.chv", std::string(data.begin(), data.end()));
    Connect(GetParam(), {Row(BuildCommandFrame(kCodeKnifeFile, {5, 2000}), {Reply(3, 9)}),
                         Row(BuildBufLongStart(), {Space(6)}), Row(BuildSndLong(5), {Tag("Msg_OkS ")}),
                         Row(data, {Tag("Msg_End ")}), Row(BuildCommandFrame(kCodeStatus), {Reply(2, 9)})});
    LinkSession session = Session(GetParam());

    EXPECT_EQ(SendFile(session, FileKind::Knife, path, Job(), Settings(3), control), FileStatus::Sent);

    ExpectScriptDone();
}

// The script is empty, so any write would fail the test. All three entry points must check the
// file before touching the link.
TEST_P(FileTransfer, FileThatCannotBeOpenedSendsNothing) {
    Connect(GetParam(), {});
    LinkSession session = Session(GetParam());

    EXPECT_EQ(SendFile(session, FileKind::Drawing, dir.path() / "missing.chv", Job(), Settings(0), control),
              FileStatus::CannotOpen);
    EXPECT_EQ(TransferFileUsb(session, dir.path() / "missing.chv", control), FileStatus::CannotOpen);
    EXPECT_EQ(TransferFileLan(session, dir.path() / "missing.chv", control), FileStatus::CannotOpen);
    EXPECT_TRUE(peer->written().empty());
}

// One session serves two transfers on fresh peers. Whatever the session keeps between calls must
// not change the bytes written the second time.
TEST_P(FileTransfer, SameFileTwiceGivesTheSameBytes) {
    const Bytes data = Pattern(77);
    const auto path = dir.WriteFile("Cutpt.chv", std::string(data.begin(), data.end()));
    auto script = [&] {
        return std::vector<PeerRow>{Row(Header(kCodeKnifeFile, 77), {Reply(3, 9)}),
                                    Row(BuildBufLongStart(), {Space(100)}),
                                    Row(BuildSndLong(77), {Tag("Msg_OkS ")}), Row(data, {Tag("Msg_End ")}),
                                    Row(BuildCommandFrame(kCodeStatus), {Reply(2, 9)})};
    };
    LinkSession session = Session(GetParam());
    // Connect returns the peer that records this run's writes. The second Connect attaches a new
    // peer to the same session.
    auto first = Connect(GetParam(), script());
    ASSERT_EQ(SendFile(session, FileKind::Knife, path, Job(), Settings(0), control), FileStatus::Sent);
    auto second = Connect(GetParam(), script());
    ASSERT_EQ(SendFile(session, FileKind::Knife, path, Job(), Settings(0), control), FileStatus::Sent);

    // Both transfers must produce identical output, byte for byte.
    EXPECT_EQ(first->written(), second->written());
    ExpectScriptDone();
}

// The name generator gives readable suffixes, Usb and Lan, instead of indices.
INSTANTIATE_TEST_SUITE_P(BothLinks, FileTransfer, ::testing::Values(LinkKind::Usb, LinkKind::Lan),
                         [](const auto& info) { return info.param == LinkKind::Usb ? "Usb" : "Lan"; });

using UsbFileTransfer = ProtocolTest;
using LanFileTransfer = ProtocolTest;

TEST_F(UsbFileTransfer, RefusedBlockIsNotSentAndTheEndIsAwaited) {
    const Bytes data = Pattern(40);
    const auto path = dir.WriteFile("Cutpt.chv", std::string(data.begin(), data.end()));
    // No "Msg_OkS ": no data; a failed read pauses, then "Msg_End " ends the transfer.
    Connect(LinkKind::Usb, {Row(BuildBufLongStart(), {Space(41)}),
                            Row(BuildSndLong(40), {Tag("Msg_Busy"), std::nullopt, Tag("Msg_End ")}),
                            Row(BuildCommandFrame(kCodeStatus), {Reply(2, 9)})});
    LinkSession session = Session(LinkKind::Usb);

    EXPECT_EQ(TransferFileUsb(session, path, control), FileStatus::Sent);

    ExpectScriptDone();
    // The busy reply does not pause by itself: the single sleep comes from the failed read.
    EXPECT_EQ(clock.sleeps(), std::vector<Millis>{kPoll});
}

// On LAN a busy reply and a failed read each cause Snd_Long to be sent again after a poll pause.
// Only "Msg_OkS " releases the data.
TEST_F(LanFileTransfer, RefusedAnnouncementIsRepeatedUntilReady) {
    const Bytes data = Pattern(40);
    const auto path = dir.WriteFile("Cutpt.chv", std::string(data.begin(), data.end()));
    Connect(LinkKind::Lan,
            {Row(BuildBufLongStart(), {Space(41)}), Row(BuildSndLong(40), {Tag("Msg_Busy")}),
             Row(BuildSndLong(40), {std::nullopt}), Row(BuildSndLong(40), {Tag("Msg_OkS ")}),
             Row(data, {Tag("Msg_End ")}), Row(BuildCommandFrame(kCodeStatus), {Reply(2, 9)})});
    LinkSession session = Session(LinkKind::Lan);

    EXPECT_EQ(TransferFileLan(session, path, control), FileStatus::Sent);

    ExpectScriptDone();
    EXPECT_EQ(clock.sleeps(), (std::vector<Millis>{kPoll, kPoll}));
}

// The device takes 300 bytes, then fails a write, then takes 500 of the remaining 700. The last
// write must start at offset 800 and carry the final 200 bytes.
TEST_F(UsbFileTransfer, PartialWritesContinueFromWhereTheDeviceStopped) {
    const Bytes data = Pattern(1000);
    const auto path = dir.WriteFile("Cutpt.chv", std::string(data.begin(), data.end()));
    Connect(LinkKind::Usb,
            {Row(BuildBufLongStart(), {Space(1001)}), Row(BuildSndLong(1000), {Tag("Msg_OkS ")}),
             PartialWrite(data, 300), FailedWrite(Slice(data, 300)), PartialWrite(Slice(data, 300), 500),
             Row(Slice(data, 800), {Tag("Msg_End ")}), Row(BuildCommandFrame(kCodeStatus), {Reply(2, 9)})});
    LinkSession session = Session(LinkKind::Usb);

    EXPECT_EQ(TransferFileUsb(session, path, control), FileStatus::Sent);

    ExpectScriptDone();
    // Only the failed write pauses before it is repeated.
    EXPECT_EQ(clock.sleeps(), std::vector<Millis>{kPoll});
}

}  // namespace
}  // namespace vantorel
