// Guards the simulated machine's answers, records and faults byte for byte, without sockets and on a clock
// the test moves.

#include <gtest/gtest.h>

#include <QImage>

#include "link/para_block.h"
#include "link/swath_code.h"
#include "sim_machine.h"
#include "sim_para.h"
#include "support/temp_dir.h"

namespace vantorel {
namespace {

// A clock that moves only when told: sleepFor adds the duration instead of waiting, and advance
// lets a test jump ahead, so timed states such as busy or a full buffer are checked without real
// waiting. It starts at the clock's zero time point.
class ManualClock final : public IClock {
public:
    std::chrono::steady_clock::time_point now() override { return m_now; }
    void sleepFor(Millis duration) override { m_now += duration; }
    void advance(Millis duration) { m_now += duration; }

private:
    std::chrono::steady_clock::time_point m_now{};
};

Bytes Text(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

// 16 << 20 = 16,777,216 bytes, the free space the machine reports with default options, recorded
// as the meaning "free space 16777216 bytes".
constexpr std::uint32_t kBuffer = 16u << 20;

class MachineTest : public ::testing::Test {
protected:
    // Work on a file takes 100 ms, preparation none, and an empty swath's second reply comes 20 ms
    // after its first; tests change options before Start, because the machine is built from them
    // there.
    MachineTest() {
        options.workTime = Millis{100};
        options.prepareTime = Millis{0};
        options.emptyBlockGap = Millis{20};
    }

    // Builds a new machine on the fixture's options, record and clock and opens its connection;
    // the fixture's tests call this once, after setting their options.
    void Start() {
        machine = std::make_unique<SimMachine>(options, record, clock);
        machine->connectionOpened("test");
    }

    /// Feeds `bytes` and steps until the machine needs more (a frame that could
    /// still grow is taken as it stands). The replies in order.
    std::vector<SimReply> Send(const Bytes& bytes) {
        // The whole buffer is queued at once; the loop then steps with true, which takes a frame
        // that could still grow as it stands, and stops on a close or on any step that did not
        // act.
        machine->feed(bytes);
        std::vector<SimReply> replies;
        for (;;) {
            SimActions actions;
            const auto progress = machine->step(true, actions);
            replies.insert(replies.end(), actions.replies.begin(), actions.replies.end());
            // closed stays true once any step has asked to close.
            closed = closed || actions.close;
            if (actions.close || progress != SimMachine::Progress::Acted) {
                return replies;
            }
        }
    }

    /// The one reply to `bytes`.
    Bytes Ask(const Bytes& bytes) {
        // Expects exactly one reply; with none it returns an empty buffer, which then fails the
        // caller's comparison.
        const auto replies = Send(bytes);
        EXPECT_EQ(replies.size(), 1u);
        return replies.empty() ? Bytes{} : replies.front().bytes;
    }

    /// Announces a file of `data` with `code` and sends it in one block; the reply to the data.
    Bytes SendFile(std::uint16_t code, const Bytes& data) {
        // The announcement carries the data size, width 500 and length 1000; each step must get
        // its usual reply, the free space matching options.bufferBytes, before the data goes out
        // as a single block of its full size.
        EXPECT_EQ(Ask(BuildCommandFrame(code, {static_cast<std::uint32_t>(data.size()), 500, 1000})),
                  BuildCommandReply(code, 9));
        EXPECT_EQ(Ask(BuildBufLongStart()), BuildFreeSpaceReply(options.bufferBytes));
        EXPECT_EQ(Ask(BuildSndLong(static_cast<std::uint32_t>(data.size()))), Text("Msg_OkS "));
        return Ask(data);
    }

    // The meaning field of each frames.jsonl line that has one, in recorded order; lines without
    // it are skipped.
    std::vector<std::string> Meanings() const {
        std::vector<std::string> out;
        for (const auto& line : record.lines("frames.jsonl")) {
            if (line.contains("meaning")) {
                out.push_back(line["meaning"].get<std::string>());
            }
        }
        return out;
    }

    SimOptions options;
    // Holds every file and line the machine records, in memory; the tests read them back by name.
    MemoryRecord record;
    ManualClock clock;
    // Created in Start, so options set before Start take effect.
    std::unique_ptr<SimMachine> machine;
    // Set once any step asks to close the connection; never reset.
    bool closed = false;
};

// One band byte (8 rows) and `groups` column groups with a single dot at (column, row).
Bytes CodedSwathWithDot(std::size_t groups, std::size_t column, std::size_t row) {
    // Each of the 8 rows is 2 * groups bytes, 16 columns per group, one bit per column with the
    // leftmost column in the top bit. Example: groups 1, column 15, row 7 sets byte 7 * 2 + 15 / 8
    // = 15 to 0x80 >> 7 = 0x01. column must stay below 16 * groups and row below 8.
    Bytes raster(8 * 2 * groups, 0);
    raster[row * 2 * groups + column / 8] = static_cast<std::uint8_t>(0x80 >> (column % 8));
    // The raster is rearranged by BuildTransferLayout and then run-encoded, the form in which a
    // swath is sent.
    return EncodeRuns(BuildTransferLayout(raster, 2 * groups, 8, groups));
}

TEST_F(MachineTest, FileArrivingInPiecesIsAnsweredOnceCompleteAndRecorded) {
    Start();
    const Bytes data = Text("IN;SP3;PU0,0;PD400,0;");
    ASSERT_EQ(Ask(BuildCommandFrame(kCodeKnifeFile, {static_cast<std::uint32_t>(data.size()), 500, 1000})),
              BuildCommandReply(3, 9));
    ASSERT_EQ(Ask(BuildBufLongStart()), BuildFreeSpaceReply(kBuffer));
    ASSERT_EQ(Ask(BuildSndLong(static_cast<std::uint32_t>(data.size()))), Text("Msg_OkS "));

    // Two pieces that leave the block short get no reply; the byte that completes the announced
    // length brings Msg_End.
    EXPECT_TRUE(Send(Bytes(data.begin(), data.begin() + 5)).empty());
    EXPECT_TRUE(Send(Bytes(data.begin() + 5, data.end() - 1)).empty());
    EXPECT_EQ(Ask(Bytes(data.end() - 1, data.end())), Text("Msg_End "));

    // The first job is numbered 001 and the file name carries its kind.
    ASSERT_NE(record.file("job-001-knife.plt"), nullptr);
    EXPECT_EQ(*record.file("job-001-knife.plt"), data);
    const auto jobs = record.lines("jobs.jsonl");
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0]["outcome"], "complete");
    EXPECT_EQ(jobs[0]["announced"]["widthMm"], 500);
    EXPECT_EQ(jobs[0]["announced"]["lengthMm"], 1000);

    // Busy while working on the file, then idle.
    EXPECT_EQ(Ask(BuildCommandFrame(kCodeStatus)), BuildCommandReply(2, kStatusBusy));
    // Advancing by exactly the 100 ms work time is enough to make the machine idle again.
    clock.advance(Millis{100});
    EXPECT_EQ(Ask(BuildCommandFrame(kCodeStatus)), BuildCommandReply(2, 9));
}

// The announce code and the pen-file code are both recorded as pen files, the knife code as a
// knife file; jobs are numbered in order and state.json sits alongside them.
TEST_F(MachineTest, FileKindFollowsTheAnnouncementCode) {
    Start();
    EXPECT_EQ(SendFile(kCodeAnnounce, Text("A")), Text("Msg_End "));
    EXPECT_EQ(SendFile(kCodePenFile, Text("B")), Text("Msg_End "));
    EXPECT_EQ(SendFile(kCodeKnifeFile, Text("C")), Text("Msg_End "));
    EXPECT_EQ(record.fileNames(), (std::vector<std::string>{"job-001-pen.plt", "job-002-pen.plt",
                                                            "job-003-knife.plt", "state.json"}));
}

// A 6-byte file sent as 4 then 2: the first block, which leaves the file short, gets Msg_OkPG, the
// second, which completes it, Msg_End; no free-space question is needed between them.
TEST_F(MachineTest, FileInTwoBlocksTakesTheFirstWithOkPG) {
    Start();
    ASSERT_EQ(Ask(BuildCommandFrame(kCodeAnnounce, {6, 500, 1000})), BuildCommandReply(1, 9));
    ASSERT_EQ(Ask(BuildSndLong(4)), Text("Msg_OkS "));
    EXPECT_EQ(Ask(Text("IN;S")), Text("Msg_OkPG"));
    ASSERT_EQ(Ask(BuildSndLong(2)), Text("Msg_OkS "));
    EXPECT_EQ(Ask(Text("P1")), Text("Msg_End "));
    EXPECT_EQ(*record.file("job-001-pen.plt"), Text("IN;SP1"));
}

// With 100 bytes of buffer, a block of 101 is refused with the free-space reply naming 100, while
// exactly 100 is accepted.
TEST_F(MachineTest, BlockLargerThanTheFreeSpaceIsRefusedAndFramesGoOn) {
    options.bufferBytes = 100;
    Start();
    EXPECT_EQ(Ask(BuildSndLong(101)), BuildFreeSpaceReply(100));
    // The next bytes are frames again, not data.
    EXPECT_EQ(Ask(BuildCommandFrame(kCodeStatus)), BuildCommandReply(2, 9));
    EXPECT_EQ(Ask(BuildSndLong(100)), Text("Msg_OkS "));
}

// With step(false) a frame that could still grow is never taken: Buf_Lo needs bytes, a complete
// Buf_Long settles in case it grows into Buf_Long_Start, and _Start completes the 14-byte frame,
// which gets the free-space reply.
TEST_F(MachineTest, FrameThatMayGrowWaitsForTheRestOfIt) {
    Start();
    SimActions actions;
    machine->feed(Text("Buf_Lo"));
    EXPECT_EQ(machine->step(false, actions), SimMachine::Progress::NeedBytes);
    machine->feed(Text("ng"));
    EXPECT_EQ(machine->step(false, actions), SimMachine::Progress::Settle);
    machine->feed(Text("_Start"));
    EXPECT_EQ(machine->step(false, actions), SimMachine::Progress::Acted);
    ASSERT_EQ(actions.replies.size(), 1u);
    EXPECT_EQ(actions.replies[0].bytes, BuildFreeSpaceReply(kBuffer));
    // The frames record holds the question and then the answer as its last two meanings.
    EXPECT_EQ(Meanings().back(), "free space 16777216 bytes");
    EXPECT_EQ(Meanings()[Meanings().size() - 2], "Buf_Long_Start: free space?");

    // Settled: "Buf_Long" is taken as it stands.
    machine->feed(Text("Buf_Long"));
    // Settle leaves Buf_Long waiting; only the next step with true takes it as the shorter frame,
    // recorded as the question of a paused raster job.
    SimActions settled;
    EXPECT_EQ(machine->step(false, settled), SimMachine::Progress::Settle);
    EXPECT_EQ(machine->step(true, settled), SimMachine::Progress::Acted);
    EXPECT_EQ(Meanings()[Meanings().size() - 2], "Buf_Long: free space? (raster job paused)");
}

TEST_F(MachineTest, GarbageAndUnknownCodesAreRecordedAndGetNoReply) {
    Start();
    // xyz is skipped as garbage and code 5 is recorded as unknown; neither gets a reply, so the
    // status query's answer is the only one.
    Bytes bytes = Text("xyz");
    const Bytes unknown = BuildCommandFrame(5);
    bytes.insert(bytes.end(), unknown.begin(), unknown.end());
    const Bytes status = BuildCommandFrame(kCodeStatus);
    bytes.insert(bytes.end(), status.begin(), status.end());

    const auto replies = Send(bytes);

    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].bytes, BuildCommandReply(2, 9));
    const auto meanings = Meanings();
    EXPECT_NE(std::find(meanings.begin(), meanings.end(), "not a frame, ignored"), meanings.end());
    EXPECT_NE(std::find(meanings.begin(), meanings.end(), "command 5: not known to the machine, no reply"),
              meanings.end());
}

TEST_F(MachineTest, RasterJobOfTwoSwathsBecomesOnePictureAtTheStatusQuery) {
    Start();
    // Announcement arguments 1 and 120 are recorded as bytesPerColumn and lengthMm. The swaths are
    // 2 and 1 column groups wide, 32 and 16 columns, laid side by side: the picture is 48 by 8,
    // with the second swath's dot at x = 32 + 15, y = 7.
    ASSERT_EQ(Ask(BuildCommandFrame(kCodeAnnounce, {1, 120})), BuildCommandReply(1, 9));
    for (const Bytes& swath : {CodedSwathWithDot(2, 0, 0), CodedSwathWithDot(1, 15, 7)}) {
        ASSERT_EQ(Ask(BuildBufLongStart()), BuildFreeSpaceReply(kBuffer));
        ASSERT_EQ(Ask(BuildSndLong(static_cast<std::uint32_t>(swath.size()))), Text("Msg_OkS "));
        ASSERT_EQ(Ask(swath), Text("Msg_OkPG"));
    }
    EXPECT_EQ(record.file("job-001-raster.png"), nullptr);  // the job is still open

    // The status query ends the open raster job: it is answered busy and the picture is written
    // then, not before.
    EXPECT_EQ(Ask(BuildCommandFrame(kCodeStatus)), BuildCommandReply(2, kStatusBusy));

    const Bytes* png = record.file("job-001-raster.png");
    ASSERT_NE(png, nullptr);
    const QImage image = QImage::fromData(png->data(), static_cast<int>(png->size()));
    ASSERT_EQ(image.size(), QSize(48, 8));
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 48; ++x) {
            const bool ink = (x == 0 && y == 0) || (x == 32 + 15 && y == 7);
            EXPECT_EQ(image.pixelColor(x, y) == Qt::black, ink) << x << "," << y;
        }
    }
    const auto jobs = record.lines("jobs.jsonl");
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0]["kind"], "raster");
    EXPECT_EQ(jobs[0]["announced"]["bytesPerColumn"], 1);
    EXPECT_EQ(jobs[0]["announced"]["lengthMm"], 120);
    EXPECT_EQ(jobs[0]["swaths"].size(), 2u);
    EXPECT_EQ(jobs[0]["outcome"], "finished");
}

// An empty block in a raster job gets two replies: Msg_OkS at once and Msg_OkPG after the 20 ms
// emptyBlockGap set by the fixture.
TEST_F(MachineTest, EmptySwathGetsItsSecondReplyAfterAGap) {
    Start();
    ASSERT_EQ(Ask(BuildCommandFrame(kCodeAnnounce, {1})), BuildCommandReply(1, 9));
    const auto replies = Send(BuildSndLong(0));
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_EQ(replies[0].bytes, Text("Msg_OkS "));
    EXPECT_EQ(replies[0].delay, Millis{0});
    EXPECT_EQ(replies[1].bytes, Text("Msg_OkPG"));
    EXPECT_EQ(replies[1].delay, Millis{20});
}

// Three bytes are an odd length and cannot be a run code; the swath is still acknowledged and its
// error recorded, finish() ends the job as the run ended, and no picture is written.
TEST_F(MachineTest, BadSwathIsTakenButLeftOutOfThePicture) {
    Start();
    ASSERT_EQ(Ask(BuildCommandFrame(kCodeAnnounce, {1})), BuildCommandReply(1, 9));
    ASSERT_EQ(Ask(BuildSndLong(3)), Text("Msg_OkS "));
    EXPECT_EQ(Ask(Bytes{16, 0, 1}), Text("Msg_OkPG"));
    machine->finish();
    const auto jobs = record.lines("jobs.jsonl");
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0]["swaths"][0]["error"], "not a run code (odd length or a count of 0)");
    EXPECT_EQ(jobs[0]["outcome"], "the run ended");
    EXPECT_EQ(record.file("job-001-raster.png"), nullptr);
}

// A raster job whose first free-space question is Buf_Long rather than Buf_Long_Start is recorded
// as the square test print, both in test-prints.jsonl and as the job kind.
TEST_F(MachineTest, SquarePrintIsTheRasterJobWhoseFirstQuestionIsBufLong) {
    Start();
    ASSERT_EQ(Ask(BuildCommandFrame(kCodeAnnounce, {1})), BuildCommandReply(1, 9));
    ASSERT_EQ(Ask(BuildBufLong()), BuildFreeSpaceReply(kBuffer));
    const Bytes swath = CodedSwathWithDot(1, 3, 3);
    ASSERT_EQ(Ask(BuildSndLong(static_cast<std::uint32_t>(swath.size()))), Text("Msg_OkS "));
    ASSERT_EQ(Ask(swath), Text("Msg_OkPG"));
    // The reply is not checked; the query is sent to end the job.
    Ask(BuildCommandFrame(kCodeStatus));

    const auto prints = record.lines("test-prints.jsonl");
    ASSERT_EQ(prints.size(), 1u);
    EXPECT_EQ(prints[0]["print"], "square");
    EXPECT_EQ(prints[0]["file"], "job-001-raster.png");
    EXPECT_EQ(record.lines("jobs.jsonl")[0]["kind"], "square test print");
}

// After a pause, Buf_Long is the question of a paused job, so the job stays a plain raster job and
// the stop ends it.
TEST_F(MachineTest, PausedJobAsksWithBufLongAndIsNoSquarePrint) {
    Start();
    ASSERT_EQ(Ask(BuildCommandFrame(kCodeAnnounce, {1})), BuildCommandReply(1, 9));
    EXPECT_EQ(Ask(BuildCommandFrame(kCodePause)), BuildCommandReply(7, 9));
    EXPECT_EQ(Ask(BuildBufLong()), BuildFreeSpaceReply(kBuffer));
    EXPECT_EQ(Ask(BuildBufLongStart()), BuildFreeSpaceReply(kBuffer));
    EXPECT_EQ(Ask(BuildCommandFrame(kCodeStop)), BuildCommandReply(4, 9));
    EXPECT_TRUE(record.lines("test-prints.jsonl").empty());
    const auto jobs = record.lines("jobs.jsonl");
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0]["kind"], "raster");
    EXPECT_EQ(jobs[0]["outcome"], "stopped by the system");
}

// Job 1 is the raster announcement {2}, repeated without data; job 2 the knife file {1, 10}, also
// repeated; job 3 the knife file of length 2; job 4 the sent file. A repeat with the same
// arguments keeps its job, a changed argument starts a new one, and each earlier job ends when the
// next is announced.
TEST_F(MachineTest, RepeatedAnnouncementWithoutDataKeepsItsJobNumber) {
    Start();
    Ask(BuildCommandFrame(kCodeAnnounce, {2}));
    Ask(BuildCommandFrame(kCodeAnnounce, {2}));
    Ask(BuildCommandFrame(kCodeKnifeFile, {1, 10}));
    Ask(BuildCommandFrame(kCodeKnifeFile, {1, 10}));
    Ask(BuildCommandFrame(kCodeKnifeFile, {2, 10}));  // another file: another job
    EXPECT_EQ(SendFile(kCodeAnnounce, Text("x")), Text("Msg_End "));
    const auto jobs = record.lines("jobs.jsonl");
    ASSERT_EQ(jobs.size(), 4u);
    EXPECT_EQ(jobs[0]["job"], 1);
    EXPECT_EQ(jobs[0]["kind"], "raster");
    EXPECT_EQ(jobs[0]["outcome"], "the next job was announced");
    EXPECT_EQ(jobs[1]["job"], 2);
    EXPECT_EQ(jobs[1]["outcome"], "no data, the next job was announced");
    EXPECT_EQ(jobs[2]["job"], 3);
    EXPECT_EQ(jobs[2]["announced"]["fileLength"], 2);
    EXPECT_EQ(jobs[3]["job"], 4);
    EXPECT_EQ(jobs[3]["outcome"], "complete");
}

// size is the reply's total length; programReadsIt says whether the program's LAN decoder reads
// back the default block.
struct TagRow {
    const char* name;
    ParaFamily family;
    ParaVersionTag tag;
    std::size_t size;
    bool programReadsIt;  ///< the program's LAN reader finds the block
};

class ParaReadReply : public MachineTest, public ::testing::WithParamInterface<TagRow> {};

// The decoder must accept every reply; only the InkjetNew row reads a block that differs from the
// default.
TEST_P(ParaReadReply, CarriesTheBlockInTheChosenTagForm) {
    const TagRow& row = GetParam();
    options.family = row.family;
    options.versionTag = row.tag;
    Start();
    const Bytes reply = Ask(BuildParaRead());
    EXPECT_EQ(reply.size(), row.size);
    EXPECT_TRUE(StartsWith(reply, "Msg_Para"));
    const auto block = DecodeParaBlockLan(reply, row.family);
    ASSERT_TRUE(block);
    EXPECT_EQ(*block == DefaultParaBlock(row.family), row.programReadsIt);
}

// Old replies are 80 bytes, the others 94.
INSTANTIATE_TEST_SUITE_P(
    Tags, ParaReadReply,
    ::testing::Values(TagRow{"InkjetOld", ParaFamily::Inkjet, ParaVersionTag::Old, 80, true},
                      TagRow{"InkjetV33", ParaFamily::Inkjet, ParaVersionTag::V33, 94, true},
                      // Only the cutter family knows the tag without "3.3" on the LAN.
                      TagRow{"InkjetNew", ParaFamily::Inkjet, ParaVersionTag::New, 94, false},
                      TagRow{"CutterNew", ParaFamily::Cutter, ParaVersionTag::New, 94, true},
                      TagRow{"CutterV33", ParaFamily::Cutter, ParaVersionTag::V33, 94, true},
                      TagRow{"Type5Old", ParaFamily::Type5, ParaVersionTag::Old, 80, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Edited from the default inkjet block: the write is answered with code 81 and 9, stored in the
// machine, returned by the next read, and recorded in state.json (the block as hex, decoded fields
// and the write count) and as a line in para-writes.jsonl.
TEST_F(MachineTest, ParameterWriteIsStoredEchoedAndReadBack) {
    Start();
    InkjetParaBlock edited{DefaultParaBlock(ParaFamily::Inkjet)};
    edited.setHeads(2, 1);
    edited.setShiftError(2, -7);
    edited.setLengthY(1001.5);

    EXPECT_EQ(Ask(BuildParaMessageInkjet(edited)), BuildCommandReply(81, 9));

    EXPECT_EQ(machine->paraBlock(), edited.raw);
    EXPECT_EQ(DecodeParaBlockLan(Ask(BuildParaRead()), ParaFamily::Inkjet), edited.raw);
    const auto state = nlohmann::json::parse(
        std::string(record.file("state.json")->begin(), record.file("state.json")->end()));
    EXPECT_EQ(state["block"], HexString(edited.raw));
    EXPECT_EQ(state["fields"]["shiftError"][2], -7);
    EXPECT_EQ(state["paraWrites"], 1);
    const auto writes = record.lines("para-writes.jsonl");
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0]["fields"]["lengthYMm"], 1001.5);
}

// A cutter layout sent to this machine is answered with 0 instead of 9, leaves the stored block
// unchanged and is recorded as refused.
TEST_F(MachineTest, ParameterWriteOfTheOtherLayoutIsRefused) {
    Start();
    const ParaBytes before = machine->paraBlock();
    EXPECT_EQ(Ask(BuildParaMessageCutter(CutterParaBlock{}, 1, 1, true, true)), BuildCommandReply(81, 0));
    EXPECT_EQ(machine->paraBlock(), before);
    EXPECT_EQ(record.lines("para-writes.jsonl")[0]["refused"], "the layout of another machine family");
}

// Five of ten announced bytes arrive before the connection closes; they are kept, and after
// reopening a block of the other 5 completes the same job 001 with all 10 bytes in order.
TEST_F(MachineTest, ConnectionCutInsideAFileBlockKeepsThePartThatArrived) {
    Start();
    Ask(BuildCommandFrame(kCodeAnnounce, {10, 500, 1000}));
    Ask(BuildSndLong(10));
    EXPECT_TRUE(Send(Text("IN;PU")).empty());
    machine->connectionClosed("test cut");
    machine->connectionOpened("again");
    // The same job goes on: a new block completes it.
    Ask(BuildSndLong(5));
    EXPECT_EQ(Ask(Text("PD1;2")), Text("Msg_End "));
    EXPECT_EQ(*record.file("job-001-pen.plt"), Text("IN;PUPD1;2"));
}

// --- faults ----------------------------------------------------------------------

struct StatusFaultRow {
    const char* name;
    SimFaults faults;
    std::vector<std::optional<Bytes>> replies;  ///< to three status queries; nullopt: none
};

// Each helper sets one fault and leaves the others at their defaults.
SimFaults Silent(std::uint64_t n) {
    SimFaults f;
    f.silentAfterFrames = n;
    return f;
}
SimFaults Garbage(std::uint64_t n) {
    SimFaults f;
    f.garbageEvery = n;
    return f;
}
SimFaults WrongCode(std::uint64_t n) {
    SimFaults f;
    f.wrongCodeEvery = n;
    return f;
}

class StatusFault : public MachineTest, public ::testing::WithParamInterface<StatusFaultRow> {};

// Sends one status query per expected entry; nullopt means that query must go unanswered.
TEST_P(StatusFault, ShapesTheReplies) {
    options.faults = GetParam().faults;
    Start();
    for (const auto& expected : GetParam().replies) {
        const auto replies = Send(BuildCommandFrame(kCodeStatus));
        if (expected) {
            ASSERT_EQ(replies.size(), 1u);
            EXPECT_EQ(replies[0].bytes, *expected);
        } else {
            EXPECT_TRUE(replies.empty());
        }
    }
}

// Silent(2) answers the first two frames and none after; Silent(0) answers none. Garbage(2)
// replaces the reply to every second frame with three fixed bytes, and WrongCode(2) answers every
// second command with code 3 instead of 2.
INSTANTIATE_TEST_SUITE_P(
    Faults, StatusFault,
    ::testing::Values(
        StatusFaultRow{"SilentAfterTwoFrames",
                       Silent(2),
                       {BuildCommandReply(2, 9), BuildCommandReply(2, 9), std::nullopt}},
        StatusFaultRow{"SilentFromTheStart", Silent(0), {std::nullopt, std::nullopt, std::nullopt}},
        StatusFaultRow{"GarbageEverySecondFrame",
                       Garbage(2),
                       {BuildCommandReply(2, 9), Bytes{0x00, 0xFF, 0x00}, BuildCommandReply(2, 9)}},
        StatusFaultRow{"WrongCodeEverySecondCommand",
                       WrongCode(2),
                       {BuildCommandReply(2, 9), BuildCommandReply(3, 9), BuildCommandReply(2, 9)}}),
    [](const auto& info) { return std::string(info.param.name); });

// With garbage every second frame, the first size question is frame 2 and gets the garbled reply,
// so no block opens and the repeated size question, frame 3, opens it. The four data bytes are not
// a frame, so their Msg_End arrives unchanged.
TEST_F(MachineTest, GarbledReadyReplyOpensNoBlock) {
    options.faults.garbageEvery = 2;
    Start();
    Ask(BuildCommandFrame(kCodeAnnounce, {4, 500, 1000}));       // frame 1
    EXPECT_EQ(Ask(BuildSndLong(4)), (Bytes{0x00, 0xFF, 0x00}));  // frame 2: garbage
    EXPECT_EQ(Ask(BuildSndLong(4)), Text("Msg_OkS "));           // frame 3: the repeat
    EXPECT_EQ(Ask(Text("IN;P")), Text("Msg_End "));
}

// tooWide answers announcements (codes 1 and 3) with 3 and the feed test print with 1, while
// status queries still get 9. The feed test frame is padded with zeros to 18 bytes, the one size
// its code accepts.
TEST_F(MachineTest, TooWideAnswersAnnouncementsWithThreeAndTestPrintsWithOne) {
    options.faults.tooWide = true;
    Start();
    EXPECT_EQ(Ask(BuildCommandFrame(kCodeAnnounce, {50})), BuildCommandReply(1, 3));
    EXPECT_EQ(Ask(BuildCommandFrame(kCodeKnifeFile, {10, 3000, 100})), BuildCommandReply(3, 3));
    Bytes feed = BuildCommandFrame(kCodeFeedTest);
    feed.resize(18, 0);
    EXPECT_EQ(Ask(feed), BuildCommandReply(14, 1));
    EXPECT_EQ(Ask(BuildCommandFrame(kCodeStatus)), BuildCommandReply(2, 9));
}

// Every reply waits replyDelay; the prepare-raster reply adds prepareTime to it, 300 + 50 = 350
// ms.
TEST_F(MachineTest, RepliesWaitTheirDelayAndCode11AlsoItsPreparation) {
    options.faults.replyDelay = Millis{50};
    options.prepareTime = Millis{300};
    Start();
    const auto status = Send(BuildCommandFrame(kCodeStatus));
    ASSERT_EQ(status.size(), 1u);
    EXPECT_EQ(status[0].delay, Millis{50});
    const auto prepare = Send(BuildCommandFrame(kCodePrepareRaster));
    ASSERT_EQ(prepare.size(), 1u);
    EXPECT_EQ(prepare[0].bytes, BuildCommandReply(11, 9));
    EXPECT_EQ(prepare[0].delay, Millis{350});
}

// The buffer reads as full for 200 ms counted from the job's first free-space question: still full
// at 199 ms, free at exactly 200, and full again at the next job's first question.
TEST_F(MachineTest, FullBufferLastsItsTimeFromEachJobsFirstQuestion) {
    options.faults.fullBufferFor = Millis{200};
    Start();
    Ask(BuildCommandFrame(kCodeAnnounce, {1}));
    EXPECT_EQ(Ask(BuildBufLongStart()), BuildFreeSpaceReply(0));
    clock.advance(Millis{199});
    EXPECT_EQ(Ask(BuildBufLongStart()), BuildFreeSpaceReply(0));
    clock.advance(Millis{1});
    EXPECT_EQ(Ask(BuildBufLongStart()), BuildFreeSpaceReply(kBuffer));
    // The next job is full again for the same time.
    Ask(BuildCommandFrame(kCodeAnnounce, {2}));
    EXPECT_EQ(Ask(BuildBufLongStart()), BuildFreeSpaceReply(0));
}

// After 5 of the 10 block bytes the machine asks to close without replying; the test then closes
// the connection itself, the 5 bytes are kept in a .part file, and finish() records the job as
// incomplete.
TEST_F(MachineTest, CloseAfterBytesClosesInsideTheBlockAndKeepsThosePartBytes) {
    options.faults.closeAfterBlockBytes = 5;
    Start();
    Ask(BuildCommandFrame(kCodeKnifeFile, {10, 500, 1000}));
    Ask(BuildSndLong(10));
    EXPECT_TRUE(Send(Text("0123456789")).empty());
    EXPECT_TRUE(closed);
    machine->connectionClosed("closed by the machine on purpose");
    EXPECT_EQ(*record.file("job-001-knife.plt.part"), Text("01234"));
    machine->finish();
    EXPECT_EQ(record.lines("jobs.jsonl")[0]["outcome"], "incomplete, the run ended");
}

struct EndRow {
    const char* name;
    MachineEndReply reply;
};

class MachineEndsRasterJob : public MachineTest, public ::testing::WithParamInterface<EndRow> {};

// With endAfterSwaths 1 the machine ends the job once one swath has arrived: EndTag answers the
// next free-space question with End_ and four zero bytes, MsgEnd answers it normally and sends
// Msg_End after the next swath. In both cases only the first swath is recorded and the picture is
// written.
TEST_P(MachineEndsRasterJob, AfterKSwaths) {
    options.faults.endAfterSwaths = 1;
    options.faults.endReply = GetParam().reply;
    Start();
    Ask(BuildCommandFrame(kCodeAnnounce, {1}));
    const Bytes swath = CodedSwathWithDot(1, 0, 0);
    const Bytes size = BuildSndLong(static_cast<std::uint32_t>(swath.size()));
    ASSERT_EQ(Ask(BuildBufLongStart()), BuildFreeSpaceReply(kBuffer));
    ASSERT_EQ(Ask(size), Text("Msg_OkS "));
    ASSERT_EQ(Ask(swath), Text("Msg_OkPG"));

    const Bytes space = Ask(BuildBufLongStart());
    if (GetParam().reply == MachineEndReply::EndTag) {
        EXPECT_EQ(space, (Bytes{'E', 'n', 'd', '_', 0, 0, 0, 0}));
    } else {
        ASSERT_EQ(space, BuildFreeSpaceReply(kBuffer));
        ASSERT_EQ(Ask(size), Text("Msg_OkS "));
        EXPECT_EQ(Ask(swath), Text("Msg_End "));
    }
    const auto jobs = record.lines("jobs.jsonl");
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0]["outcome"], "ended by the machine after 1 swath");
    EXPECT_EQ(jobs[0]["swaths"].size(), 1u);
    EXPECT_NE(record.file("job-001-raster.png"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Replies, MachineEndsRasterJob,
                         ::testing::Values(EndRow{"EndTagToTheSpaceQuestion", MachineEndReply::EndTag},
                                           EndRow{"MsgEndAfterTheNextSwath", MachineEndReply::MsgEnd}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- the record folder -----------------------------------------------------------

TEST(FolderRecord, JobNumbersGoOnAfterTheJobsAlreadyThereAndNamesStayInside) {
    // Existing names give the next job number: 007 and 12 count, the highest being 12, so
    // numbering goes on at 13; job-x has no number and is ignored.
    test::TempDir dir;
    dir.WriteFile("out/job-007-pen.plt", "x");
    dir.WriteFile("out/job-12-raster.png", "x");  // too short a number still counts
    dir.WriteFile("out/job-x-pen.plt", "x");
    std::string error;
    auto record = FolderRecord::Open(dir.path() / "out", error);
    ASSERT_TRUE(record) << error;
    EXPECT_EQ(record->firstFreeJobNumber(), 13);

    const Bytes bytes = Text("data");
    // A name with .. or a folder part is dropped without writing anything, outside the folder or
    // in a subfolder.
    record->write("../escaped", bytes);
    record->append("sub/escaped", bytes);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "escaped"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "out" / "sub"));

    // A plain name is written inside the folder.
    record->write("job-013-raster.png", bytes);
    EXPECT_EQ(test::ReadFileBytes(dir.path() / "out" / "job-013-raster.png"), "data");
}

// Open fails while frames.jsonl is a symbolic link. Once it is gone, a link under a job file name
// is not followed: append and write leave the outside file as it was, and the folder entry ends up
// as a file holding the written bytes.
TEST(FolderRecord, LinkPlantedInTheFolderIsNotFollowed) {
    test::TempDir dir;
    const auto outside = dir.WriteFile("outside.txt", "keep");
    std::filesystem::create_directories(dir.path() / "out");
    std::filesystem::create_symlink(outside, dir.path() / "out" / "job-001-pen.plt");
    std::filesystem::create_symlink(outside, dir.path() / "out" / "frames.jsonl");
    std::string error;
    EXPECT_FALSE(FolderRecord::Open(dir.path() / "out", error));  // frames.jsonl is a link

    std::filesystem::remove(dir.path() / "out" / "frames.jsonl");
    auto record = FolderRecord::Open(dir.path() / "out", error);
    ASSERT_TRUE(record) << error;
    record->append("job-001-pen.plt", Text("x"));
    record->write("job-001-pen.plt", Text("new"));
    EXPECT_EQ(test::ReadFileBytes(outside), "keep");
    EXPECT_EQ(test::ReadFileBytes(dir.path() / "out" / "job-001-pen.plt"), "new");
}

}  // namespace
}  // namespace vantorel
