/*
 * Builds the frames the program sends to the machine and reads the fields of its replies. Every
 * frame starts with an ASCII tag, and numeric fields follow big-endian through the Append helpers.
 * A command frame is the command tag, a 16-bit code and 32-bit arguments. Reply readers check the
 * length and tag before indexing, and the Build…Reply functions produce replies in the layout
 * those readers expect.
 */
#include "link/frames.h"

#include <cmath>
#include <limits>

namespace vantorel {

void AppendTag(Bytes& out, std::string_view tag) {
    out.insert(out.end(), tag.begin(), tag.end());
}

void AppendBE16(Bytes& out, std::uint16_t value) {
    out.push_back(static_cast<std::uint8_t>(value >> 8));
    out.push_back(static_cast<std::uint8_t>(value));
}

void AppendBE32(Bytes& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value >> 24));
    out.push_back(static_cast<std::uint8_t>(value >> 16));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
    out.push_back(static_cast<std::uint8_t>(value));
}

// There is no bounds check: the caller ensures offset + 4 ≤ size.
std::uint32_t ReadBE32(ByteView bytes, std::size_t offset) {
    return (std::uint32_t{bytes[offset]} << 24) | (std::uint32_t{bytes[offset + 1]} << 16) |
           (std::uint32_t{bytes[offset + 2]} << 8) | std::uint32_t{bytes[offset + 3]};
}

Bytes BuildCommandFrame(std::uint16_t code, std::span<const std::uint32_t> args) {
    Bytes out;
    // The head is the 8-byte tag plus the 2-byte code.
    out.reserve(10 + 4 * args.size());
    AppendTag(out, kTagCommand);
    AppendBE16(out, code);
    for (std::uint32_t a : args) {
        AppendBE32(out, a);
    }
    return out;
}

Bytes BuildCommandFrame(std::uint16_t code, std::initializer_list<std::uint32_t> args) {
    return BuildCommandFrame(code, std::span<const std::uint32_t>(args.begin(), args.size()));
}

Bytes BuildBufLongStart() {
    Bytes out;
    AppendTag(out, kTagBufLongStart);
    return out;
}

Bytes BuildBufLong() {
    Bytes out;
    AppendTag(out, kTagBufLong);
    return out;
}

Bytes BuildSndLong(std::uint32_t length) {
    Bytes out;
    AppendTag(out, kTagSndLong);
    AppendBE32(out, length);
    return out;
}

Bytes BuildParaRead() {
    Bytes out;
    AppendTag(out, kTagParaRead);
    return out;
}

bool StartsWith(ByteView reply, std::string_view tag) {
    // Unlike the scanner's agreesWith, a reply shorter than the tag never matches.
    if (reply.size() < tag.size()) {
        return false;
    }
    for (std::size_t i = 0; i < tag.size(); ++i) {
        if (reply[i] != static_cast<std::uint8_t>(tag[i])) {
            return false;
        }
    }
    return true;
}

std::optional<std::uint8_t> CommandReplyStatus(ByteView reply, std::uint16_t code) {
    // Only the low byte of the code is compared, at byte 5, and the status is byte 7. This is the
    // layout BuildCommandReply writes: tag, 0, code, 0, status.
    if (reply.size() < 8 || !StartsWith(reply, kReplyMsg) || reply[5] != static_cast<std::uint8_t>(code)) {
        return std::nullopt;
    }
    return reply[7];
}

bool IsAccepted(ByteView reply, std::uint16_t code, std::uint8_t status) {
    const auto s = CommandReplyStatus(reply, code);
    return s && *s == status;
}

std::optional<std::uint32_t> FreeSpace(ByteView reply) {
    // Bytes 4 to 7, big-endian, as BuildFreeSpaceReply writes them after "Buf_"; the first four
    // bytes are not checked.
    if (reply.size() < 8) {
        return std::nullopt;
    }
    return ReadBE32(reply, 4);
}

std::uint16_t FileKindCode(FileKind kind) {
    switch (kind) {
        case FileKind::Drawing:
            return kCodeAnnounce;
        case FileKind::Knife:
            return kCodeKnifeFile;
        case FileKind::PenForInkjet:
            return kCodePenFile;
    }
    // Reached only for a value outside the enum.
    return kCodeAnnounce;
}

namespace {

// Millimetres of a plot-unit edge, truncated, as the unsigned 32-bit argument.
std::uint32_t edgeMillimetres(std::int32_t plotUnits) {
    // Integer division truncates toward zero: 1999 plot units give 49.
    return static_cast<std::uint32_t>(plotUnits / 40);
}

}  // namespace

Bytes BuildJobHeaderFrame(std::uint16_t code, std::uint32_t fileLength, const JobGeometry& job,
                          bool withLength, int machineType, bool autoSendPaper) {
    // The arguments are the file length, the bottom edge as width, the right edge as length, and
    // the segment length. count takes a prefix of them.
    std::uint32_t args[4] = {fileLength, edgeMillimetres(job.boundBottom), edgeMillimetres(job.boundRight),
                             static_cast<std::uint32_t>(job.segmentLengthMm)};
    // Two arguments without withLength and three with it; a fourth only when paper is sent
    // automatically on machine type 1 or 6.
    std::size_t count = 2;
    if (withLength) {
        count = 3;
        if (autoSendPaper && (machineType == 1 || machineType == 6)) {
            count = 4;
        }
    }
    return BuildCommandFrame(code, std::span<const std::uint32_t>(args, count));
}

std::uint32_t RasterBytesPerColumn(std::int32_t queuedBottom, double scaleY, int lineWidth) {
    // Bottom 1000, scale 1 and line width 2 give 198.41 + 2, truncated to 200 rows. (200 + 15) /
    // 16 makes 13 words, so 26 bytes.
    const double rows = std::trunc(static_cast<double>(queuedBottom) * 0.198412732 * scaleY + lineWidth);
    // Comparisons with NaN are false, so NaN also takes this branch.
    if (!(rows >= 0.0)) {  // negative or not a number
        return 0;
    }
    constexpr double kMaxRows = static_cast<double>(std::numeric_limits<std::uint32_t>::max());
    if (rows >= kMaxRows) {
        return std::numeric_limits<std::uint32_t>::max() - 1;  // even, like every real result
    }
    const std::uint64_t words = (static_cast<std::uint64_t>(rows) + 15) / 16;
    const std::uint64_t bytes = words * 2;
    // Saturates at the same even value as the branch above.
    return bytes > std::numeric_limits<std::uint32_t>::max() ? std::numeric_limits<std::uint32_t>::max() - 1
                                                             : static_cast<std::uint32_t>(bytes);
}

Bytes BuildRasterHeaderFrame(std::uint32_t bytesPerColumn, const JobGeometry& job, bool withLength) {
    if (withLength) {
        // The length argument comes from the right edge, as in the file header.
        return BuildCommandFrame(kCodeAnnounce, {bytesPerColumn, edgeMillimetres(job.boundRight)});
    }
    return BuildCommandFrame(kCodeAnnounce, {bytesPerColumn});
}

// Eight bytes: the kReplyMsg tag, 0, the code's low byte, 0, the status.
Bytes BuildCommandReply(std::uint16_t code, std::uint8_t status) {
    Bytes out;
    AppendTag(out, kReplyMsg);
    out.push_back(0);
    out.push_back(static_cast<std::uint8_t>(code));
    out.push_back(0);
    out.push_back(status);
    return out;
}

// Eight bytes in the layout FreeSpace reads: a 4-byte tag, then the count big-endian.
Bytes BuildFreeSpaceReply(std::uint32_t freeBytes) {
    Bytes out;
    AppendTag(out, "Buf_");
    AppendBE32(out, freeBytes);
    return out;
}

}  // namespace vantorel
