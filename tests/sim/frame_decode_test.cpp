// Guards how received bytes are cut into frames and how command frames are taken apart again: the decoder
// must read back exactly what the program's frame builders send.

#include <gtest/gtest.h>

#include <mutex>

#include "link/exchange.h"
#include "link/frame_decode.h"
#include "link/link_state.h"
#include "link/test_prints.h"

namespace vantorel {
namespace {

Bytes Text(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

using namespace std::string_view_literals;

// Keeps the first `to` bytes; `to` must not exceed b.size(), since the iterator arithmetic is not
// checked. Used to cut a frame short, e.g. 13 bytes of an announcement whose first argument ends
// at byte 14.
Bytes Slice(const Bytes& b, std::size_t to) {
    return Bytes(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(to));
}

// Takes `a` by value, so the caller's buffer stays as it was, and returns it with `b` appended;
// the rows use it to put a frame in front of stray bytes or another frame.
Bytes Join(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The other end of a link that keeps every frame the program writes and never
// answers: the frames of the test prints as the program really sends them.
class CapturingLink final : public ILink {
public:
    LinkKind kind() const override { return LinkKind::Lan; }
    // Keeps a copy of each frame under the lock and always reports success, so the sender never
    // sees a failed write.
    bool writeFrame(std::span<const std::uint8_t> frame) override {
        std::lock_guard lock(m_mutex);
        m_frames.emplace_back(frame.begin(), frame.end());
        return true;
    }
    // Returns no reply for any read; the tests only look at what was written.
    std::optional<std::size_t> readReply(std::span<std::uint8_t>) override { return std::nullopt; }
    // Claims the whole block was written without storing it; only frames are captured.
    WriteResult writeBlock(std::span<const std::uint8_t> block) override { return {true, block.size()}; }
    void close() override {}
    // Returns a copy of the most recent frame, or an empty buffer if nothing was written, which
    // ScannedFrame then rejects because an empty input scans as NeedMore.
    Bytes last() const {
        std::lock_guard lock(m_mutex);
        return m_frames.empty() ? Bytes{} : m_frames.back();
    }

private:
    // Mutable so that the const last() can still lock it.
    mutable std::mutex m_mutex;
    std::vector<Bytes> m_frames;
};

// Runs one test print against a capturing link and returns the last frame it wrote. The link is
// set on the state and the state is marked connected before the session is built around it, with a
// SilentPrompt. A print that writes several frames yields only the final one.
template <typename Send>
Bytes CaptureTestPrint(Send send) {
    LinkState state;
    auto link = std::make_shared<CapturingLink>();
    state.setLink(link);
    state.g_bConnected = true;
    SilentPrompt prompt;
    LinkSession session{state, LinkKind::Lan, prompt};
    send(session);
    return link->last();
}

// Sets the right and bottom bounds, copies the bottom into queuedBottom and sets the segment
// length, 0 unless given.
JobGeometry Job(std::int32_t right, std::int32_t bottom, std::int32_t segmentMm = 0) {
    JobGeometry job;
    job.boundRight = right;
    job.boundBottom = bottom;
    job.queuedBottom = bottom;
    job.segmentLengthMm = segmentMm;
    return job;
}

// One case for ScanFrame: the input, the status and byte count it must report, and for frames
// whether they may still grow, their kind and, for Command frames only, their code.
struct ScanRow {
    const char* name;
    Bytes bytes;
    ScanStatus status;
    std::size_t consumed;
    bool mayGrow;
    FrameKind kind = FrameKind::Command;
    std::uint16_t code = 0;
};

class Scan : public ::testing::TestWithParam<ScanRow> {};

// consumed is checked for every status: 0 for NeedMore, the skipped count for Garbage and the
// frame length for Frame, which must also equal frame.size.
TEST_P(Scan, FindsTheFrameAtTheStart) {
    const ScanRow& row = GetParam();
    const FrameScan scan = ScanFrame(row.bytes);
    ASSERT_EQ(scan.status, row.status);
    EXPECT_EQ(scan.consumed, row.consumed);
    if (row.status == ScanStatus::Frame) {
        EXPECT_EQ(scan.mayGrow, row.mayGrow);
        EXPECT_EQ(scan.frame.kind, row.kind);
        EXPECT_EQ(scan.frame.size, row.consumed);
        if (row.kind == FrameKind::Command) {
            EXPECT_EQ(scan.frame.code, row.code);
        }
    }
}

// Worked cases: the knife-file header is code 3, whose sizes are 18, 22 and 26, so at 18 bytes
// mayGrow stays true; the code-1 header with a segment reaches 26, its largest size, so mayGrow is
// false. Eight bytes of Buf_Long may grow into the 14-byte Buf_Long_Start, and still may after
// Buf_Long_Sta, but not once XY follows. A raster header with length (18 bytes) plus three stray
// bytes gives 21, short of 22, so 18 is taken. Garbage stops before bytes that may begin a tag:
// xyzMs alone skips 3, but 5 once what follows shows Ms begins none.
INSTANTIATE_TEST_SUITE_P(
    Frames, Scan,
    ::testing::Values(
        ScanRow{"StatusQuery", BuildCommandFrame(kCodeStatus), ScanStatus::Frame, 10, false,
                FrameKind::Command, 2},
        ScanRow{"FileAnnouncementType3",
                BuildJobHeaderFrame(kCodeKnifeFile, 5, Job(400, 800), false, 3, false), ScanStatus::Frame, 18,
                true, FrameKind::Command, 3},
        ScanRow{"FileAnnouncementWithSegment",
                BuildJobHeaderFrame(kCodeAnnounce, 5, Job(400, 800, 7), true, 1, true), ScanStatus::Frame, 26,
                false, FrameKind::Command, 1},
        ScanRow{"RasterAnnouncement", BuildRasterHeaderFrame(50, Job(400, 800), false), ScanStatus::Frame, 14,
                true, FrameKind::Command, 1},
        ScanRow{"BufLongStart", BuildBufLongStart(), ScanStatus::Frame, 14, false, FrameKind::BufLongStart},
        ScanRow{"BufLongAloneMayStillGrow", BuildBufLong(), ScanStatus::Frame, 8, true, FrameKind::BufLong},
        ScanRow{"BufLongHalfwayToStart", Text("Buf_Long_Sta"), ScanStatus::Frame, 8, true,
                FrameKind::BufLong},
        ScanRow{"BufLongThenOtherBytes", Text("Buf_LongXY"), ScanStatus::Frame, 8, false, FrameKind::BufLong},
        ScanRow{"SndLong", BuildSndLong(0x01020304), ScanStatus::Frame, 12, false, FrameKind::SndLong},
        ScanRow{"ParaRead", BuildParaRead(), ScanStatus::Frame, 8, false, FrameKind::ParaRead},
        ScanRow{"UnknownCodeTakesItsHeadOnly", Join(BuildCommandFrame(5), Bytes{1, 2, 3, 4}),
                ScanStatus::Frame, 10, false, FrameKind::Command, 5},
        ScanRow{"TwoFramesBackToBackTakeTheFirst", Join(BuildCommandFrame(kCodeStop), BuildParaRead()),
                ScanStatus::Frame, 10, false, FrameKind::Command, 4},
        ScanRow{"AnnouncementTakesTheLongestSizeThatArrived",
                Join(BuildRasterHeaderFrame(50, Job(400, 800), true), Bytes{9, 9, 9}), ScanStatus::Frame, 18,
                true, FrameKind::Command, 1},
        ScanRow{"EmptyNeedsMore", Bytes{}, ScanStatus::NeedMore, 0, false},
        ScanRow{"HalfATagNeedsMore", Text("Snd_Lo"), ScanStatus::NeedMore, 0, false},
        ScanRow{"SndLongWithoutItsLength", Text("Snd_Long\x01\x02"), ScanStatus::NeedMore, 0, false},
        ScanRow{"CommandWithoutItsCode", Text("Msg_Comm\x00"sv), ScanStatus::NeedMore, 0, false},
        ScanRow{"AnnouncementShortOfItsFirstArgument", Slice(BuildCommandFrame(kCodeAnnounce, {7}), 13),
                ScanStatus::NeedMore, 0, false},
        ScanRow{"GarbageUpToTheNextTag", Join(Text("xyzMs"), BuildParaRead()), ScanStatus::Garbage, 5, false},
        ScanRow{"GarbageUpToWhatMayBeginATag", Text("xyzMs"), ScanStatus::Garbage, 3, false},
        ScanRow{"GarbageThatLooksAlmostLikeATag", Join(Text("Msg_Cxmm"), BuildParaRead()),
                ScanStatus::Garbage, 8, false},
        ScanRow{"GarbageToTheEnd", Bytes{0x00, 0xFF, 0x10}, ScanStatus::Garbage, 3, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Lists the accepted total lengths of each known code in rising order. Every size is the 10-byte
// head plus whole 4-byte steps, except code 81, whose frames are 62 or 65 bytes. Codes 0 and 80
// have no sizes; ScanFrame takes only the 10-byte head of such an unknown code, as the code-5 row
// shows.
TEST(Scan, SizesOfEveryCodeTheMachineKnows) {
    const std::vector<std::pair<std::uint16_t, std::vector<std::size_t>>> expected = {
        {1, {14, 18, 22, 26}}, {2, {10}},  {3, {18, 22, 26}}, {4, {10}},  {7, {10}},
        {9, {18, 22, 26}},     {11, {10}}, {14, {18}},        {15, {22}}, {17, {26}},
        {81, {62, 65}}};
    for (const auto& [code, sizes] : expected) {
        const auto got = CommandFrameSizes(code);
        EXPECT_EQ(std::vector<std::size_t>(got.begin(), got.end()), sizes) << "code " << code;
    }
    EXPECT_TRUE(CommandFrameSizes(0).empty());
    EXPECT_TRUE(CommandFrameSizes(80).empty());
}

// Expected reading of one header frame: file holds the JobHeader fields that must match, raster
// the RasterHeader ones; nullopt means that decoder must refuse the frame.
struct HeaderRow {
    const char* name;
    Bytes frame;
    std::optional<JobHeader> file;
    std::optional<RasterHeader> raster;
};

class Announcement : public ::testing::TestWithParam<HeaderRow> {};

// Both decoders run on every frame and their has_value must match the row, so each also has to
// refuse the other kind and a plain status frame.
TEST_P(Announcement, ReadsAsAFileOrARasterJob) {
    const HeaderRow& row = GetParam();
    const FrameScan scan = ScanFrame(row.frame);
    ASSERT_EQ(scan.status, ScanStatus::Frame);
    const auto file = DecodeJobHeader(scan.frame);
    const auto raster = DecodeRasterHeader(scan.frame);
    ASSERT_EQ(file.has_value(), row.file.has_value());
    ASSERT_EQ(raster.has_value(), row.raster.has_value());
    if (file) {
        EXPECT_EQ(file->fileLength, row.file->fileLength);
        EXPECT_EQ(file->widthMm, row.file->widthMm);
        EXPECT_EQ(file->lengthMm, row.file->lengthMm);
        EXPECT_EQ(file->segmentLengthMm, row.file->segmentLengthMm);
    }
    if (raster) {
        EXPECT_EQ(raster->bytesPerColumn, row.raster->bytesPerColumn);
        EXPECT_EQ(raster->lengthMm, row.raster->lengthMm);
    }
}

// The flags after the job pick what is carried, as the expected values show: the first bool adds
// lengthMm and the last adds segmentLengthMm; for raster the single bool adds lengthMm.
INSTANTIATE_TEST_SUITE_P(
    Announcements, Announcement,
    ::testing::Values(
        // width = 4020 / 40 = 100 mm, length = 12345 / 40 = 308 mm.
        HeaderRow{"KnifeFileWithoutLength",
                  BuildJobHeaderFrame(kCodeKnifeFile, 70000, Job(12345, 4020), false, 3, false),
                  JobHeader{70000, 100, std::nullopt, std::nullopt}, std::nullopt},
        HeaderRow{"DrawingFileWithLength",
                  BuildJobHeaderFrame(kCodeAnnounce, 12, Job(12345, 4020), true, 0, false),
                  JobHeader{12, 100, 308u, std::nullopt}, std::nullopt},
        HeaderRow{"PenFileWithSegment",
                  BuildJobHeaderFrame(kCodePenFile, 12, Job(12345, 4020, 900), true, 6, true),
                  JobHeader{12, 100, 308u, 900u}, std::nullopt},
        HeaderRow{"RasterWithoutLength", BuildRasterHeaderFrame(50, Job(12345, 4020), false), std::nullopt,
                  RasterHeader{50, std::nullopt}},
        HeaderRow{"RasterWithLength", BuildRasterHeaderFrame(992, Job(12345, 4020), true), std::nullopt,
                  RasterHeader{992, 308u}},
        HeaderRow{"StatusIsNeither", BuildCommandFrame(kCodeStatus), std::nullopt, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// Scans a buffer that must be exactly one whole frame. The checks are EXPECT, not ASSERT, because
// a gtest ASSERT cannot be used in a function that returns a value; a failure is reported and the
// frame returned as scanned.
Frame ScannedFrame(const Bytes& bytes) {
    const FrameScan scan = ScanFrame(bytes);
    EXPECT_EQ(scan.status, ScanStatus::Frame);
    EXPECT_EQ(scan.consumed, bytes.size());
    return scan.frame;
}

// Each print's frame is decoded back and compared with exact EXPECT_EQ on doubles, so the round
// trip must be lossless for these values; -3.25, 1600.5 and 2.125 are short binary fractions.
TEST(TestPrintFrames, ReadBackTheValuesTheProgramSent) {
    const Bytes feed = CaptureTestPrint([](LinkSession& s) { PrintFeedTest(s, -3.25); });
    EXPECT_EQ(DecodeFeedTest(ScannedFrame(feed)), -3.25);

    const Bytes bidir = CaptureTestPrint([](LinkSession& s) { PrintBidirTest(s, 1600.5, 2.125); });
    const auto b = DecodeBidirTest(ScannedFrame(bidir));
    ASSERT_TRUE(b);
    EXPECT_EQ(b->printWidth, 1600.5);
    EXPECT_EQ(b->bidirError, 2.125);

    HeadTestValues values;
    values.headCount = 4;
    values.overlap = {150, 0, 7};
    values.shift = {-20, 20, -1};
    const Bytes heads = CaptureTestPrint([&](LinkSession& s) { PrintHeadTest(s, values); });
    const auto h = DecodeHeadTest(ScannedFrame(heads));
    ASSERT_TRUE(h);
    EXPECT_EQ(h->overlap, values.overlap);
    EXPECT_EQ(h->shift, values.shift);

    // Each decoder takes only its own code.
    EXPECT_FALSE(DecodeFeedTest(ScannedFrame(bidir)));
    EXPECT_FALSE(DecodeHeadTest(ScannedFrame(feed)));
}

// Sets the heads, print mode, line width (raw[4], written directly), three overlap and three shift
// errors, the feed and bidirectional errors and both lengths.
InkjetParaBlock EditedInkjet() {
    InkjetParaBlock b;
    b.setHeads(3, 1);
    b.setPrintMode(1);
    b.raw[4] = 7;  // line width
    b.setOverlapError(0, 150);
    b.setOverlapError(1, 3);
    b.setOverlapError(2, 0);
    b.setShiftError(0, -20);
    b.setShiftError(1, 19);
    b.setShiftError(2, -1);
    b.setFeedError(-12.5);
    b.setBidirError(5.75);
    b.setLengthX(999.125);
    b.setLengthY(1000.5);
    return b;
}

// The base block is filled with 0xA0 + index so that every byte the apply step leaves alone still
// shows the base pattern. Bytes 0 and 8 to 27 are expected from base, all others from the edited
// block; a mismatch in any byte makes the raw arrays differ.
TEST(ParaMessage81, InkjetMessageWritesEveryFieldItCarriesAndKeepsTheRest) {
    const InkjetParaBlock edited = EditedInkjet();
    InkjetParaBlock base;
    for (std::size_t i = 0; i < kParaBlockSize; ++i) {
        base.raw[i] = static_cast<std::uint8_t>(0xA0 + i);  // shows every byte that is not written
    }
    const auto applied = ApplyParaMessageInkjet(ScannedFrame(BuildParaMessageInkjet(edited)), base);
    ASSERT_TRUE(applied);
    InkjetParaBlock expected = edited;
    expected.raw[0] = base.raw[0];
    for (std::size_t i = 8; i < 28; ++i) {
        expected.raw[i] = base.raw[i];  // not carried by the message
    }
    EXPECT_EQ(applied->raw, expected.raw);
}

struct CutterRow {
    const char* name;
    int machineType;
    bool pen;
    bool cut;
    std::uint8_t workModeStored;
};

class CutterMessage : public ::testing::TestWithParam<CutterRow> {};

// The same edited block is sent for each machine type; only the stored work-mode byte differs
// between rows.
TEST_P(CutterMessage, WritesTheLineWidthSettingAndTheWorkModeByte) {
    const CutterRow& row = GetParam();
    CutterParaBlock edited;
    edited.setHeads(2, 2);
    edited.setPrintMode(1);
    edited.raw[3] = 9;  // the block's own line width is not sent
    edited.setOverlapError(42);
    edited.raw[5] = 0x55;
    edited.raw[6] = 0x66;
    edited.setWorkMode(5);
    edited.setShiftError(0, 3);
    edited.setShiftError(1, -4);
    edited.setShiftError(2, 20);
    edited.setFeedError(1.5);
    edited.setBidirError(-6);
    edited.setLengthX(1100);
    edited.setLengthY(900);

    // Applied onto an empty CutterParaBlock, so each expected byte must come from the message: the
    // edited block with raw[3] replaced by the line width argument 4 and raw[7] by the row's
    // work-mode byte.
    const auto applied = ApplyParaMessageCutter(
        ScannedFrame(BuildParaMessageCutter(edited, 4, row.machineType, row.pen, row.cut)),
        CutterParaBlock{});
    ASSERT_TRUE(applied);
    CutterParaBlock expected = edited;
    expected.raw[3] = 4;
    expected.raw[7] = row.workModeStored;
    EXPECT_EQ(applied->raw, expected.raw);
}

// Machine type 6 stores the block's own work mode 5; types 1 and 3 store a byte that follows the
// pen and cut flags instead: 3 with both set, 2 with cut only.
INSTANTIATE_TEST_SUITE_P(Types, CutterMessage,
                         ::testing::Values(CutterRow{"ThreeInOneSendsTheWorkMode", 6, false, false, 5},
                                           CutterRow{"FlatbedSendsPenAndCutBits", 1, true, true, 3},
                                           CutterRow{"VerticalCutOnly", 3, false, true, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// Both frames are code 81 but laid out for different families; each apply function must refuse the
// other's layout and also a frame of another code, such as a status query.
TEST(ParaMessage81, EachLayoutRefusesTheOther) {
    const Frame inkjet = ScannedFrame(BuildParaMessageInkjet(EditedInkjet()));
    const Frame cutter = ScannedFrame(BuildParaMessageCutter(CutterParaBlock{}, 1, 1, true, true));
    EXPECT_FALSE(ApplyParaMessageCutter(inkjet, CutterParaBlock{}));
    EXPECT_FALSE(ApplyParaMessageInkjet(cutter, InkjetParaBlock{}));
    EXPECT_FALSE(ApplyParaMessageInkjet(ScannedFrame(BuildCommandFrame(kCodeStatus)), InkjetParaBlock{}));
}

}  // namespace
}  // namespace vantorel
