// Guards the program's protocol operations against vantorel-sim over loopback: files of each kind, a raster
// job decoded to its pixels, the parameter block, the test prints, each fault with its documented outcome and
// no hang, and a clean end on a signal.

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <QImage>
#include <chrono>
#include <csignal>
#include <random>

#include "link/device_para.h"
#include "link/swath_code.h"
#include "link/test_prints.h"
#include "link/transfer.h"
#include "sim_para.h"
#include "sim_test_support.h"
#include "support/sim_process.h"

namespace vantorel {
namespace {

using namespace test;
using Clock = std::chrono::steady_clock;

// Each test calls Start first, which launches a fresh simulator and installs the link in `state`.
// Sessions, the reply helpers and the recorded logs all go through the members below, so every
// helper here needs a started `sim`.
class SimProtocol : public ::testing::Test {
protected:
    /// Starts the simulator (short working time, no preparation wait) and connects.
    void Start(std::vector<std::string> args = {}) {
        std::vector<std::string> all = {"--work-ms", "150", "--prepare-ms", "0"};
        // The test's own options are appended after the defaults, so Start({"--prepare-ms", "60"})
        // puts both prepare values on the simulator's command line, the test's one last.
        all.insert(all.end(), args.begin(), args.end());
        sim = std::make_unique<SimProcess>(all);
        // The connection is stored in `state`, which every session from Session() reuses, so all
        // sessions of one test talk over this one link.
        ASSERT_TRUE(sim->ConnectLink(state, timing));
    }

    // Each call builds a new LinkSession, but all of them share the fixture's link state, prompt
    // and timing, so prompt messages from every step collect in one `prompt`.
    LinkSession Session() { return LinkSession{state, LinkKind::Lan, prompt, RealClock(), timing}; }

    std::filesystem::path WriteJobFile(const std::string& content) {
        // Every job file gets the same name in the test's temporary directory, whatever the file
        // kind.
        return dir.WriteFile("Cutpt.chv", content);
    }

    /// Every reply meaning the simulator recorded, in order.
    std::vector<std::string> ReplyMeanings() const {
        std::vector<std::string> out;
        // Entries whose "dir" is missing count as not "out" because of the empty default, so only
        // frames the simulator sent are kept, in the order they were logged.
        for (const auto& line : sim->JsonLines("frames.jsonl")) {
            if (line.value("dir", "") == "out") {
                out.push_back(line["meaning"].get<std::string>());
            }
        }
        return out;
    }
    // Matches the text anywhere in an entry's serialized JSON, keys and values alike, so a note
    // such as "silent on purpose" is found in whichever field the simulator put it.
    bool Recorded(const std::string& text) const {
        for (const auto& line : sim->JsonLines("frames.jsonl")) {
            if (line.dump().find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    // FastTiming shortens the waits so that a silent machine costs about a second rather than the
    // program's normal timeouts.
    LinkTiming timing = FastTiming();
    // Waiting steps accept kSilentBudget (1500 ms) of silence;
    // SilentMachineEndsTheIdleWaitAfterTheBudget measures exactly that lower bound.
    WaitControl control{nullptr, kSilentBudget};
    LinkState state;
    RecordingPrompt prompt;
    TempDir dir;
    // Stays null until Start runs; Stop on it flushes files that some tests read afterwards.
    std::unique_ptr<SimProcess> sim;
};

// Bounds are 40 units per mm; the simulator announces boundBottom as the width (20000 → 500 mm)
// and boundRight as the length (40000 → 1000 mm), as the file test checks.
JobGeometry Job() {
    JobGeometry job;
    job.boundRight = 40000;   // 1000 mm
    job.boundBottom = 20000;  // 500 mm
    job.queuedBottom = 20000;
    return job;
}

// A raster job whose band is 2 bytes: trunc(70 × 0.198412732 + 1) = 14 rows, 16 with rounding.
JobGeometry RasterJob() {
    JobGeometry job = Job();
    // Only the queued height changes, so the announced length stays 1000 mm, which the raster test
    // checks.
    job.queuedBottom = 70;
    return job;
}

// Appends pen-up/pen-down pairs until the text reaches `size`, then cuts it to exactly `size`, so
// the last command may be cut in half. For 40: "IN;SP1;" is 7 bytes, each pair adds 14 (21, 35,
// 49), and the 49 bytes are cut to 40.
std::string HpglOfSize(std::size_t size) {
    std::string text = "IN;SP1;";
    for (int i = 0; text.size() < size; ++i) {
        text += "PU" + std::to_string(i) + ",0;PD" + std::to_string(i) + ",400;";
    }
    text.resize(size);
    return text;
}

// `code` is the job code the simulator records, `recordedAs` the name of the output file and
// `size` the file length; PenForInkjet is recorded with code 9 but still under the pen file name.
struct FileRow {
    const char* name;
    FileKind kind;
    std::uint16_t code;
    const char* recordedAs;
    std::size_t size;
};

class FileTransfer : public SimProtocol, public ::testing::WithParamInterface<FileRow> {};

TEST_P(FileTransfer, ArrivesWholeUnderItsKindAndTheMachineWorksThenIdles) {
    const FileRow& row = GetParam();
    Start();
    const std::string content = HpglOfSize(row.size);
    LinkSession session = Session();

    ASSERT_EQ(SendFile(session, row.kind, WriteJobFile(content), Job(), JobLinkSettings{}, control),
              FileStatus::Sent);

    // Each test runs its own simulator, so the first job is numbered 001 and the whole content
    // must arrive byte for byte.
    EXPECT_EQ(ReadFileBytes(sim->out() / row.recordedAs), content);
    const auto jobs = sim->JsonLines("jobs.jsonl");
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0]["code"], row.code);
    EXPECT_EQ(jobs[0]["announced"]["fileLength"], row.size);
    EXPECT_EQ(jobs[0]["announced"]["widthMm"], 500);
    EXPECT_EQ(jobs[0]["announced"]["lengthMm"], 1000);
    // The idle wait saw the machine busy first, then finished.
    const auto replies = ReplyMeanings();
    // With --work-ms 150 the machine stays busy for a while after the file, so at least one busy
    // reply must come before the final idle.
    EXPECT_NE(std::find(replies.begin(), replies.end(), "Msg_ code 2 status 0: busy, still working"),
              replies.end());
    EXPECT_EQ(replies.back(), "Msg_ code 2 status 9: idle");
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, FileTransfer,
    ::testing::Values(FileRow{"Drawing", FileKind::Drawing, 1, "job-001-pen.plt", 300},
                      FileRow{"Knife", FileKind::Knife, 3, "job-001-knife.plt", 2500},
                      FileRow{"PenInsteadOfInkjet", FileKind::PenForInkjet, 9, "job-001-pen.plt", 40},
                      FileRow{"MegabyteKnifeFile", FileKind::Knife, 3, "job-001-knife.plt", 1000000}),
    [](const auto& info) { return std::string(info.param.name); });

// A band of two bytes (16 rows): rows of 300 bytes with a frame around the swath and
// a diagonal; `seed` varies the inside.
Bytes SwathRaster(unsigned seed) {
    // Sixteen rows make a band of two bytes; 300 bytes per row are 2400 dots, a full swath of 150
    // groups of 16 dots.
    constexpr std::size_t kRows = 16;
    Bytes raster(kRows * 300, 0);
    std::mt19937 rng(seed);
    for (std::size_t r = 0; r < kRows; ++r) {
        for (std::size_t b = 0; b < 300; ++b) {
            // About one byte in sixteen gets a random value; the rest stay white so the run code
            // has long runs.
            if (rng() % 16 == 0) {
                raster[r * 300 + b] = static_cast<std::uint8_t>(rng());
            }
        }
        raster[r * 300] |= 0x80;  // left edge
        // The diagonal inks column r in row r: for r = 9 that is byte 1, mask 0x80 >> 1 = 0x40,
        // the second dot of that byte.
        raster[r * 300 + r / 8] |= static_cast<std::uint8_t>(0x80 >> (r % 8));
    }
    return raster;
}

TEST_F(SimProtocol, RasterJobOfTwoSwathsIsRecordedAsItsPixels) {
    Start();
    LinkSession session = Session();
    ASSERT_EQ(SendRasterHeader(session, true, RasterJob(), JobLinkSettings{}, control), HeaderStatus::Accepted);

    // The first swath is full width (150 groups × 16 = 2400 columns) and the second keeps only 3
    // groups, so the picture is 2400 + 48 columns wide.
    const std::size_t groups[2] = {150, 3};
    const Bytes rasters[2] = {SwathRaster(1), SwathRaster(2)};
    // One job state is shared by both swath sends of the job.
    std::atomic<int> jobState{0};
    for (int s = 0; s < 2; ++s) {
        // Both swaths take their rows from 300-byte rasters, but only the first 2 × groups bytes
        // of each row belong to the swath.
        const Bytes coded = EncodeRuns(BuildTransferLayout(rasters[s], 300, 16, groups[s]));
        ASSERT_EQ(SendSwath(session, coded, 2400 * 2, jobState, control), SwathStatus::Taken)
            << "swath " << s;
    }
    ASSERT_EQ(WaitForIdle(session, control), StepStatus::Done);
    sim->Stop();  // the picture is written after the last reply

    QImage image;
    ASSERT_TRUE(image.load(QString::fromStdString((sim->out() / "job-001-raster.png").string())));
    ASSERT_EQ(image.width(), 2400 + 48);
    ASSERT_EQ(image.height(), 16);
    int mismatches = 0;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Columns below 2400 come from the first swath; for x = 2405 the second swath's column
            // 5 is read, byte 0 shifted right by 2.
            const int s = x < 2400 ? 0 : 1;
            const int column = s == 0 ? x : x - 2400;
            const bool ink =
                (rasters[s][static_cast<std::size_t>(y * 300 + column / 8)] >> (7 - column % 8)) & 1;
            // A pixel counts as ink only when it is exactly black; any other colour is compared as
            // white.
            mismatches += (image.pixelColor(x, y) == Qt::black) != ink;
        }
    }
    EXPECT_EQ(mismatches, 0);
    const auto jobs = sim->JsonLines("jobs.jsonl");
    ASSERT_EQ(jobs.size(), 1u);
    // Two bytes per column follow from RasterJob's queued height, as worked out above RasterJob.
    EXPECT_EQ(jobs[0]["announced"]["bytesPerColumn"], 2);
    EXPECT_EQ(jobs[0]["announced"]["lengthMm"], 1000);
    EXPECT_EQ(jobs[0]["outcome"], "finished");
}

// `family` and `tag` are handed to the simulator; `paraFamily` is what the program reads, and
// `status` the outcome expected for that pairing.
struct ParaRow {
    const char* name;
    const char* family;
    const char* tag;
    ParaFamily paraFamily;
    ParaReadStatus status;
};

class ParaRead : public SimProtocol, public ::testing::WithParamInterface<ParaRow> {};

TEST_P(ParaRead, FindsTheMachinesBlockInEachTagForm) {
    const ParaRow& row = GetParam();
    Start({"--machine-family", row.family, "--version-tag", row.tag});
    LinkSession session = Session();
    DeviceParaState device;
    ParameterSet params;
    // Machine type 0 goes with the inkjet family, 1 with the cutter and 5 with Type5, so each read
    // matches the family asked for.
    params.g_nMachineType = row.paraFamily == ParaFamily::Inkjet   ? 0
                            : row.paraFamily == ParaFamily::Cutter ? 1
                                                                   : 5;

    ASSERT_EQ(ReadDevicePara(session, device, params, row.paraFamily), row.status);

    if (row.status != ParaReadStatus::Stored) {
        // For a failed read only the status is checked.
        return;
    }
    const ParaBytes expected = DefaultParaBlock(row.paraFamily);
    switch (row.paraFamily) {
        case ParaFamily::Inkjet:
            EXPECT_EQ(device.inkjet.raw, expected);
            break;
        case ParaFamily::Cutter:
            EXPECT_EQ(device.cutter.raw, expected);
            // Reading the cutter block also fills the program's parameters from it: the X error
            // and both the pen and knife flags.
            EXPECT_EQ(params.PlotterXError, 1000.0);
            EXPECT_TRUE(params.g_bPen && params.g_bCut);
            break;
        case ParaFamily::Type5:
            EXPECT_EQ(device.type5.raw, expected);
            break;
    }
    // A successful read shows the user no message.
    EXPECT_TRUE(prompt.ids().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Forms, ParaRead,
    ::testing::Values(ParaRow{"InkjetV33", "inkjet", "v33", ParaFamily::Inkjet, ParaReadStatus::Stored},
                      ParaRow{"InkjetOld", "inkjet", "old", ParaFamily::Inkjet, ParaReadStatus::Stored},
                      // Over the LAN the inkjet family knows only the tag with "3.3": the
                      // block is looked for at byte 8 and is out of range there.
                      ParaRow{"InkjetNewFails", "inkjet", "new", ParaFamily::Inkjet, ParaReadStatus::Failed},
                      ParaRow{"CutterNew", "cutter", "new", ParaFamily::Cutter, ParaReadStatus::Stored},
                      ParaRow{"CutterOld", "cutter", "old", ParaFamily::Cutter, ParaReadStatus::Stored},
                      ParaRow{"Type5V33", "type5", "v33", ParaFamily::Type5, ParaReadStatus::Stored}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SimProtocol, InkjetParameterWriteIsStoredAndReadBack) {
    Start();
    LinkSession session = Session();
    DeviceParaState device;
    ParameterSet params;
    InkjetParaBlock edited{DefaultParaBlock(ParaFamily::Inkjet)};
    edited.setHeads(2, 2);
    edited.setOverlapError(1, 120);
    edited.setShiftError(0, -13);
    edited.setBidirError(-2.5);
    edited.setLengthX(1012.25);

    ASSERT_EQ(WriteDevicePara(session, device, params, edited, true), ParaWriteStatus::Accepted);
    // Clearing the device state means the following read can only get the block back from the
    // machine.
    device = DeviceParaState{};
    ASSERT_EQ(ReadDevicePara(session, device, params, ParaFamily::Inkjet), ParaReadStatus::Stored);

    EXPECT_EQ(device.inkjet.raw, edited.raw);
    // Across the write and the read back, exactly one message is shown, 4099.
    EXPECT_EQ(prompt.ids(), std::vector<int>{4099});
    const auto state = sim->JsonFile("state.json");
    // The simulator keeps the block as hex and also decodes its fields; the length set above comes
    // back as 1012.25 mm.
    EXPECT_EQ(state["block"], HexString(edited.raw));
    EXPECT_EQ(state["fields"]["lengthXMm"], 1012.25);
    EXPECT_EQ(sim->JsonLines("para-writes.jsonl").size(), 1u);
}

TEST_F(SimProtocol, ThreeInOneParameterWriteStoresTheLineWidthSettingAndWorkMode) {
    Start({"--machine-family", "cutter"});
    LinkSession session = Session();
    DeviceParaState device;
    ParameterSet params;
    // Machine type 6 with line width 3 makes the write send the program's line width, which the
    // machine stores in byte 3.
    params.g_nMachineType = 6;
    params.g_nLineWidth = 3;
    CutterParaBlock edited{DefaultParaBlock(ParaFamily::Cutter)};
    edited.setWorkMode(2);  // "Pen+round"
    edited.setFeedError(4.5);

    ASSERT_EQ(WriteDevicePara(session, device, params, edited, false), ParaWriteStatus::Accepted);
    device = DeviceParaState{};
    ASSERT_EQ(ReadDevicePara(session, device, params, ParaFamily::Cutter), ParaReadStatus::Stored);

    CutterParaBlock expected = edited;
    expected.raw[3] = 3;  // the machine keeps the line width the program sent
    EXPECT_EQ(device.cutter.raw, expected.raw);
    // After reading the block back with work mode 2, the print type becomes 1 and the knife kind
    // round.
    EXPECT_EQ(params.g_nPrintType, 1);
    EXPECT_EQ(device.knifeKind, KnifeKind::Round);
}

TEST_F(SimProtocol, TestPrintsAreAnsweredAndRecordedWithTheirValues) {
    Start();
    LinkSession session = Session();
    EXPECT_EQ(PrintFeedTest(session, -1.75), TestPrintStatus::Sent);
    EXPECT_EQ(PrintBidirTest(session, 1600, 0.5), TestPrintStatus::Sent);
    HeadTestValues heads;
    heads.headCount = 3;
    heads.overlap = {10, 20, 0};
    heads.shift = {-5, 5, 0};
    EXPECT_EQ(PrintHeadTest(session, heads), TestPrintStatus::Sent);
    EXPECT_EQ(PrintSquareTest(session, 1000, 1000, control), SquareTestStatus::Sent);
    // Stopping makes the simulator write its records before they are read below.
    sim->Stop();

    const auto prints = sim->JsonLines("test-prints.jsonl");
    ASSERT_EQ(prints.size(), 4u);
    EXPECT_EQ(prints[0]["print"], "paper feed");
    EXPECT_EQ(prints[0]["feedErrorMm"], -1.75);
    EXPECT_EQ(prints[1]["print"], "bidirectional");
    EXPECT_EQ(prints[1]["printWidthMm"], 1600.0);
    EXPECT_EQ(prints[1]["bidirErrorMm"], 0.5);
    EXPECT_EQ(prints[2]["print"], "heads");
    EXPECT_EQ(prints[2]["shiftError"], nlohmann::json({-5, 5, 0}));
    EXPECT_EQ(prints[3]["print"], "square");
    // 739 column groups of 16 dots, 7936 rows.
    EXPECT_EQ(prints[3]["picture"]["columns"], 739 * 16);
    EXPECT_EQ(prints[3]["picture"]["rows"], 7936);
    // The square print goes over as a raster job, the first of this run, so its picture is job
    // 001.
    EXPECT_TRUE(std::filesystem::exists(sim->out() / "job-001-raster.png"));
}

// --- faults ----------------------------------------------------------------------

TEST_F(SimProtocol, SilentMachineEndsTheIdleWaitAfterTheBudget) {
    // With a value of 0 the machine never answers, so the idle wait only ends when the silence
    // budget runs out.
    Start({"--silent-after", "0"});
    LinkSession session = Session();
    const auto start = Clock::now();
    EXPECT_EQ(WaitForIdle(session, control), StepStatus::MachineEnded);
    const auto took = std::chrono::duration_cast<Millis>(Clock::now() - start);
    EXPECT_GE(took, kSilentBudget);
    EXPECT_TRUE(Recorded("silent on purpose"));
}

TEST_F(SimProtocol, ConnectionClosedInsideTheFileEndsTheTransferAndKeepsThePart) {
    // The machine drops the link after 1000 bytes of the 5000-byte file.
    Start({"--close-after-bytes", "1000"});
    LinkSession session = Session();
    const std::string content = HpglOfSize(5000);

    EXPECT_EQ(SendFile(session, FileKind::Knife, WriteJobFile(content), Job(), JobLinkSettings{}, control),
              FileStatus::MachineEnded);

    sim->Stop();
    // The part file holds exactly the bytes received before the close, the first 1000 of the
    // content.
    EXPECT_EQ(ReadFileBytes(sim->out() / "job-001-knife.plt.part"), content.substr(0, 1000));
    EXPECT_TRUE(Recorded("closed by the machine on purpose"));
    EXPECT_EQ(sim->JsonLines("jobs.jsonl").at(0)["outcome"], "incomplete, the run ended");
}

struct EndRow {
    const char* name;
    const char* reply;
};

class MachineEndsRaster : public SimProtocol, public ::testing::WithParamInterface<EndRow> {};

TEST_P(MachineEndsRaster, SecondSwathSeesTheEnd) {
    // The machine ends the job after one swath, replying either with its end tag or with an end
    // message, one variant per instantiation.
    Start({"--end-after-swaths", "1", "--end-reply", GetParam().reply});
    LinkSession session = Session();
    ASSERT_EQ(SendRasterHeader(session, false, RasterJob(), JobLinkSettings{}, control), HeaderStatus::Accepted);
    const Bytes coded = EncodeRuns(BuildTransferLayout(SwathRaster(3), 300, 16, 10));
    std::atomic<int> jobState{0};

    // The same coded swath is sent twice: the first is taken and the second must see the end
    // instead of hanging.
    EXPECT_EQ(SendSwath(session, coded, 4800, jobState, control), SwathStatus::Taken);
    EXPECT_EQ(SendSwath(session, coded, 4800, jobState, control), SwathStatus::MachineEnded);
    sim->Stop();

    EXPECT_EQ(sim->JsonLines("jobs.jsonl").at(0)["outcome"], "ended by the machine after 1 swath");
}

INSTANTIATE_TEST_SUITE_P(Replies, MachineEndsRaster,
                         ::testing::Values(EndRow{"EndTag", "end"}, EndRow{"MsgEnd", "msg-end"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Over-width jobs still go through for files: the file is sent and arrives, while the raster
// header and the feed test are refused.
TEST_F(SimProtocol, TooWideShowsTheMessageAndTheFileStillGoesOver) {
    Start({"--too-wide"});
    LinkSession session = Session();
    EXPECT_EQ(SendFile(session, FileKind::Drawing, WriteJobFile("IN;"), Job(), JobLinkSettings{}, control),
              FileStatus::Sent);
    EXPECT_EQ(SendRasterHeader(session, true, Job(), JobLinkSettings{}, control), HeaderStatus::TooWide);
    EXPECT_EQ(PrintFeedTest(session, 0), TestPrintStatus::OutOfWidth);
    // Each of the three steps shows message 4092 once.
    EXPECT_EQ(prompt.ids(), (std::vector<int>{4092, 4092, 4092}));
    EXPECT_EQ(ReadFileBytes(sim->out() / "job-001-pen.plt"), "IN;");
}

struct NoiseRow {
    const char* name;
    std::vector<std::string> args;
    // Slow or full-buffer machines must make the transfer take at least this long, showing the
    // program really waited for them.
    Millis atLeast;  ///< the transfer cannot be quicker than this
};

class NoisyMachine : public SimProtocol, public ::testing::WithParamInterface<NoiseRow> {};

TEST_P(NoisyMachine, FileStillArrivesWhole) {
    Start(GetParam().args);
    LinkSession session = Session();
    const std::string content = HpglOfSize(3000);
    const auto start = Clock::now();

    EXPECT_EQ(SendFile(session, FileKind::Knife, WriteJobFile(content), Job(), JobLinkSettings{}, control),
              FileStatus::Sent);

    // The lower bound proves the delays were honoured; the content check proves nothing was lost
    // to the noise.
    EXPECT_GE(std::chrono::duration_cast<Millis>(Clock::now() - start), GetParam().atLeast);
    EXPECT_EQ(ReadFileBytes(sim->out() / "job-001-knife.plt"), content);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, NoisyMachine,
    ::testing::Values(NoiseRow{"WrongCodeEverySecondCommand", {"--wrong-code-every", "2"}, Millis{0}},
                      NoiseRow{"GarbageEverySecondFrame", {"--garbage-every", "2"}, Millis{0}},
                      NoiseRow{
                          "GarbageEveryThirdFrameHitsTheBlockOffer", {"--garbage-every", "3"}, Millis{0}},
                      // Announcement, space, offer, data, two status queries at least.
                      NoiseRow{"SlowReplies", {"--reply-delay-ms", "40"}, Millis{6 * 40}},
                      NoiseRow{"FullBufferForAWhile", {"--full-buffer-ms", "200"}, Millis{200}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SimProtocol, ThreeInOneRasterJobIsPreparedWithCode11First) {
    // With a preparation time and machine type 6, the header step must first get code 11 answered
    // before the header itself.
    Start({"--prepare-ms", "60"});
    LinkSession session = Session();
    JobLinkSettings settings;
    settings.machineType = 6;
    EXPECT_EQ(SendRasterHeader(session, true, Job(), settings, control), HeaderStatus::Accepted);
    const auto replies = ReplyMeanings();
    // Exactly two replies means the header step needed nothing beyond the preparation and the
    // header.
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_EQ(replies[0], "Msg_ code 11 status 9: prepared");
    EXPECT_EQ(replies[1], "Msg_ code 1 status 9: accepted");
}

// --- connections and the run ----------------------------------------------------

TEST_F(SimProtocol, NewConnectionReplacesTheOldOne) {
    Start();
    LinkSession first = Session();
    // The first connection is shown working before a second one takes its place.
    ASSERT_EQ(WaitForIdle(first, control), StepStatus::Done);

    LinkState second;
    ASSERT_TRUE(sim->ConnectLink(second, timing));
    LinkSession secondSession{second, LinkKind::Lan, prompt, RealClock(), timing};
    EXPECT_EQ(WaitForIdle(secondSession, control), StepStatus::Done);

    // After the replacement, the first session's link no longer gets an answer to a status
    // command.
    EXPECT_FALSE(ExchangeCommand(first, BuildCommandFrame(kCodeStatus)));
    EXPECT_TRUE(Recorded("replaced by a new connection"));
}

TEST_F(SimProtocol, MalformedBytesFromAClientLeaveTheMachineAnswering) {
    Start();
    // A fixed seed keeps the noise the same on every run.
    std::mt19937 rng(7);
    for (int round = 0; round < 20; ++round) {
        // Between 1 and 3000 bytes, so the insert position below is always a valid index and never
        // divides by zero.
        Bytes noise(1 + rng() % 3000);
        for (auto& b : noise) {
            b = static_cast<std::uint8_t>(rng());
        }
        // Tag beginnings and frames cut short between the noise.
        const Bytes pieces[] = {BuildCommandFrame(kCodeAnnounce), BuildSndLong(0xFFFFFFFF), BuildBufLong(),
                                BuildCommandFrame(kCodeSetPara, {1, 2, 3})};
        // One of the four frame beginnings is put at a random place inside the noise, so the
        // simulator meets real tags among garbage and cut-off frames.
        const Bytes& piece = pieces[rng() % 4];
        noise.insert(noise.begin() + static_cast<std::ptrdiff_t>(rng() % noise.size()), piece.begin(),
                     piece.end());
        // Written raw, without waiting for any reply.
        LinkTurn(state).writeBlock(noise);
    }
    // A client that goes away in the middle of it all, then a sound one.
    state.link()->close();
    LinkState fresh;
    ASSERT_TRUE(sim->ConnectLink(fresh, timing));
    LinkSession session{fresh, LinkKind::Lan, prompt, RealClock(), timing};
    EXPECT_EQ(WaitForIdle(session, control), StepStatus::Done);
    // Stop returns the simulator's exit status; 0 shows the noise did not make it fail.
    EXPECT_EQ(sim->Stop(), 0);
}

struct SignalRow {
    const char* name;
    int signal;
};

class EndOfRun : public SimProtocol, public ::testing::WithParamInterface<SignalRow> {};

TEST_P(EndOfRun, RecordsTheOpenRasterJobAndEndsCleanly) {
    Start();
    LinkSession session = Session();
    ASSERT_EQ(SendRasterHeader(session, false, RasterJob(), JobLinkSettings{}, control), HeaderStatus::Accepted);
    std::atomic<int> jobState{0};
    // Four groups are 64 columns, which gives the 64 × 16 picture checked below.
    const Bytes coded = EncodeRuns(BuildTransferLayout(SwathRaster(4), 300, 16, 4));
    ASSERT_EQ(SendSwath(session, coded, 4800, jobState, control), SwathStatus::Taken);

    // Stopping with SIGTERM or SIGINT must still end with status 0 while a raster job is open.
    EXPECT_EQ(sim->Stop(GetParam().signal), 0);

    const auto jobs = sim->JsonLines("jobs.jsonl");
    ASSERT_EQ(jobs.size(), 1u);
    // The open job is closed in the records with its own outcome, and the one swath received is
    // still drawn.
    EXPECT_EQ(jobs[0]["outcome"], "the run ended");
    QImage image;
    ASSERT_TRUE(image.load(QString::fromStdString((sim->out() / "job-001-raster.png").string())));
    EXPECT_EQ(image.size(), QSize(64, 16));
    const auto frames = sim->JsonLines("frames.jsonl");
    ASSERT_FALSE(frames.empty());
    // The last logged entry marks the stop, so the simulator finished its records before exiting.
    EXPECT_EQ(frames.back()["event"], "stopped");
}

INSTANTIATE_TEST_SUITE_P(Signals, EndOfRun,
                         ::testing::Values(SignalRow{"Terminate", SIGTERM}, SignalRow{"Interrupt", SIGINT}),
                         [](const auto& info) { return std::string(info.param.name); });

// The simulator's command line is checked: a block file of the wrong size and an unknown family
// each make SimProcess throw, while a proper block file is served as the machine's block.
TEST(SimCommandLine, ParameterBlockFileIsTakenWhole) {
    TempDir dir;
    const ParaBytes block = [] {
        InkjetParaBlock b{DefaultParaBlock(ParaFamily::Inkjet)};
        // Changing the head setting gives a block built for this test; the read below must return
        // exactly these bytes.
        b.setHeads(1, 3);
        return b.raw;
    }();
    const auto good = dir.WriteFile("block.bin", std::string(block.begin(), block.end()));
    // A file of 71 zero bytes, which the simulator must refuse as a parameter block.
    const auto bad = dir.WriteFile("short.bin", std::string(71, '\0'));

    EXPECT_THROW(SimProcess({"--param-block", bad.string()}), std::runtime_error);
    EXPECT_THROW(SimProcess({"--machine-family", "plotter"}), std::runtime_error);

    SimProcess sim({"--param-block", good.string()});
    LinkState state;
    ASSERT_TRUE(sim.ConnectLink(state, FastTiming()));
    RecordingPrompt prompt;
    LinkSession session{state, LinkKind::Lan, prompt, RealClock(), FastTiming()};
    DeviceParaState device;
    ParameterSet params;
    ASSERT_EQ(ReadDevicePara(session, device, params, ParaFamily::Inkjet), ParaReadStatus::Stored);
    EXPECT_EQ(device.inkjet.raw, block);
}

}  // namespace
}  // namespace vantorel
