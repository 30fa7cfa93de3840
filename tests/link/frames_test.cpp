// Guards the bytes of every frame the system writes and how it reads the machine's replies.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "link/frames.h"
#include "link_test_support.h"

namespace vantorel {
namespace {

using test::BytesOf;

// "Msg_Comm" followed by the given bytes.
Bytes Command(std::initializer_list<std::uint8_t> tail) {
    // Every command frame is the 8-byte tag followed by the tail. An 18-byte frame thus has a
    // 10-byte tail and a 22-byte frame a 14-byte tail.
    Bytes out = BytesOf("Msg_Comm");
    out.insert(out.end(), tail);
    return out;
}

// The build function runs inside the test, so a throwing builder fails only its own row. The name
// becomes the test suffix.
struct FrameRow {
    const char* name;
    std::function<Bytes()> build;
    Bytes expected;
};

class FrameBytes : public ::testing::TestWithParam<FrameRow> {};

TEST_P(FrameBytes, AreExact) {
    const Bytes got = GetParam().build();
    // On a mismatch the actual bytes are printed in hex, which makes it easier to see which field
    // moved.
    EXPECT_EQ(got, GetParam().expected) << "got " << test::Hex(got);
}

// queuedBottom follows bottom. The segment length defaults to 0 and only matters for auto-send
// rows.
JobGeometry Job(std::int32_t right, std::int32_t bottom, std::int32_t segmentMm = 0) {
    JobGeometry job;
    job.boundRight = right;
    job.boundBottom = bottom;
    job.queuedBottom = bottom;
    job.segmentLengthMm = segmentMm;
    return job;
}

// Fields are big-endian: a 16-bit code, a 32-bit file length, then 32-bit width and length in
// millimetres. In the knife row, 1000000 is 0x000F4240, width 4000/40 = 100 and length 12345/40 =
// 308 = 0x134. Types 1 and 6 with auto-send append the 32-bit segment length (1500 = 0x5DC). Type
// 5 with auto-send, and type 1 without it, stay at 22 bytes. The raster header sends 50 bytes per
// column and optionally the length, 1000 = 0x3E8.
INSTANTIATE_TEST_SUITE_P(
    Frames, FrameBytes,
    ::testing::Values(
        FrameRow{"StatusQuery", [] { return BuildCommandFrame(kCodeStatus); }, Command({0, 2})},
        FrameRow{"StopFrame", [] { return BuildCommandFrame(kCodeStop); }, Command({0, 4})},
        FrameRow{"PauseFrame", [] { return BuildCommandFrame(kCodePause); }, Command({0, 7})},
        FrameRow{"PrepareRasterCode11", [] { return BuildCommandFrame(kCodePrepareRaster); },
                 Command({0, 11})},
        // width = trunc(4020 / 40) = 100 mm; machine type 3 never sends the length.
        FrameRow{"DrawingHeaderType3Is18Bytes",
                 [] { return BuildJobHeaderFrame(kCodeAnnounce, 0x12345, Job(8000, 4020), false, 3, true); },
                 Command({0, 1, 0, 1, 0x23, 0x45, 0, 0, 0, 100})},
        // length = trunc(12345 / 40) = 308 mm.
        FrameRow{
            "KnifeHeaderWithLengthIs22Bytes",
            [] { return BuildJobHeaderFrame(kCodeKnifeFile, 1000000, Job(12345, 4000), true, 0, false); },
            Command({0, 3, 0, 0x0F, 0x42, 0x40, 0, 0, 0, 100, 0, 0, 1, 0x34})},
        FrameRow{"Type1AutoSendPaperAddsSegmentLength",
                 [] { return BuildJobHeaderFrame(kCodePenFile, 7, Job(40000, 80000, 1500), true, 1, true); },
                 Command({0, 9, 0, 0, 0, 7, 0, 0, 0x07, 0xD0, 0, 0, 0x03, 0xE8, 0, 0, 0x05, 0xDC})},
        FrameRow{"Type6AutoSendPaperAddsSegmentLength",
                 [] { return BuildJobHeaderFrame(kCodeKnifeFile, 7, Job(40000, 80000, 2), true, 6, true); },
                 Command({0, 3, 0, 0, 0, 7, 0, 0, 0x07, 0xD0, 0, 0, 0x03, 0xE8, 0, 0, 0, 2})},
        FrameRow{"Type5AutoSendPaperStays22Bytes",
                 [] { return BuildJobHeaderFrame(kCodeAnnounce, 7, Job(40000, 80000, 2), true, 5, true); },
                 Command({0, 1, 0, 0, 0, 7, 0, 0, 0x07, 0xD0, 0, 0, 0x03, 0xE8})},
        FrameRow{"Type1WithoutAutoSendPaperIs22Bytes",
                 [] { return BuildJobHeaderFrame(kCodeAnnounce, 7, Job(40000, 80000, 2), true, 1, false); },
                 Command({0, 1, 0, 0, 0, 7, 0, 0, 0x07, 0xD0, 0, 0, 0x03, 0xE8})},
        // 2000 units high: rows 397, 50 bytes per column.
        FrameRow{
            "RasterHeader2000UnitsHigh",
            [] { return BuildRasterHeaderFrame(RasterBytesPerColumn(2000, 1.0, 1), Job(40000, 2000), false); },
            Command({0, 1, 0, 0, 0, 50})},
        FrameRow{
            "RasterHeaderWithLength",
            [] { return BuildRasterHeaderFrame(RasterBytesPerColumn(2000, 1.0, 1), Job(40000, 2000), true); },
            Command({0, 1, 0, 0, 0, 50, 0, 0, 0x03, 0xE8})},
        FrameRow{"BufLongStart", [] { return BuildBufLongStart(); }, BytesOf("Buf_Long_Start")},
        FrameRow{"BufLongWhilePaused", [] { return BuildBufLong(); }, BytesOf("Buf_Long")},
        FrameRow{"SndLongOneMillion", [] { return BuildSndLong(1000000); },
                 [] {
                     Bytes b = BytesOf("Snd_Long");
                     // The count follows the tag as a 4-byte big-endian value: 1000000 is
                     // 0x000F4240.
                     b.insert(b.end(), {0, 0x0F, 0x42, 0x40});
                     return b;
                 }()},
        FrameRow{"ParaRead", [] { return BuildParaRead(); }, BytesOf("Msg_Read")}),
    [](const auto& info) { return std::string(info.param.name); });

// The status field is empty when the reply must be rejected for the given code.
struct ReplyRow {
    const char* name;
    Bytes reply;
    std::uint16_t code;
    std::optional<std::uint8_t> status;
};

class ReplyStatus : public ::testing::TestWithParam<ReplyRow> {};

// The code's low byte is read at offset 5 and the status at offset 7. A wrong code, a reply
// shorter than 8 bytes, or a tag other than "Msg_" yields no status. Trailing bytes, as in the
// 64-byte padded reply, are ignored.
TEST_P(ReplyStatus, IsReadFromOffsetsFiveAndSeven) {
    const auto& row = GetParam();
    EXPECT_EQ(CommandReplyStatus(row.reply, row.code), row.status);
    // Acceptance must agree exactly with the status equalling kStatusDone. An absent status never
    // counts as accepted.
    EXPECT_EQ(IsAccepted(row.reply, row.code), row.status == kStatusDone);
}

INSTANTIATE_TEST_SUITE_P(
    Replies, ReplyStatus,
    ::testing::Values(ReplyRow{"DoneForItsCode", BuildCommandReply(2, 9), 2, std::uint8_t{9}},
                      ReplyRow{"TooWide", BuildCommandReply(1, 3), 1, std::uint8_t{3}},
                      ReplyRow{"WrongCodeAtOffset5", BuildCommandReply(3, 9), 2, std::nullopt},
                      ReplyRow{"SevenBytesOnly", Bytes{'M', 's', 'g', '_', 0, 2, 0}, 2, std::nullopt},
                      ReplyRow{"OtherTag", Bytes{'M', 's', 'g', '-', 0, 2, 0, 9}, 2, std::nullopt},
                      ReplyRow{"LongerReplyStillRead",
                               [] {
                                   Bytes b = BuildCommandReply(11, 9);
                                   b.resize(64, 0xEE);
                                   return b;
                               }(),
                               11, std::uint8_t{9}}),
    [](const auto& info) { return std::string(info.param.name); });

// The first four bytes are ignored and bytes 4 to 7 form the value, with extra bytes ignored. A
// 7-byte reply gives no value.
TEST(FreeSpace, IsBigEndianAtBytes4To7AndNeedsEightBytes) {
    EXPECT_EQ(FreeSpace(BuildFreeSpaceReply(1000001)), 1000001u);
    const Bytes reply{'x', 'x', 'x', 'x', 0x12, 0x34, 0x56, 0x78, 0xFF};
    EXPECT_EQ(FreeSpace(reply), 0x12345678u);
    EXPECT_EQ(FreeSpace(Bytes{0, 0, 0, 0, 1, 2, 3}), std::nullopt);
}

// Each row pairs a plot height and a Y scale with the expected bytes per raster column.
struct BandRow {
    const char* name;
    std::int32_t queuedBottom;
    double scaleY;
    int lineWidth;
    std::uint32_t bytesPerColumn;
};

class RasterBand : public ::testing::TestWithParam<BandRow> {};

TEST_P(RasterBand, BytesPerColumn) {
    const auto& row = GetParam();
    EXPECT_EQ(RasterBytesPerColumn(row.queuedBottom, row.scaleY, row.lineWidth), row.bytesPerColumn);
}

// Rows pack into 16-bit words of two bytes each. 397 rows need 25 words (50 bytes), 199 rows need
// 13 (26 bytes), and an empty plot still has one row and so one word (2 bytes). Negative or NaN
// heights give 0. An infinite scale clamps to the largest even 32-bit value instead of
// overflowing.
INSTANTIATE_TEST_SUITE_P(Bands, RasterBand,
                         ::testing::Values(BandRow{"Plot2000UnitsHigh", 2000, 1.0, 1, 50},
                                           // 50 mm at scale 1: 397 rows -> 25 words.
                                           BandRow{"Plot50mmHigh", 50 * 40, 1.0, 1, 50},
                                           BandRow{"EmptyPlotOneRow", 0, 1.0, 1, 2},
                                           // 199 rows -> 13 words.
                                           BandRow{"ScaleShrinks", 2000, 0.5, 1, 26},
                                           BandRow{"NegativeRowsAreZero", -40000, 1.0, 1, 0},
                                           BandRow{"NotANumberIsZero", 2000, std::nan(""), 1, 0},
                                           // PlotterYError of 0 gives an infinite scale: no overflow.
                                           BandRow{"InfiniteScaleSaturates", 2000,
                                                   std::numeric_limits<double>::infinity(), 1,
                                                   std::numeric_limits<std::uint32_t>::max() - 1}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantorel
