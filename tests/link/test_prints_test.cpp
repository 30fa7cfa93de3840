// Guards the four test prints: their frames, their guards, the out-of-width reply,
// and the coded square of the 1 m square print.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "link/swath_code.h"
#include "link/test_prints.h"
#include "protocol_fixture.h"

namespace vantorel {
namespace {

using namespace test;

// A command frame is "Msg_Comm" followed by the given bytes. The prints use 0 and the code, then
// the values.
Bytes Command(std::initializer_list<std::uint8_t> tail) {
    Bytes out = BytesOf("Msg_Comm");
    out.insert(out.end(), tail);
    return out;
}

struct PrintFrameRow {
    const char* name;
    std::function<TestPrintStatus(LinkSession&)> print;
    Bytes frame;
    std::size_t lanReplySize;
};

class TestPrintFrame : public ProtocolTest, public ::testing::WithParamInterface<PrintFrameRow> {};

// The peer answers with code 14 and status 9. On LAN the one read must ask for the size the row
// gives: 30 bytes for the feed and bidirectional prints, 20 for the head print.
TEST_P(TestPrintFrame, IsExactAndReadsItsReplySize) {
    Connect(LinkKind::Lan, {Row(GetParam().frame, {Reply(14, 9)})});
    LinkSession session = Session(LinkKind::Lan);
    EXPECT_EQ(GetParam().print(session), TestPrintStatus::Sent);
    ExpectScriptDone();
    EXPECT_EQ(peer->readSizes(), std::vector<std::size_t>{GetParam().lanReplySize});
}

// An 8-byte USB reply with byte 7 set to 1 gives OutOfWidth and message 4092.
TEST_P(TestPrintFrame, ReplyByte7Of1ShowsOutOfWidth) {
    Bytes reply(8, 0);
    reply[7] = 1;
    Connect(LinkKind::Usb, {Row(GetParam().frame, {reply})});
    LinkSession session = Session(LinkKind::Usb);
    EXPECT_EQ(GetParam().print(session), TestPrintStatus::OutOfWidth);
    EXPECT_EQ(prompt.ids(), std::vector<int>{4092});
}

// A failed read still counts as Sent, and no message is shown.
TEST_P(TestPrintFrame, MissingReplyIsNotReported) {
    Connect(LinkKind::Usb, {Row(GetParam().frame, {std::nullopt})});
    LinkSession session = Session(LinkKind::Usb);
    EXPECT_EQ(GetParam().print(session), TestPrintStatus::Sent);
    EXPECT_TRUE(prompt.ids().empty());
}

// No Connect call is made, so the state is not connected and nothing is written.
TEST_P(TestPrintFrame, NothingIsSentWhileDisconnected) {
    LinkSession session = Session(LinkKind::Usb);
    EXPECT_EQ(GetParam().print(session), TestPrintStatus::NotConnected);
}

INSTANTIATE_TEST_SUITE_P(
    Prints, TestPrintFrame,
    ::testing::Values(
        // 1.5 = 0x3FF8000000000000, little-endian order.
        PrintFrameRow{"FeedTest", [](LinkSession& s) { return PrintFeedTest(s, 1.5); },
                      Command({0, 14, 0, 0, 0, 0, 0, 0, 0xF8, 0x3F}), 30},
        // 1600.0 = 0x4099000000000000, -0.5 = 0xBFE0000000000000.
        PrintFrameRow{"BidirTest", [](LinkSession& s) { return PrintBidirTest(s, 1600.0, -0.5); },
                      Command({0, 17, 0, 0, 0, 0, 0, 0, 0x99, 0x40, 0, 0, 0, 0, 0, 0, 0xE0, 0xBF}), 30},
        PrintFrameRow{"HeadTest",
                      [](LinkSession& s) {
                          // Overlaps and shifts go out as two-byte big-endian values in that
                          // order. Negatives are in two's complement, so -1 becomes FF FF and -20
                          // becomes FF EC. The head count does not appear in the frame bytes.
                          return PrintHeadTest(s, HeadTestValues{4, {10, 20, 150}, {-1, 2, -20}});
                      },
                      Command({0, 15, 0, 10, 0, 20, 0, 150, 0xFF, 0xFF, 0, 2, 0xFF, 0xEC}), 20}),
    [](const auto& info) { return std::string(info.param.name); });

struct GuardRow {
    const char* name;
    std::function<TestPrintStatus(LinkSession&)> print;
    TestPrintStatus expected;
};

class TestPrintGuard : public ProtocolTest, public ::testing::WithParamInterface<GuardRow> {};

// With an empty script every write lands after the script. A Sent print must write exactly one
// frame, and a refused one none.
TEST_P(TestPrintGuard, SendsOnlyValuesInRange) {
    Connect(LinkKind::Usb, {});
    LinkSession session = Session(LinkKind::Usb);
    EXPECT_EQ(GetParam().print(session), GetParam().expected);
    EXPECT_EQ(peer->written().size(), GetParam().expected == TestPrintStatus::Sent ? 1u : 0u);
}

// Overlaps and shifts are all zero, so only the head count decides. Counts of 0, 1 and 5 are
// refused.
HeadTestValues Heads(int n) {
    return HeadTestValues{n, {0, 0, 0}, {0, 0, 0}};
}

INSTANTIATE_TEST_SUITE_P(
    Guards, TestPrintGuard,
    ::testing::Values(GuardRow{"Feed20IsSent", [](LinkSession& s) { return PrintFeedTest(s, 20.0); },
                               TestPrintStatus::Sent},
                      GuardRow{"FeedAbove20", [](LinkSession& s) { return PrintFeedTest(s, 20.01); },
                               TestPrintStatus::Refused},
                      GuardRow{"FeedBelowMinus20", [](LinkSession& s) { return PrintFeedTest(s, -20.5); },
                               TestPrintStatus::Refused},
                      GuardRow{"FeedNotANumber",
                               [](LinkSession& s) { return PrintFeedTest(s, std::nan("")); },
                               TestPrintStatus::Refused},
                      GuardRow{"BidirMinus6IsSent", [](LinkSession& s) { return PrintBidirTest(s, 0, -6.0); },
                               TestPrintStatus::Sent},
                      GuardRow{"BidirAbove6", [](LinkSession& s) { return PrintBidirTest(s, 1600, 6.1); },
                               TestPrintStatus::Refused},
                      GuardRow{"HeadOneHead", [](LinkSession& s) { return PrintHeadTest(s, Heads(1)); },
                               TestPrintStatus::Refused},
                      GuardRow{"HeadNoHead", [](LinkSession& s) { return PrintHeadTest(s, Heads(0)); },
                               TestPrintStatus::Refused},
                      GuardRow{"HeadFiveHeads", [](LinkSession& s) { return PrintHeadTest(s, Heads(5)); },
                               TestPrintStatus::Refused},
                      GuardRow{"TwoHeadsOverlap151",
                               [](LinkSession& s) {
                                   // With two heads, an overlap of 151 in the first pair is
                                   // refused. The next row sends 150.
                                   return PrintHeadTest(s, HeadTestValues{2, {151, 0, 0}, {0, 0, 0}});
                               },
                               TestPrintStatus::Refused},
                      GuardRow{"TwoHeadsIgnoreThePair23",
                               [](LinkSession& s) {
                                   // With two heads the second and third pairs are not checked:
                                   // 999 and 99 pass. An overlap of 150 and a shift of -20 in the
                                   // first pair are accepted.
                                   return PrintHeadTest(s, HeadTestValues{2, {150, 999, 0}, {-20, 99, 0}});
                               },
                               TestPrintStatus::Sent},
                      GuardRow{"ThreeHeadsCheckShift23",
                               [](LinkSession& s) {
                                   // Three heads with a second shift of 21 are refused. The
                                   // accepted rows keep their shifts between -20 and 20.
                                   return PrintHeadTest(s, HeadTestValues{3, {0, 0, 999}, {0, 21, 0}});
                               },
                               TestPrintStatus::Refused},
                      GuardRow{"FourHeadsCheckOverlap34",
                               [](LinkSession& s) {
                                   // With four heads, an overlap of -1 in the third pair is
                                   // refused.
                                   return PrintHeadTest(s, HeadTestValues{4, {0, 0, -1}, {0, 0, 0}});
                               },
                               TestPrintStatus::Refused}),
    [](const auto& info) { return std::string(info.param.name); });

// --- The square ---

struct SquareNumbersRow {
    const char* name;
    double x;
    double y;
    SquareTestGeometry expected;
};

class SquareNumbers : public ::testing::TestWithParam<SquareNumbersRow> {};

// The measured lengths are turned into factors of 1000 / length. For Exact1000, 11811 dots make
// 739 groups of 16 with 3 dots left over, and 7936 rows already fill whole bands of 8, so
// bandBytes is 992. For Short950, 8354 rows round up to 8360, which is 1045 bytes.
TEST_P(SquareNumbers, FollowFromTheMeasuredLengths) {
    const auto& row = GetParam();
    const SquareTestGeometry g = SquareTestGeometryFor(1000 / row.x, 1000 / row.y);
    EXPECT_EQ(g.widthDots, row.expected.widthDots);
    EXPECT_EQ(g.groups, row.expected.groups);
    EXPECT_EQ(g.rest, row.expected.rest);
    EXPECT_EQ(g.heightRows, row.expected.heightRows);
    EXPECT_EQ(g.bandRows, row.expected.bandRows);
    EXPECT_EQ(g.bandBytes, row.expected.bandBytes);
}

INSTANTIATE_TEST_SUITE_P(
    Lengths, SquareNumbers,
    ::testing::Values(SquareNumbersRow{"Exact1000", 1000, 1000, {11811, 739, 3, 7936, 7936, 992}},
                      SquareNumbersRow{"Short950", 950, 950, {12432, 777, 0, 8354, 8360, 1045}},
                      SquareNumbersRow{"Long1100", 1100, 1100, {10737, 672, 1, 7215, 7216, 902}}),
    [](const auto& info) { return std::string(info.param.name); });

// It rebuilds the numbers from the dot counts. Groups round up to 16 dots, rest is the dot count
// of a last partial group (0 when it is full), and rows round up to a multiple of 8. For Long1100:
// 10737 dots give 672 groups with a rest of 1, and 7215 rows give 7216 band rows and 902 bytes.
SquareTestGeometry Geometry(std::uint32_t xd, std::uint32_t yd) {
    SquareTestGeometry g;
    g.widthDots = xd;
    g.groups = (xd + 15) / 16;
    g.rest = xd % 16;
    g.heightRows = yd;
    g.bandRows = (yd + 7) / 8 * 8;
    g.bandBytes = g.bandRows / 8;
    return g;
}

// The square drawn dot by dot: one raster row per band row, 2 bytes per group,
// leftmost dot in the most significant bit.
Bytes SquareRaster(const SquareTestGeometry& g) {
    // Rows from heightRows to bandRows stay blank. They come first in the transfer layout because
    // it sends the bottom row first.
    const std::size_t rowBytes = 2 * g.groups;
    Bytes raster(rowBytes * g.bandRows, 0);
    auto ink = [&](std::uint32_t row, std::uint32_t dot) {
        // Dot 17, for example, sets 0x80 >> 1, which is 0x40, in byte 2 of its row.
        raster[row * rowBytes + dot / 8] |= static_cast<std::uint8_t>(0x80 >> (dot % 8));
    };
    for (std::uint32_t r = 0; r < g.heightRows; ++r) {
        // The top and bottom two rows are inked across every dot of every group, including the
        // padding past widthDots. The middle rows get two dots at each edge.
        if (r < 2 || r >= g.heightRows - 2) {
            for (std::uint32_t d = 0; d < 16 * g.groups; ++d) {
                ink(r, d);
            }
        } else {
            for (std::uint32_t d : {0u, 1u, g.widthDots - 2, g.widthDots - 1}) {
                ink(r, d);
            }
        }
    }
    return raster;
}

struct SquareShapeRow {
    const char* name;
    std::uint32_t xd;
    std::uint32_t yd;
};

class SquareSwath : public ::testing::TestWithParam<SquareShapeRow> {};

// Decoding the coded square must give exactly the transfer layout of the square drawn dot by dot.
TEST_P(SquareSwath, DecodesToTheSquareRaster) {
    const SquareTestGeometry g = Geometry(GetParam().xd, GetParam().yd);
    const auto decoded = DecodeRuns(BuildSquareTestSwath(g));
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(*decoded, BuildTransferLayout(SquareRaster(g), 2 * g.groups, g.bandRows, g.groups));
}

// 37 dots leave a rest of 5, and 13 rows leave 3 blank rows in a band of 16. With 33 dots the
// right edge at dots 31 and 32 crosses into a third group.
INSTANTIATE_TEST_SUITE_P(Shapes, SquareSwath,
                         ::testing::Values(SquareShapeRow{"RestOf5WithBlankRows", 37, 13},
                                           SquareShapeRow{"RestOf1RightEdgeSpansTwoGroups", 33, 16},
                                           SquareShapeRow{"RestOf0", 32, 10},
                                           SquareShapeRow{"RestOf2", 50, 20},
                                           SquareShapeRow{"AtOneMetre", 11811, 7936}),
                         [](const auto& info) { return std::string(info.param.name); });

// The band has 8 rows, 6 of them used. Blank rows come first. Each full row adds two 0xFF bytes,
// so two full rows form one pair with a count of 4. The left edge raster byte 0xC0 is sent
// bit-reversed as 0x03. The right edge at dots 30 and 31 is 0x03 in raster byte 3, which is sent
// as 0xC0.
TEST(SquareSwathPairs, ComeAsTheSegmentsComeWithoutMergingAcrossThem) {
    // Two groups, rest 0, six rows in a band of eight.
    const Bytes expected{// group 0: 2 blank rows, 2 full, 2 edge rows (dots 0, 1), 2 full
                         4, 0, 4, 0xFF, 1, 0x03, 1, 0x00, 1, 0x03, 1, 0x00, 4, 0xFF,
                         // group 1: right edge at dots 30, 31
                         4, 0, 4, 0xFF, 1, 0x00, 1, 0xC0, 1, 0x00, 1, 0xC0, 4, 0xFF};
    EXPECT_EQ(BuildSquareTestSwath(Geometry(32, 6)), expected) << Hex(BuildSquareTestSwath(Geometry(32, 6)));
    // With no blank rows the full rows of two groups meet but stay separate pairs.
    const Bytes tight = BuildSquareTestSwath(Geometry(32, 8));
    // Group 0 ends with full rows and group 1 begins with them. They must stay as two pairs of 4
    // rather than merge into one pair of 8.
    const Bytes boundary{4, 0xFF, 4, 0xFF};
    EXPECT_NE(std::search(tight.begin(), tight.end(), boundary.begin(), boundary.end()), tight.end());
}

TEST(SquareSwathPairs, MiddleGroupsAreBlankStretches) {
    // Group 1 of three has no edge: 2 × (20 - 4) = 32 zero bytes in one pair.
    const Bytes coded = BuildSquareTestSwath(Geometry(48, 20));
    const Bytes middle{4, 0xFF, 32, 0, 4, 0xFF};
    EXPECT_NE(std::search(coded.begin(), coded.end(), middle.begin(), middle.end()), coded.end());
}

class SquarePrint : public ProtocolTest, public ::testing::WithParamInterface<LinkKind> {};

// The first frame carries 0x03E0, which is 992, the band bytes at 1 m. The free space is compared
// with the uncoded size of 2 × 7936 × 739 bytes: that size itself is not enough, and one byte more
// is. After the data comes the code 2 frame with its reply.
TEST_P(SquarePrint, AtOneMetreSendsTheCodedSquare) {
    const Bytes coded = BuildSquareTestSwath(SquareTestGeometryFor(1.0, 1.0));
    // The coded square must stay under two million bytes, far below its uncoded size.
    ASSERT_LT(coded.size(), 2000000u);
    const std::uint32_t uncoded = 2 * 7936 * 739;
    const bool usb = GetParam() == LinkKind::Usb;
    Connect(GetParam(),
            {Row(Command({0, 1, 0, 0, 0x03, 0xE0}), {Reply(1, 0)}),
             Row(Command({0, 1, 0, 0, 0x03, 0xE0}), {Reply(1, 9)}), Row(BuildBufLong(), {Space(uncoded)}),
             Row(BuildBufLong(), {Space(uncoded + 1)}),
             Row(BuildSndLong(static_cast<std::uint32_t>(coded.size())), {Tag("Msg_OkS ")}),
             // USB reads one reply whatever it is; LAN reads on to "Msg_OkPG".
             Row(coded, usb ? std::vector<std::optional<Bytes>>{Tag("Msg_Busy")}
                            : std::vector<std::optional<Bytes>>{Tag("Msg_Busy"), Tag("Msg_OkPG")}),
             Row(Command({0, 2}), {Reply(2, 9)})});
    LinkSession session = Session(GetParam());

    EXPECT_EQ(PrintSquareTest(session, 1000.0, 1000.0), SquareTestStatus::Sent);

    ExpectScriptDone();
}

// "Msg_No  " to the announcement ends the print with NotReady. No data and no code 2 frame follow.
TEST_P(SquarePrint, WithoutReadyNothingMoreIsSent) {
    Connect(GetParam(),
            {Row(Command({0, 1, 0, 0, 0x03, 0xE0}), {Reply(1, 9)}), Row(BuildBufLong(), {Space(1u << 30)}),
             Row(BuildSndLong(static_cast<std::uint32_t>(
                     BuildSquareTestSwath(SquareTestGeometryFor(1.0, 1.0)).size())),
                 {Tag("Msg_No  ")})});
    LinkSession session = Session(GetParam());

    EXPECT_EQ(PrintSquareTest(session, 1000.0, 1000.0), SquareTestStatus::NotReady);

    ExpectScriptDone();
}

// 899.9 and 1100.1 are each refused before anything is written, whichever length is out of range.
TEST_P(SquarePrint, LengthsOutsideTheRangeSendNothing) {
    Connect(GetParam(), {});
    LinkSession session = Session(GetParam());
    EXPECT_EQ(PrintSquareTest(session, 899.9, 1000.0), SquareTestStatus::Refused);
    EXPECT_EQ(PrintSquareTest(session, 1000.0, 1100.1), SquareTestStatus::Refused);
    EXPECT_TRUE(peer->written().empty());
}

INSTANTIATE_TEST_SUITE_P(BothLinks, SquarePrint, ::testing::Values(LinkKind::Usb, LinkKind::Lan),
                         [](const auto& info) { return info.param == LinkKind::Usb ? "Usb" : "Lan"; });

}  // namespace
}  // namespace vantorel
