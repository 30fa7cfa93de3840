#pragma once
// Reading frames the way the machine reads them: finding the next frame in the bytes
// received so far, and taking a command frame's arguments apart again (announcements,
// test prints, message 81). The inverse of frames.h, test_prints.h and the message 81
// builders of para_block.h. Plain functions without state, shared by the simulator,
// vantorel-cli and the tests.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "link/frames.h"
#include "link/para_block.h"

namespace vantorel {

/// What a frame from the system is.
enum class FrameKind {
    Command,       ///< "Msg_Comm" with a code and its arguments
    BufLongStart,  ///< "Buf_Long_Start": free space at the start of a transfer
    BufLong,       ///< "Buf_Long": free space while a raster job is paused
    SndLong,       ///< "Snd_Long" with a block length
    ParaRead,      ///< "Msg_Read": the parameter block
};

struct Frame {
    FrameKind kind = FrameKind::Command;
    std::uint16_t code = 0;         ///< command code (Command)
    bool knownCode = true;          ///< false: a code the machine does not know; only its 10 head bytes
    Bytes body;                     ///< the bytes after the code (Command)
    std::uint32_t blockLength = 0;  ///< announced block length in bytes (SndLong)
    std::size_t size = 0;           ///< bytes the frame takes on the link
};

enum class ScanStatus {
    Frame,     ///< a frame starts the bytes; `consumed` is its size
    NeedMore,  ///< the bytes are the beginning of a frame that has not fully arrived
    Garbage,   ///< the first `consumed` bytes cannot begin any frame
};

struct FrameScan {
    ScanStatus status = ScanStatus::NeedMore;
    std::size_t consumed = 0;  ///< 0 for NeedMore
    /// The frame found could still grow into a longer frame of the same tag or code
    /// ("Buf_Long" into "Buf_Long_Start", an announcement into one with more
    /// arguments, message 81 of 62 bytes into one of 65). Frames have no length
    /// field: a reader that can wait a moment for more bytes should do so before
    /// taking such a frame.
    bool mayGrow = false;
    Frame frame;
};

/// The frame, the incomplete frame or the garbage at the start of `buffered`. A
/// command frame takes the longest of its code's sizes that has arrived; a command
/// with a code the machine does not know takes its 10 head bytes only. Garbage runs
/// up to the next byte where a tag could begin. Never reads past `buffered`.
FrameScan ScanFrame(ByteView buffered);

/// The sizes a command frame of `code` may have, shortest first; empty for a code the
/// machine does not know. Code 1 covers both the raster announcement (14, 18 bytes)
/// and the file announcement (22, 26 bytes).
std::span<const std::size_t> CommandFrameSizes(std::uint16_t code);

/// The body of a command frame as 32-bit arguments, high byte first (whole words).
std::vector<std::uint32_t> CommandArgs(const Frame& frame);

/// A file announcement: codes 1, 3 and 9 with 2 to 4 arguments.
struct JobHeader {
    std::uint32_t fileLength = 0;  ///< bytes
    std::uint32_t widthMm = 0;
    std::optional<std::uint32_t> lengthMm;
    std::optional<std::uint32_t> segmentLengthMm;
    bool operator==(const JobHeader&) const = default;
};
/// Nothing unless `frame` announces a file. A code 1 frame with one or two
/// arguments is a raster announcement, not a file (the system announces drawing
/// files with their length, and only machine type 3, which sends no drawing files,
/// leaves it out).
std::optional<JobHeader> DecodeJobHeader(const Frame& frame);

/// A raster announcement (also the square test print's start): code 1 with the band
/// bytes per dot column and, optionally, the length in millimetres.
struct RasterHeader {
    std::uint32_t bytesPerColumn = 0;
    std::optional<std::uint32_t> lengthMm;
    bool operator==(const RasterHeader&) const = default;
};
std::optional<RasterHeader> DecodeRasterHeader(const Frame& frame);

/// Code 14: the paper-feed error, mm.
std::optional<double> DecodeFeedTest(const Frame& frame);
/// Code 17: the print width and the bidirectional shift error, mm.
struct BidirTestFrame {
    double printWidth = 0;
    double bidirError = 0;
};
std::optional<BidirTestFrame> DecodeBidirTest(const Frame& frame);
/// Code 15: overlap and shift errors between heads 1/2, 2/3, 3/4, dots (signed).
struct HeadTestFrame {
    std::array<int, 3> overlap{};
    std::array<int, 3> shift{};
};
std::optional<HeadTestFrame> DecodeHeadTest(const Frame& frame);

/// Message 81 for an inkjet block (62 bytes) written over `base`: the fields it
/// carries replace those of `base` (overlaps keep their low byte, shifts are sign
/// extended), every other byte stays. Nothing for another size or code.
std::optional<InkjetParaBlock> ApplyParaMessageInkjet(const Frame& frame, const InkjetParaBlock& base);
/// Message 81 for a cutter block (65 bytes) written over `base`: byte 17 becomes the
/// line width, bytes 59 and 61 the pass-through bytes 5 and 6, byte 63 the work mode
/// byte. Nothing for another size or code.
std::optional<CutterParaBlock> ApplyParaMessageCutter(const Frame& frame, const CutterParaBlock& base);

}  // namespace vantorel
