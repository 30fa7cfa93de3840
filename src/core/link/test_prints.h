#pragma once
// The four calibration prints of the inkjet plotter dialog: paper feed, bidirectional
// shift, the errors between heads, and the coded 1 m square. Each is sent only while
// the link is up and only when its values pass the dialog's guard. User interface
// thread (the dialog disables its button while one runs).

#include <array>
#include <cstdint>

#include "link/exchange.h"
#include "link/frames.h"

namespace vantorel {

enum class TestPrintStatus {
    NotConnected,  ///< nothing sent
    Refused,       ///< a value out of its range (or too few heads): nothing sent
    Sent,          ///< sent; a missing reply is not reported
    OutOfWidth,    ///< reply byte 7 was 1: message 4092 was shown
};

/// Code 14 with the paper-feed error (mm, −20..20) as its 8 bytes in little-endian
/// order: 18 bytes; LAN reply up to 30 bytes.
TestPrintStatus PrintFeedTest(LinkSession& session, double feedError);
/// Code 17 with the print width and the bidirectional shift error (mm, −6..6), each
/// as 8 little-endian bytes: 26 bytes; LAN reply up to 30 bytes.
TestPrintStatus PrintBidirTest(LinkSession& session, double printWidth, double bidirError);

/// Values of the inter-head print, dots; index 0, 1, 2 = heads 1/2, 2/3, 3/4.
struct HeadTestValues {
    int headCount = 0;  ///< N of the dialog's block
    std::array<int, 3> overlap{};
    std::array<int, 3> shift{};
};
/// Code 15 with the six values as signed 16-bit numbers, high byte first: 22 bytes;
/// LAN reply up to 20 bytes. N = 2 checks the 1/2 pair (overlap 0..150, shift
/// −20..20), N = 3 also 2/3, N = 4 also 3/4; any other N sends nothing.
TestPrintStatus PrintHeadTest(LinkSession& session, const HeadTestValues& values);

/// The numbers of the square print: a square outline whose side is 1 m as the
/// machine will print it after the correction kx = 1000 / X, ky = 1000 / Y.
struct SquareTestGeometry {
    std::uint32_t widthDots = 0;   ///< xd = trunc(kx × 1000 / 25.4 × 300)
    std::uint32_t groups = 0;      ///< G = (xd + 15) div 16 column groups
    std::uint32_t rest = 0;        ///< r = xd mod 16
    std::uint32_t heightRows = 0;  ///< yd = trunc(ky × 1000 × 111.11113 / 14)
    std::uint32_t bandRows = 0;    ///< H = yd rounded up to a multiple of 8
    std::uint32_t bandBytes = 0;   ///< B = H / 8
};
SquareTestGeometry SquareTestGeometryFor(double kx, double ky);

/// The square as one coded swath in the transfer layout: within each column group
/// the rows from H-1 down to 0; blank rows yd..H-1; the first two and last two of the
/// yd rows inked across the whole group, each pair of rows as (4, 0xFF); in the rows
/// between, dots 0 and 1 and dots xd-2 and xd-1 inked, each such row as two single
/// pairs; blank stretches as pairs (255, 0) and one shorter pair.
Bytes BuildSquareTestSwath(const SquareTestGeometry& geometry);

enum class SquareTestStatus {
    NotConnected,
    Refused,       ///< X or Y outside 900..1100: nothing sent
    Sent,          ///< the swath was taken and the machine reported idle
    NotReady,      ///< the machine did not answer "Msg_OkS ": nothing more was sent
    MachineEnded,  ///< the machine stayed silent for the whole budget
    Cancelled,
};

/// `PrintSquareTest` for the measured lengths X and Y (mm) of the dialog: the start
/// message (code 1 with B) until accepted, "Buf_Long" until more than 2 × H × G bytes
/// are free, "Snd_Long" with the coded length, on "Msg_OkS " the coded swath (USB:
/// every byte, then one reply; LAN: one write, then replies until "Msg_OkPG"), and
/// finally the status query until the machine reports 9.
SquareTestStatus PrintSquareTest(LinkSession& session, double measuredX, double measuredY,
                                 const WaitControl& control = {});

}  // namespace vantorel
