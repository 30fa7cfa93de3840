/*
 * Splits received bytes into frames and decodes command arguments. ScanFrame tries the known tags
 * in table order and hands command frames to scanCommand, which takes the longest size listed for
 * the code that has arrived. When no tag matches, it reports either NeedMore or a run of garbage
 * up to the next offset where a tag could begin. The decoders take a scanned Frame and check its
 * kind, code and exact size before reading fields. Their integers are big-endian; the test prints'
 * doubles are little-endian.
 */
#include "link/frame_decode.h"

#include <algorithm>
#include <bit>
#include <string_view>

namespace vantorel {

namespace {

constexpr std::size_t kCommandHead = 10;  // "Msg_Comm" and the 16-bit code
constexpr std::size_t kInkjetParaMessage = 62;
constexpr std::size_t kCutterParaMessage = 65;

// Each list is ascending: scanCommand relies on that order to keep the last size that fits, and
// uses back() as the longest.
constexpr std::size_t kSizesAnnounce[] = {14, 18, 22, 26};
constexpr std::size_t kSizesFile[] = {18, 22, 26};
constexpr std::size_t kSizesBare[] = {10};
constexpr std::size_t kSizesFeed[] = {18};
constexpr std::size_t kSizesHead[] = {22};
constexpr std::size_t kSizesBidir[] = {26};
constexpr std::size_t kSizesPara[] = {kInkjetParaMessage, kCutterParaMessage};

struct TagInfo {
    std::string_view tag;
    FrameKind kind;
};
// "Buf_Long_Start" before "Buf_Long", so that the longer tag wins.
constexpr TagInfo kTags[] = {
    {kTagCommand, FrameKind::Command},           {kTagParaRead, FrameKind::ParaRead},
    {kTagBufLongStart, FrameKind::BufLongStart}, {kTagBufLong, FrameKind::BufLong},
    {kTagSndLong, FrameKind::SndLong},
};

// True when `bytes` and `tag` agree on their common length (either may be shorter).
bool agreesWith(ByteView bytes, std::string_view tag) {
    // Comparing only the common length lets a partial buffer such as "Msg" agree with "Msg_Comm",
    // which is how NeedMore is told from garbage.
    const std::size_t n = std::min(bytes.size(), tag.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (bytes[i] != static_cast<std::uint8_t>(tag[i])) {
            return false;
        }
    }
    return true;
}

// True when a tag could begin at the start of `bytes`.
bool couldBeginTag(ByteView bytes) {
    return std::any_of(std::begin(kTags), std::end(kTags),
                       [&](const TagInfo& t) { return agreesWith(bytes, t.tag); });
}

FrameScan frameFound(Frame frame, bool mayGrow) {
    FrameScan scan;
    scan.status = ScanStatus::Frame;
    // consumed equals the frame's size, so the caller drops exactly the frame's bytes.
    scan.consumed = frame.size;
    scan.mayGrow = mayGrow;
    scan.frame = std::move(frame);
    return scan;
}

FrameScan scanCommand(ByteView buffered) {
    // Below 10 bytes the code has not arrived, so the result is NeedMore.
    if (buffered.size() < kCommandHead) {
        return {};
    }
    Frame frame;
    frame.kind = FrameKind::Command;
    frame.code = static_cast<std::uint16_t>((buffered[8] << 8) | buffered[9]);
    const auto sizes = CommandFrameSizes(frame.code);
    // An unknown code consumes only its 10 head bytes, and scanning resumes right after them.
    if (sizes.empty()) {
        frame.knownCode = false;
        frame.size = kCommandHead;
        return frameFound(std::move(frame), false);
    }
    // The longest size that has arrived.
    std::size_t size = 0;
    // With sizes 14, 18, 22, 26 and 20 bytes buffered, size becomes 18 and mayGrow is true because
    // 18 < 26. With 12 bytes none fits and NeedMore results.
    for (std::size_t s : sizes) {
        if (s <= buffered.size()) {
            size = s;
        }
    }
    if (size == 0) {
        return {};
    }
    frame.size = size;
    frame.body.assign(buffered.begin() + kCommandHead, buffered.begin() + static_cast<std::ptrdiff_t>(size));
    const bool mayGrow = size < sizes.back();
    return frameFound(std::move(frame), mayGrow);
}

// The eight bytes are assembled low byte first, then their bits are reinterpreted as a double by
// bit_cast.
double leDoubleAt(ByteView bytes, std::size_t offset) {
    std::uint64_t u = 0;
    for (std::size_t i = 0; i < 8; ++i) {
        u |= std::uint64_t{bytes[offset + i]} << (8 * i);
    }
    return std::bit_cast<double>(u);
}

std::uint16_t be16At(ByteView bytes, std::size_t offset) {
    return static_cast<std::uint16_t>((bytes[offset] << 8) | bytes[offset + 1]);
}

// A frame of `code` whose full size is `size`: its bytes after the tag, or nothing.
std::optional<ByteView> commandBytes(const Frame& frame, std::uint16_t code, std::size_t size) {
    // An exact total size is required, so a feed-test frame (code 14) must be 18 bytes: a 10-byte
    // head and one 8-byte double.
    if (frame.kind != FrameKind::Command || frame.code != code || frame.body.size() + kCommandHead != size) {
        return std::nullopt;
    }
    return ByteView(frame.body);
}

}  // namespace

std::span<const std::size_t> CommandFrameSizes(std::uint16_t code) {
    switch (code) {
        case kCodeAnnounce:
            return kSizesAnnounce;
        case kCodeKnifeFile:
        case kCodePenFile:
            return kSizesFile;
        case kCodeStatus:
        case kCodeStop:
        case kCodePause:
        case kCodePrepareRaster:
            return kSizesBare;
        case kCodeFeedTest:
            return kSizesFeed;
        case kCodeHeadTest:
            return kSizesHead;
        case kCodeBidirTest:
            return kSizesBidir;
        case kCodeSetPara:
            return kSizesPara;
        default:
            return {};
    }
}

FrameScan ScanFrame(ByteView buffered) {
    if (buffered.empty()) {
        return {};
    }
    for (const TagInfo& t : kTags) {
        if (!StartsWith(buffered, t.tag)) {
            continue;
        }
        Frame frame;
        frame.kind = t.kind;
        switch (t.kind) {
            case FrameKind::Command:
                return scanCommand(buffered);
            case FrameKind::SndLong:
                // "Snd_Long" needs its four length bytes before it can be taken; until then it is
                // NeedMore.
                if (buffered.size() < t.tag.size() + 4) {
                    return {};
                }
                frame.blockLength = ReadBE32(buffered, t.tag.size());
                frame.size = t.tag.size() + 4;
                return frameFound(std::move(frame), false);
            case FrameKind::BufLong: {
                // "Buf_Long" is the beginning of "Buf_Long_Start" too.
                const bool mayGrow = agreesWith(buffered, kTagBufLongStart);
                frame.size = t.tag.size();
                return frameFound(std::move(frame), mayGrow);
            }
            case FrameKind::BufLongStart:
            case FrameKind::ParaRead:
                frame.size = t.tag.size();
                return frameFound(std::move(frame), false);
        }
    }
    if (couldBeginTag(buffered)) {
        return {};  // a tag that has not fully arrived
    }
    // At least one byte is dropped, so scanning always advances. "xxMsg" gives 2 bytes of garbage,
    // stopping where "Msg" could begin "Msg_Comm".
    std::size_t skip = 1;
    while (skip < buffered.size() && !couldBeginTag(buffered.subspan(skip))) {
        ++skip;
    }
    FrameScan scan;
    scan.status = ScanStatus::Garbage;
    scan.consumed = skip;
    return scan;
}

std::vector<std::uint32_t> CommandArgs(const Frame& frame) {
    std::vector<std::uint32_t> args;
    // Trailing bytes short of a whole word are left out; the decoders compare the body size with 4
    // × the argument count to reject such frames.
    for (std::size_t i = 0; i + 4 <= frame.body.size(); i += 4) {
        args.push_back(ReadBE32(frame.body, i));
    }
    return args;
}

std::optional<JobHeader> DecodeJobHeader(const Frame& frame) {
    if (frame.kind != FrameKind::Command ||
        (frame.code != kCodeAnnounce && frame.code != kCodeKnifeFile && frame.code != kCodePenFile)) {
        return std::nullopt;
    }
    const auto args = CommandArgs(frame);
    // A 22-byte code 1 frame has 3 arguments and becomes a file header with a length. An 18-byte
    // one has 2 and is rejected here, while codes 3 and 9 accept it.
    const std::size_t least = frame.code == kCodeAnnounce ? 3 : 2;
    if (args.size() < least || args.size() > 4 || frame.body.size() != 4 * args.size()) {
        return std::nullopt;
    }
    JobHeader header;
    header.fileLength = args[0];
    header.widthMm = args[1];
    if (args.size() >= 3) {
        header.lengthMm = args[2];
    }
    if (args.size() == 4) {
        header.segmentLengthMm = args[3];
    }
    return header;
}

std::optional<RasterHeader> DecodeRasterHeader(const Frame& frame) {
    if (frame.kind != FrameKind::Command || frame.code != kCodeAnnounce) {
        return std::nullopt;
    }
    const auto args = CommandArgs(frame);
    // One or two whole words only: a 14-byte frame gives bytesPerColumn alone, an 18-byte one adds
    // the length.
    if (args.empty() || args.size() > 2 || frame.body.size() != 4 * args.size()) {
        return std::nullopt;
    }
    RasterHeader header;
    header.bytesPerColumn = args[0];
    if (args.size() == 2) {
        header.lengthMm = args[1];
    }
    return header;
}

std::optional<double> DecodeFeedTest(const Frame& frame) {
    const auto body = commandBytes(frame, kCodeFeedTest, 18);
    if (!body) {
        return std::nullopt;
    }
    return leDoubleAt(*body, 0);
}

std::optional<BidirTestFrame> DecodeBidirTest(const Frame& frame) {
    const auto body = commandBytes(frame, kCodeBidirTest, 26);
    if (!body) {
        return std::nullopt;
    }
    return BidirTestFrame{leDoubleAt(*body, 0), leDoubleAt(*body, 8)};
}

std::optional<HeadTestFrame> DecodeHeadTest(const Frame& frame) {
    // 22 bytes: six 16-bit values, overlaps at body 0, 2 and 4 and shifts at 6, 8 and 10. The
    // int16_t cast sign-extends them, so 0xFFFE becomes -2.
    const auto body = commandBytes(frame, kCodeHeadTest, 22);
    if (!body) {
        return std::nullopt;
    }
    HeadTestFrame values;
    for (std::size_t i = 0; i < 3; ++i) {
        values.overlap[i] = static_cast<std::int16_t>(be16At(*body, 2 * i));
        values.shift[i] = static_cast<std::int16_t>(be16At(*body, 6 + 2 * i));
    }
    return values;
}

// Offsets below are those of the whole message; the body starts at byte 10.
std::optional<InkjetParaBlock> ApplyParaMessageInkjet(const Frame& frame, const InkjetParaBlock& base) {
    // A 62-byte message leaves a 52-byte body; `at` maps message offsets onto it.
    const auto body = commandBytes(frame, kCodeSetPara, kInkjetParaMessage);
    if (!body) {
        return std::nullopt;
    }
    const auto at = [&](std::size_t messageOffset) { return (*body)[messageOffset - kCommandHead]; };
    InkjetParaBlock block = base;
    // Only odd offsets 11, 13, 15 and 17 are taken, into raw bytes 3, 1, 2 and 4 in that order;
    // the byte before each is not used.
    block.raw[3] = at(11);
    block.raw[1] = at(13);
    block.raw[2] = at(15);
    block.raw[4] = at(17);
    for (std::size_t i = 0; i < 3; ++i) {
        block.raw[5 + i] = at(19 + 2 * i);  // low byte of the 16-bit overlap
        // Shifts are 16-bit big-endian at message offsets 24, 26 and 28.
        block.setShiftError(static_cast<int>(i),
                            static_cast<std::int16_t>(be16At(*body, 24 + 2 * i - kCommandHead)));
    }
    // Message bytes 30 to 61 go unchanged into raw 40 to 71.
    std::copy_n(body->begin() + (30 - kCommandHead), 32, block.raw.begin() + 40);
    return block;
}

std::optional<CutterParaBlock> ApplyParaMessageCutter(const Frame& frame, const CutterParaBlock& base) {
    const auto body = commandBytes(frame, kCodeSetPara, kCutterParaMessage);
    if (!body) {
        return std::nullopt;
    }
    const auto at = [&](std::size_t messageOffset) { return (*body)[messageOffset - kCommandHead]; };
    CutterParaBlock block = base;
    // The same fields in cutter order: offsets 11, 13, 15 and 17 go into raw 2, 0, 1 and 3, the
    // overlap's low byte is at 19, and the shifts at 20, 22 and 24.
    block.raw[2] = at(11);
    block.raw[0] = at(13);
    block.raw[1] = at(15);
    block.raw[3] = at(17);
    block.raw[4] = at(19);  // low byte of the 16-bit overlap
    for (std::size_t i = 0; i < 3; ++i) {
        block.setShiftError(static_cast<int>(i),
                            static_cast<std::int16_t>(be16At(*body, 20 + 2 * i - kCommandHead)));
    }
    // Message bytes 26 to 57 go into raw 40 to 71; offsets 59, 61 and 63 follow.
    std::copy_n(body->begin() + (26 - kCommandHead), 32, block.raw.begin() + 40);
    block.raw[5] = at(59);
    block.raw[6] = at(61);
    block.raw[7] = at(63);
    return block;
}

}  // namespace vantorel
