/*
 * Reads, checks and writes back the machine's 72-byte parameter block. The machine type picks a
 * family, then LocateParaBlockUsb or DecodeParaBlockLan cut the block out of a reply by its length
 * and version tag. The block structs read their fields through the little-endian helpers here, the
 * range checks decide whether a read block is accepted, and the Build functions turn a block into
 * message 81. Nothing keeps state between calls.
 */
#include "link/para_block.h"

#include <bit>
#include <string_view>

namespace vantorel {

namespace {

// Used only when L is exactly 80, the untagged short reply.
constexpr std::size_t kUsbBlockAfterReadTag = 9;  // L, then "Msg_Para"
constexpr std::string_view kTagVersion33 = "Msg_ParaNew Version3.3";
constexpr std::string_view kTagVersion = "Msg_ParaNew Version";
constexpr std::string_view kTagShortVersion33 = "New Version3.3";

bool tagAt(ByteView bytes, std::size_t offset, std::string_view tag) {
    return bytes.size() >= offset && StartsWith(bytes.subspan(offset), tag);
}

bool inRange(double v, double lo, double hi) {
    return v >= lo && v <= hi;  // false for NaN
}

void writeBlockBytes(Bytes& out, const ParaBytes& raw, std::size_t offset, std::size_t count) {
    out.insert(out.end(), raw.begin() + static_cast<std::ptrdiff_t>(offset),
               raw.begin() + static_cast<std::ptrdiff_t>(offset + count));
}

// Each one-byte field goes out as two bytes, a zero then the value's low byte.
void appendByteField(Bytes& out, int value) {
    out.push_back(0);
    out.push_back(static_cast<std::uint8_t>(value));
}

}  // namespace

std::optional<ParaFamily> ParaFamilyForMachineType(int machineType) {
    switch (machineType) {
        case 0:
            return ParaFamily::Inkjet;
        case 1:
        case 3:
        case 6:
        case 8:
            return ParaFamily::Cutter;
        case 5:
            return ParaFamily::Type5;
        default:
            return std::nullopt;
    }
}

// No bounds check, so offset + 3 must lie inside the block. Bytes FF FF FF FF read as -1.
std::int32_t ReadLE32(const ParaBytes& raw, std::size_t offset) {
    const std::uint32_t u = std::uint32_t{raw[offset]} | (std::uint32_t{raw[offset + 1]} << 8) |
                            (std::uint32_t{raw[offset + 2]} << 16) | (std::uint32_t{raw[offset + 3]} << 24);
    return static_cast<std::int32_t>(u);
}

void WriteLE32(ParaBytes& raw, std::size_t offset, std::int32_t value) {
    const auto u = static_cast<std::uint32_t>(value);
    for (std::size_t i = 0; i < 4; ++i) {
        raw[offset + i] = static_cast<std::uint8_t>(u >> (8 * i));
    }
}

// The bits are taken as they are, so NaN or infinity can come back; the range checks reject those.
double ReadLEDouble(const ParaBytes& raw, std::size_t offset) {
    std::uint64_t u = 0;
    for (std::size_t i = 0; i < 8; ++i) {
        u |= std::uint64_t{raw[offset + i]} << (8 * i);
    }
    return std::bit_cast<double>(u);
}

void WriteLEDouble(ParaBytes& raw, std::size_t offset, double value) {
    const auto u = std::bit_cast<std::uint64_t>(value);
    for (std::size_t i = 0; i < 8; ++i) {
        raw[offset + i] = static_cast<std::uint8_t>(u >> (8 * i));
    }
}

void InkjetParaBlock::setHeads(int count, int first) {
    raw[1] = static_cast<std::uint8_t>(count);
    raw[2] = static_cast<std::uint8_t>(first);
}

void CutterParaBlock::setHeads(int count, int first) {
    raw[0] = static_cast<std::uint8_t>(count);
    raw[1] = static_cast<std::uint8_t>(first);
}

std::optional<ParaBytes> LocateParaBlockUsb(ByteView reply, ParaFamily family) {
    // The length byte must match exactly: L = 80 needs an 81-byte reply, and one byte more or less
    // is refused.
    if (reply.empty() || reply.size() != std::size_t{reply[0]} + 1) {
        return std::nullopt;
    }
    const std::size_t length = reply[0];
    std::size_t start = 0;
    switch (family) {
        // Longer inkjet replies need either version tag right after the length byte, and both put
        // the block at 23.
        case ParaFamily::Inkjet:
            if (length == 80) {
                start = kUsbBlockAfterReadTag;
            } else if (length > 80 && (tagAt(reply, 1, kTagVersion33) || tagAt(reply, 1, kTagVersion))) {
                start = 23;
            }
            break;
        case ParaFamily::Cutter:
            if (length == 80) {
                start = kUsbBlockAfterReadTag;
            } else if (length > 80 && tagAt(reply, 1, kTagShortVersion33)) {
                start = 15;
            } else if (length > 80 && tagAt(reply, 1, kTagVersion)) {
                start = 23;
            }
            break;
        // Type 5 has no untagged form, so an 80-byte reply gives nothing.
        case ParaFamily::Type5:
            if (length > 80 && tagAt(reply, 1, kTagShortVersion33)) {
                start = 15;
            }
            break;
    }
    // Start 0 means no form matched. Otherwise the block must fit: L = 90 with start 23 fails,
    // since 23 + 72 = 95 > 91.
    if (start == 0 || start + kParaBlockSize > reply.size()) {
        return std::nullopt;
    }
    ParaBytes block{};
    for (std::size_t i = 0; i < kParaBlockSize; ++i) {
        block[i] = reply[start + i];
    }
    return block;
}

std::optional<ParaBytes> DecodeParaBlockLan(ByteView reply, ParaFamily family) {
    // Without a matching tag the block starts at 8; the plain tag moves it only for cutter
    // replies.
    std::size_t start = 8;
    if (StartsWith(reply, kTagVersion33) ||
        (family == ParaFamily::Cutter && StartsWith(reply, kTagVersion))) {
        start = 22;
    }
    if (start + kParaBlockSize > reply.size()) {
        return std::nullopt;
    }
    ParaBytes block{};
    // 36 word swaps: wire bytes 12 34 become 34 12 in the block.
    for (std::size_t w = 0; w < kParaBlockSize / 2; ++w) {
        block[2 * w] = reply[start + 2 * w + 1];
        block[2 * w + 1] = reply[start + 2 * w];
    }
    return block;
}

bool InkjetBlockInRange(const InkjetParaBlock& b) {
    const int n = b.headCount();
    // Heads F..F+N-1 must lie within 0..3, so N = 2 allows F up to 2.
    if (n < 1 || n > 4 || b.firstHead() > 4 - n || b.printMode() > 1 || b.lineWidth() < 1 ||
        b.lineWidth() > 9) {
        return false;
    }
    // Overlap is read from a byte, so only its upper bound can fail.
    for (int i = 0; i < 3; ++i) {
        if (b.overlapError(i) > 150 || b.shiftError(i) < -20 || b.shiftError(i) > 20) {
            return false;
        }
    }
    // inRange is false for NaN, so a block holding a NaN double is refused.
    return inRange(b.feedError(), -20, 20) && inRange(b.bidirError(), -6, 6) &&
           inRange(b.lengthX(), 900, 1100) && inRange(b.lengthY(), 900, 1100);
}

std::vector<int> CutterRangeMessages(const CutterParaBlock& b) {
    std::vector<int> messages;
    const int n = b.headCount();
    // Every failing field is recorded, not only the first.
    if (b.printMode() > 1) {
        messages.push_back(4130);
    }
    if (n < 1 || n > 4) {
        messages.push_back(4131);
    }
    // Also checked when N is wrong: N = 0 makes the limit 4, so F = 5 reports 4143 beside 4131.
    if (b.firstHead() > 4 - n) {
        messages.push_back(4143);
    }
    if (!inRange(b.feedError(), -20, 20)) {
        messages.push_back(4132);
    }
    if (!inRange(b.bidirError(), -6, 6)) {
        messages.push_back(4133);
    }
    if (!inRange(b.lengthX(), 900, 1100)) {
        messages.push_back(4134);
    }
    if (!inRange(b.lengthY(), 900, 1100)) {
        messages.push_back(4135);
    }
    if (b.lineWidth() < 1 || b.lineWidth() > 9) {
        messages.push_back(4136);
    }
    if (b.overlapError() > 150) {
        messages.push_back(4140);
    }
    for (int i = 0; i < 3; ++i) {
        if (b.shiftError(i) < -20 || b.shiftError(i) > 20) {
            messages.push_back(4137 + i);
        }
    }
    return messages;
}

std::optional<WorkModeSettings> WorkModeSettingsFor(std::uint8_t workMode) {
    // Modes 0 to 3 set pen and cut, 4 and 5 cut only; modes 0 and 2 select printType 1, and modes
    // 2, 3 and 5 the round knife.
    switch (workMode) {
        case 0:
            return WorkModeSettings{true, true, 1, KnifeKind::Vibrating};
        case 1:
            return WorkModeSettings{true, true, 0, KnifeKind::Vibrating};
        case 2:
            return WorkModeSettings{true, true, 1, KnifeKind::Round};
        case 3:
            return WorkModeSettings{true, true, 0, KnifeKind::Round};
        case 4:
            return WorkModeSettings{false, true, 0, KnifeKind::Vibrating};
        case 5:
            return WorkModeSettings{false, true, 0, KnifeKind::Round};
        default:
            return std::nullopt;
    }
}

Bytes BuildParaMessageInkjet(const InkjetParaBlock& b) {
    // After the frame come four two-byte fields, three overlap and three shift values of 16 bits
    // each, then the 32 bytes of the four doubles, copied as stored.
    Bytes out = BuildCommandFrame(kCodeSetPara);
    appendByteField(out, b.printMode());
    appendByteField(out, b.headCount());
    appendByteField(out, b.firstHead());
    appendByteField(out, b.lineWidth());
    for (int i = 0; i < 3; ++i) {
        AppendBE16(out, static_cast<std::uint16_t>(b.overlapError(i)));
    }
    for (int i = 0; i < 3; ++i) {
        // The cast keeps the low 16 bits of the signed shift, so -5 is sent as 0xFFFB.
        AppendBE16(out, static_cast<std::uint16_t>(b.shiftError(i)));
    }
    writeBlockBytes(out, b.raw, 40, 32);  // the four doubles as stored
    return out;
}

Bytes BuildParaMessageCutter(const CutterParaBlock& b, int lineWidth, int machineType, bool pen, bool cut) {
    Bytes out = BuildCommandFrame(kCodeSetPara);
    appendByteField(out, b.printMode());
    appendByteField(out, b.headCount());
    appendByteField(out, b.firstHead());
    appendByteField(out, lineWidth & 0xFF);
    AppendBE16(out, static_cast<std::uint16_t>(b.overlapError()));
    for (int i = 0; i < 3; ++i) {
        AppendBE16(out, static_cast<std::uint16_t>(b.shiftError(i)));
    }
    writeBlockBytes(out, b.raw, 40, 32);
    // Bytes 5 and 6 follow the doubles unchanged, each as a two-byte field.
    appendByteField(out, b.raw[5]);
    appendByteField(out, b.raw[6]);
    // Type 6 sends its stored work mode; the other types compose it, e.g. pen and cut both on give
    // 3.
    const int modeByte = machineType == 6 ? b.workMode() : ((pen ? 1 : 0) | (cut ? 2 : 0));
    appendByteField(out, modeByte);
    // One trailing zero ends the message.
    out.push_back(0);
    return out;
}

}  // namespace vantorel
