#pragma once
// The bytes that travel on the link: command frames, announcements, the long-buffer
// frames and the tests the system applies to the machine's replies. Plain functions
// without state, shared by the protocol, the simulator and the tests.

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace vantorel {

using Bytes = std::vector<std::uint8_t>;
using ByteView = std::span<const std::uint8_t>;

// Tags, written without a terminating zero.
inline constexpr std::string_view kTagCommand = "Msg_Comm";
inline constexpr std::string_view kTagBufLongStart = "Buf_Long_Start";
inline constexpr std::string_view kTagBufLong = "Buf_Long";
inline constexpr std::string_view kTagSndLong = "Snd_Long";
inline constexpr std::string_view kTagParaRead = "Msg_Read";
// Reply tags.
inline constexpr std::string_view kReplyMsg = "Msg_";
inline constexpr std::string_view kReplyEnd = "End_";        ///< the machine ended the raster job
inline constexpr std::string_view kReplyReady = "Msg_OkS ";  ///< ready for the announced block
inline constexpr std::string_view kReplySwathTaken = "Msg_OkPG";
inline constexpr std::string_view kReplyOver = "Msg_End ";  ///< the transfer or the job is over

/// Command codes of the command frame.
enum CommandCode : std::uint16_t {
    kCodeAnnounce = 1,  ///< drawing file, raster job, or the square test print
    kCodeStatus = 2,    ///< status query
    kCodeKnifeFile = 3,
    kCodeStop = 4,
    kCodePause = 7,
    kCodePenFile = 9,         ///< pen file sent instead of an inkjet print
    kCodePrepareRaster = 11,  ///< machine type 6 before a raster job
    kCodeFeedTest = 14,
    kCodeHeadTest = 15,
    kCodeBidirTest = 17,
    kCodeSetPara = 81,
};

/// Status byte (offset 7) of a command reply.
inline constexpr std::uint8_t kStatusDone = 9;     ///< accepted / finished
inline constexpr std::uint8_t kStatusTooWide = 3;  ///< the graphic is wider than the machine takes

/// Reply sizes the system reads.
inline constexpr std::size_t kUsbReplySize = 64;
inline constexpr std::size_t kLanReplySize = 100;

void AppendTag(Bytes& out, std::string_view tag);
void AppendBE16(Bytes& out, std::uint16_t value);
void AppendBE32(Bytes& out, std::uint32_t value);
std::uint32_t ReadBE32(ByteView bytes, std::size_t offset);

/// "Msg_Comm", the code (high byte first) and each argument as 32 bits, high byte
/// first: 10 + 4 × n bytes.
Bytes BuildCommandFrame(std::uint16_t code, std::initializer_list<std::uint32_t> args = {});
Bytes BuildCommandFrame(std::uint16_t code, std::span<const std::uint32_t> args);
Bytes BuildBufLongStart();                 ///< 14 bytes
Bytes BuildBufLong();                      ///< 8 bytes, while a raster job is paused
Bytes BuildSndLong(std::uint32_t length);  ///< 12 bytes
Bytes BuildParaRead();                     ///< "Msg_Read", 8 bytes

/// True when `reply` starts with `tag` (and is at least that long).
bool StartsWith(ByteView reply, std::string_view tag);
/// The status byte of a reply "Msg_" that answers `code` (offset 5); nothing for a
/// reply that is shorter than 8 bytes, has another tag or answers another code.
std::optional<std::uint8_t> CommandReplyStatus(ByteView reply, std::uint16_t code);
/// True for a reply "Msg_" with `code` at offset 5 and `status` at offset 7.
bool IsAccepted(ByteView reply, std::uint16_t code, std::uint8_t status = kStatusDone);
/// Free buffer space of a reply to "Buf_Long_Start"/"Buf_Long": bytes 4..7, high
/// byte first. Nothing when the reply is shorter than 8 bytes.
std::optional<std::uint32_t> FreeSpace(ByteView reply);

/// What a drawing or knife file is, as the job runner sends it.
enum class FileKind { Drawing = 0, Knife = 1, PenForInkjet = 2 };
/// Announcement code of a file kind: 1, 3 or 9.
std::uint16_t FileKindCode(FileKind kind);

/// The parts of a job record that its announcements carry, in plot units (40 per
/// millimetre) unless stated.
struct JobGeometry {
    std::int32_t boundRight = 0;       ///< right edge of the job's bounding rectangle
    std::int32_t boundBottom = 0;      ///< bottom edge of the job's bounding rectangle
    std::int32_t queuedBottom = 0;     ///< bottom edge of the rectangle recorded when queued
    std::int32_t segmentLengthMm = 0;  ///< segment length of a segmented job, mm; 0 otherwise
};

/// The file announcement: code, file length, width (bottom ÷ 40) — 18 bytes; with
/// `withLength` also the length (right ÷ 40) — 22 bytes; and when moreover
/// `autoSendPaper` is set on machine type 1 or 6, the segment length — 26 bytes.
Bytes BuildJobHeaderFrame(std::uint16_t code, std::uint32_t fileLength, const JobGeometry& job,
                          bool withLength, int machineType, bool autoSendPaper);

/// Band bytes per dot column of a raster job: rows = trunc(queuedBottom ×
/// 0.198412732 × scaleY + lineWidth), rounded up to whole 16-bit words, in bytes.
/// Rows that are not a finite non-negative number count as 0; the result saturates.
std::uint32_t RasterBytesPerColumn(std::int32_t queuedBottom, double scaleY, int lineWidth);
/// The raster announcement: code 1, bytes per column (14 bytes), plus the length
/// (right ÷ 40) when `withLength` (18 bytes).
Bytes BuildRasterHeaderFrame(std::uint32_t bytesPerColumn, const JobGeometry& job, bool withLength);

/// Replies as the machine sends them (for the simulator and tests): "Msg_", 0,
/// code (low byte), 0, status.
Bytes BuildCommandReply(std::uint16_t code, std::uint8_t status);
/// A free-space reply: "Buf_" and the free space, high byte first.
Bytes BuildFreeSpaceReply(std::uint32_t freeBytes);

}  // namespace vantorel
