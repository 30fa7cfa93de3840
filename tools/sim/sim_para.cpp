/*
 * Builds and converts the simulated machine's parameter block: a default block for each family,
 * the LAN reply to a read in one of three tag forms, a write message applied through the link's
 * inkjet or cutter parser, a JSON view of the fields, and the name and hex conversions used for
 * options and stored state. Every function here works only on its arguments and keeps no state
 * between calls.
 */
#include "sim_para.h"

#include <cmath>

namespace vantorel {

namespace {

constexpr std::string_view kOldTag = "Msg_Para";
constexpr std::string_view kNewTag = "Msg_ParaNew Version";
constexpr std::string_view kNewVersion = "2.0";  // any version but 3.3
// The V33 tag is 19 + 3 = 22 bytes long, like the "New" tag with its three version characters, so
// both put the block at byte 22; the old tag is 8 bytes.
constexpr std::string_view kV33Tag = "Msg_ParaNew Version3.3";

// Doubles that are not finite have no JSON form; they show as text.
nlohmann::ordered_json number(double value) {
    if (std::isfinite(value)) {
        return value;
    }
    // NaN is tested first because `value > 0` is false for NaN, which would otherwise label it
    // "-inf".
    return std::isnan(value) ? "nan" : (value > 0 ? "inf" : "-inf");
}

// Accepts both letter cases; -1 marks any other character, which ParaBlockFromHex treats as a
// failed parse.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

}  // namespace

ParaBytes DefaultParaBlock(ParaFamily family) {
    if (family == ParaFamily::Inkjet) {
        InkjetParaBlock block;
        block.setHeads(4, 0);
        block.setPrintMode(1);
        block.raw[4] = 1;  // line width
        block.setLengthX(1000);
        block.setLengthY(1000);
        return block.raw;
    }
    // Every family but Inkjet, Type5 included, gets the cutter layout.
    CutterParaBlock block;
    block.setHeads(2, 0);
    block.setPrintMode(0);
    block.raw[3] = 1;         // line width
    block.setWorkMode(0x03);  // drawing and cutting
    block.setLengthX(1000);
    block.setLengthY(1000);
    return block.raw;
}

Bytes BuildParaReplyLan(const ParaBytes& block, ParaVersionTag tag) {
    Bytes out;
    switch (tag) {
        case ParaVersionTag::Old:
            AppendTag(out, kOldTag);
            break;
        case ParaVersionTag::New:
            AppendTag(out, kNewTag);
            AppendTag(out, kNewVersion);
            break;
        case ParaVersionTag::V33:
            AppendTag(out, kV33Tag);
            break;
    }
    // Each 16-bit word goes out low-address byte second: block bytes 0x12, 0x34 are sent as 0x34,
    // 0x12, and 36 words cover the 72-byte block.
    for (std::size_t w = 0; w < kParaBlockSize / 2; ++w) {
        out.push_back(block[2 * w + 1]);
        out.push_back(block[2 * w]);
    }
    return out;
}

std::optional<ParaBytes> ApplyParaWrite(const Frame& frame, ParaFamily family, const ParaBytes& current) {
    // Type5 also takes the cutter branch below.
    if (family == ParaFamily::Inkjet) {
        const auto block = ApplyParaMessageInkjet(frame, InkjetParaBlock{current});
        // A message of the other layout makes the parser return nothing, which is passed on so the
        // caller keeps its current block.
        return block ? std::optional<ParaBytes>(block->raw) : std::nullopt;
    }
    const auto block = ApplyParaMessageCutter(frame, CutterParaBlock{current});
    return block ? std::optional<ParaBytes>(block->raw) : std::nullopt;
}

nlohmann::ordered_json ParaBlockJson(const ParaBytes& raw, ParaFamily family) {
    nlohmann::ordered_json j;
    if (family == ParaFamily::Inkjet) {
        const InkjetParaBlock b{raw};
        j["headCount"] = b.headCount();
        j["firstHead"] = b.firstHead();
        j["printMode"] = b.printMode();
        j["lineWidth"] = b.lineWidth();
        // The inkjet layout has three overlap errors; the cutter layout below has one and shows
        // its bytes 5 and 6 raw.
        j["overlapError"] = {b.overlapError(0), b.overlapError(1), b.overlapError(2)};
        j["shiftError"] = {b.shiftError(0), b.shiftError(1), b.shiftError(2)};
        j["feedErrorMm"] = number(b.feedError());
        j["bidirErrorMm"] = number(b.bidirError());
        j["lengthXMm"] = number(b.lengthX());
        j["lengthYMm"] = number(b.lengthY());
        return j;
    }
    const CutterParaBlock b{raw};
    j["headCount"] = b.headCount();
    j["firstHead"] = b.firstHead();
    j["printMode"] = b.printMode();
    j["lineWidth"] = b.lineWidth();
    j["overlapError"] = b.overlapError();
    j["byte5"] = raw[5];
    j["byte6"] = raw[6];
    j["workMode"] = b.workMode();
    j["shiftError"] = {b.shiftError(0), b.shiftError(1), b.shiftError(2)};
    j["feedErrorMm"] = number(b.feedError());
    j["bidirErrorMm"] = number(b.bidirError());
    j["lengthXMm"] = number(b.lengthX());
    j["lengthYMm"] = number(b.lengthY());
    return j;
}

std::string_view ParaFamilyName(ParaFamily family) {
    switch (family) {
        case ParaFamily::Inkjet:
            return "inkjet";
        case ParaFamily::Cutter:
            return "cutter";
        case ParaFamily::Type5:
            return "type5";
    }
    // Reached only for a value outside the enum; it falls back to the inkjet name.
    return "inkjet";
}

std::optional<ParaFamily> ParaFamilyFromName(std::string_view name) {
    // Reverse lookup by trying each name, so both directions always agree; matching is exact and
    // case-sensitive.
    for (ParaFamily f : {ParaFamily::Inkjet, ParaFamily::Cutter, ParaFamily::Type5}) {
        if (ParaFamilyName(f) == name) {
            return f;
        }
    }
    return std::nullopt;
}

std::string_view VersionTagName(ParaVersionTag tag) {
    switch (tag) {
        case ParaVersionTag::Old:
            return "old";
        case ParaVersionTag::New:
            return "new";
        case ParaVersionTag::V33:
            return "v33";
    }
    return "v33";
}

std::optional<ParaVersionTag> VersionTagFromName(std::string_view name) {
    for (ParaVersionTag t : {ParaVersionTag::Old, ParaVersionTag::New, ParaVersionTag::V33}) {
        if (VersionTagName(t) == name) {
            return t;
        }
    }
    return std::nullopt;
}

std::string HexString(ByteView bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(2 * bytes.size());
    for (std::uint8_t b : bytes) {
        // High nibble first: byte 0xA5 becomes "a5".
        out.push_back(kDigits[b >> 4]);
        out.push_back(kDigits[b & 0x0F]);
    }
    return out;
}

std::optional<ParaBytes> ParaBlockFromHex(std::string_view hex) {
    // The length is checked first: exactly 144 digits for the 72-byte block.
    if (hex.size() != 2 * kParaBlockSize) {
        return std::nullopt;
    }
    ParaBytes block{};
    for (std::size_t i = 0; i < kParaBlockSize; ++i) {
        const int hi = hexDigit(hex[2 * i]);
        const int lo = hexDigit(hex[2 * i + 1]);
        if (hi < 0 || lo < 0) {
            return std::nullopt;
        }
        // For example "7f" gives 7 * 16 + 15 = 127.
        block[i] = static_cast<std::uint8_t>(hi * 16 + lo);
    }
    return block;
}

}  // namespace vantorel
