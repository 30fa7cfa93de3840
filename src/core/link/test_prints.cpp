/*
 * Builds and sends the calibration prints. The feed, bidirectional and head prints are each one
 * command frame with its values appended, sent in one exchange whose reply is checked only at byte
 * 7. The square print derives its dot and row counts from the correction factors and run-codes a
 * square outline in the transfer layout. It then follows the machine's sequence: announce, wait
 * for free space, Snd_Long, the swath itself, and a status query until idle. Every print first
 * requires the connected flag and values inside their ranges.
 */
#include "link/test_prints.h"

#include <bit>
#include <cmath>

#include "link/swath_code.h"

namespace vantorel {

namespace {

constexpr int kMessageTooWide = 4092;
constexpr std::size_t kLanFeedReplySize = 30;
constexpr std::size_t kLanBidirReplySize = 30;
constexpr std::size_t kLanHeadReplySize = 20;

bool inRange(double v, double lo, double hi) {
    // Both bounds are inclusive, so a feed error of exactly 20 or −20 passes.
    return v >= lo && v <= hi;  // false for NaN
}

void appendLEDouble(Bytes& out, double value) {
    // Bytes are taken from the 64-bit pattern lowest first, so the output is little-endian
    // whatever the host byte order.
    const auto u = std::bit_cast<std::uint64_t>(value);
    for (int i = 0; i < 8; ++i) {
        out.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
    }
}

// Command frame header without arguments: "Msg_Comm", 0, code.
Bytes testPrintFrame(std::uint16_t code) {
    return BuildCommandFrame(code);
}

// One exchange; the only reply reported is the out-of-width one (byte 7 = 1).
TestPrintStatus sendTestPrint(LinkSession& session, const Bytes& frame, std::size_t lanReplySize) {
    const auto reply = ExchangeCommand(session, frame, lanReplySize);
    // The size check guards the index. A missing, short or differently valued reply still counts
    // as Sent.
    if (reply && reply->size() >= 8 && (*reply)[7] == 1) {
        session.prompt.Message(kMessageTooWide);
        return TestPrintStatus::OutOfWidth;
    }
    return TestPrintStatus::Sent;
}

bool connected(const LinkSession& session) {
    return session.state.g_bConnected.load(std::memory_order_acquire);
}

SquareTestStatus toSquareStatus(StepEnd end) {
    return end == StepEnd::Cancelled ? SquareTestStatus::Cancelled : SquareTestStatus::MachineEnded;
}

// Wire bytes (bit-reversed) of the two edge columns' dots inside column group g.
std::array<std::uint8_t, 2> edgeBytes(const SquareTestGeometry& geo, std::uint32_t g) {
    std::array<std::uint8_t, 2> bytes{};
    // With widthDots 11811, dots 0 and 1 fall in group 0 and give byte 0 = 0x03. Dots 11809 and
    // 11810 fall in group 738 at k = 1 and 2, giving byte 0 = 0x06.
    const std::uint32_t dots[4] = {0, 1, geo.widthDots - 2, geo.widthDots - 1};
    for (std::uint32_t d : dots) {
        if (d / 16 == g) {
            const std::uint32_t k = d % 16;
            // Bit k % 8 of byte k / 8 puts the leftmost dot of a byte in its lowest bit, matching
            // the bit-reversed wire order.
            bytes[k / 8] = static_cast<std::uint8_t>(bytes[k / 8] | (1u << (k % 8)));
        }
    }
    return bytes;
}

}  // namespace

TestPrintStatus PrintFeedTest(LinkSession& session, double feedError) {
    if (!connected(session)) {
        return TestPrintStatus::NotConnected;
    }
    if (!inRange(feedError, -20, 20)) {
        return TestPrintStatus::Refused;
    }
    Bytes frame = testPrintFrame(kCodeFeedTest);
    appendLEDouble(frame, feedError);
    return sendTestPrint(session, frame, kLanFeedReplySize);
}

TestPrintStatus PrintBidirTest(LinkSession& session, double printWidth, double bidirError) {
    if (!connected(session)) {
        return TestPrintStatus::NotConnected;
    }
    if (!inRange(bidirError, -6, 6)) {
        return TestPrintStatus::Refused;
    }
    Bytes frame = testPrintFrame(kCodeBidirTest);
    appendLEDouble(frame, printWidth);
    appendLEDouble(frame, bidirError);
    return sendTestPrint(session, frame, kLanBidirReplySize);
}

TestPrintStatus PrintHeadTest(LinkSession& session, const HeadTestValues& values) {
    if (!connected(session)) {
        return TestPrintStatus::NotConnected;
    }
    if (values.headCount < 2 || values.headCount > 4) {
        return TestPrintStatus::Refused;
    }
    // Only the first headCount − 1 pairs are checked, but all three overlap and all three shift
    // values are sent.
    for (int pair = 0; pair < values.headCount - 1; ++pair) {
        if (!inRange(values.overlap[pair], 0, 150) || !inRange(values.shift[pair], -20, 20)) {
            return TestPrintStatus::Refused;
        }
    }
    Bytes frame = testPrintFrame(kCodeHeadTest);
    for (int v : values.overlap) {
        // A negative value keeps its two's complement bits through the cast, so −5 goes out as
        // 0xFFFB.
        AppendBE16(frame, static_cast<std::uint16_t>(v));
    }
    for (int v : values.shift) {
        AppendBE16(frame, static_cast<std::uint16_t>(v));
    }
    return sendTestPrint(session, frame, kLanHeadReplySize);
}

SquareTestGeometry SquareTestGeometryFor(double kx, double ky) {
    SquareTestGeometry g;
    // For kx = 1: widthDots is 11811, groups is 739 and rest is 3. For ky = 1: heightRows is 7936,
    // which is already a multiple of 8, so bandRows is 7936 and bandBytes is 992.
    g.widthDots = static_cast<std::uint32_t>(std::trunc(kx * 1000 / 25.4 * 300));
    g.groups = (g.widthDots + 15) / 16;
    g.rest = g.widthDots % 16;
    g.heightRows = static_cast<std::uint32_t>(std::trunc(ky * 1000 * 111.11113 / 14));
    g.bandRows = (g.heightRows + 7) / 8 * 8;
    g.bandBytes = g.bandRows / 8;
    return g;
}

Bytes BuildSquareTestSwath(const SquareTestGeometry& geo) {
    Bytes out;
    const std::uint32_t yd = geo.heightRows;
    for (std::uint32_t g = 0; g < geo.groups; ++g) {
        const auto edge = edgeBytes(geo, g);
        // Rows from the bottom of the band upwards: blank rows below the square, its
        // last two rows, the rows between, its first two rows.
        AppendRun(out, 2 * std::size_t{geo.bandRows - yd}, 0);
        AppendRun(out, 4, 0xFF);
        // A group holding no edge dot gets one blank run for all its middle rows instead of two
        // single runs per row.
        if (edge[0] == 0 && edge[1] == 0) {
            AppendRun(out, 2 * std::size_t{yd - 4}, 0);
        } else {
            for (std::uint32_t r = 0; r < yd - 4; ++r) {
                AppendRun(out, 1, edge[0]);
                AppendRun(out, 1, edge[1]);
            }
        }
        AppendRun(out, 4, 0xFF);
    }
    return out;
}

SquareTestStatus PrintSquareTest(LinkSession& session, double measuredX, double measuredY,
                                 const WaitControl& control) {
    if (!connected(session)) {
        return SquareTestStatus::NotConnected;
    }
    if (!inRange(measuredX, 900, 1100) || !inRange(measuredY, 900, 1100)) {
        return SquareTestStatus::Refused;
    }
    // A measured 1000 mm gives a correction of exactly 1. The range check keeps kx and ky between
    // 1000/1100 and 1000/900.
    const SquareTestGeometry geo = SquareTestGeometryFor(1000 / measuredX, 1000 / measuredY);
    const Bytes coded = BuildSquareTestSwath(geo);

    StepWaiter waiter(session, control);
    if (const StepEnd end =
            RepeatUntilAccepted(session, waiter, BuildCommandFrame(kCodeAnnounce, {geo.bandBytes}),
                                kCodeAnnounce, session.timing.pollPause);
        end != StepEnd::None) {
        return toSquareStatus(end);
    }
    // Room is awaited for the uncoded size 2 × H × G, while Snd_Long announces the coded length.
    const std::uint64_t uncoded = 2ull * geo.bandRows * geo.groups;
    if (const StepEnd end = WaitForFreeSpace(session, waiter, BuildBufLong(), uncoded);
        end != StepEnd::None) {
        return toSquareStatus(end);
    }
    const auto announced = ExchangeCommand(session, BuildSndLong(static_cast<std::uint32_t>(coded.size())));
    // Any reply other than the ready one ends here, before any swath byte is written.
    if (!announced || !StartsWith(*announced, kReplyReady)) {
        return SquareTestStatus::NotReady;
    }
    // Only the ready reply is counted as hearing the machine at this step.
    waiter.heardMachine();
    if (session.kind == LinkKind::Usb) {
        if (const StepEnd end = WriteBlockInParts(session, waiter, coded); end != StepEnd::None) {
            return toSquareStatus(end);
        }
        // The single USB reply is read but not examined.
        LinkTurn(session.state).read(kUsbReplySize);
    } else {
        LinkTurn(session.state).writeBlock(coded);
        std::size_t matched = 0;
        if (const StepEnd end = ReadRepliesUntil(session, waiter, {kReplySwathTaken}, matched);
            end != StepEnd::None) {
            return toSquareStatus(end);
        }
    }
    // Reuses the same waiter, so silence before this point still counts against the budget.
    if (const StepEnd end = RepeatUntilAccepted(session, waiter, BuildCommandFrame(kCodeStatus), kCodeStatus,
                                                session.timing.pollPause);
        end != StepEnd::None) {
        return toSquareStatus(end);
    }
    return SquareTestStatus::Sent;
}

}  // namespace vantorel
