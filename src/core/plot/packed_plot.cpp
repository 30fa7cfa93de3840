/*
 * Handles packed plot files: recognises them, scrambles and unscrambles their bodies, and opens
 * them for the file loader. Each 256-byte block after the 22-byte header has two key bytes at each
 * end around 252 payload bytes. Even payload bytes are XORed with k0 and odd ones with k1, so
 * packing and unpacking undo each other block by block. `OpenPackedPlot` reads the file,
 * unscrambles it in memory, mirrors the result to the unpack file and passes the bytes to
 * `ReadPackedPlotData`.
 */
#include "plot/packed_plot.h"

#include "plot/hpgl_reader.h"
#include "util/user_prompt.h"

#include <fstream>
#include <iterator>
#include <system_error>

namespace vantorel {
namespace {

constexpr int kMsgFileOpenFailed = 4090;

// Reads the whole file into `out`. Returns false for anything but a regular file (a folder, a
// missing path) and for an open or read failure; the error_code overload keeps `is_regular_file`
// from throwing.
bool ReadFile(const std::filesystem::path& path, std::string& out) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // Reaching the end sets eofbit and failbit, which is expected here; only badbit means the read
    // itself failed.
    return !in.bad();
}

// Key bytes of block `i` as the packer chooses them: any values work, these keep
// the output the same for the same input.
std::array<uint8_t, 4> BlockKeyBytes(size_t i) {
    // The uint8_t casts keep the low eight bits, so block 0 gives 11, 59, 200, 3 and block 1 gives
    // 48, 160, 213, 74.
    return {static_cast<uint8_t>(i * 37 + 11), static_cast<uint8_t>(i * 101 + 59),
            static_cast<uint8_t>(i * 13 + 200), static_cast<uint8_t>(i * 71 + 3)};
}

}  // namespace

bool IsPackedPlotData(std::string_view data) {
    return data.size() >= kPackedHeaderSize && data.substr(0, kPackedMagic.size()) == kPackedMagic;
}

bool IsPackedPlotFile(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    char head[kPackedHeaderSize];
    // A file shorter than the header fails this read and counts as not packed.
    if (!in.read(head, sizeof(head))) {
        return false;
    }
    return IsPackedPlotData(std::string_view(head, sizeof(head)));
}

bool UnpackPlotData(std::string_view packed, std::string& plain) {
    plain.clear();
    if (packed.size() < kPackedHeaderSize) {
        return false;
    }
    std::string_view body = packed.substr(kPackedHeaderSize);
    // Reserves room for the whole blocks only; for example, a 600-byte body reserves 2 × 252 = 504
    // bytes.
    plain.reserve(body.size() / kPackedBlockSize * kPackedPayloadSize);
    while (!body.empty()) {
        // A trailing part block is not decoded, but the bytes of earlier blocks stay in `plain`.
        if (body.size() < kPackedBlockSize) {
            return false;
        }
        const auto b = [&](size_t i) { return static_cast<uint8_t>(body[i]); };
        // Bytes 0 and 254 give k0 and bytes 1 and 255 give k1, matching where `PackPlotData` puts
        // s0, s2 and s1, s3.
        const uint8_t k0 = b(0) ^ b(254) ^ kPackedKeyA;
        const uint8_t k1 = b(1) ^ b(255) ^ kPackedKeyB;
        for (size_t j = 0; j < kPackedPayloadSize; ++j) {
            plain.push_back(static_cast<char>(b(2 + j) ^ (j % 2 == 0 ? k0 : k1)));
        }
        body.remove_prefix(kPackedBlockSize);
    }
    return true;
}

bool UnpackPlotFile(const std::filesystem::path& packedFile, const std::filesystem::path& unpackFile) {
    std::string packed;
    if (!ReadFile(packedFile, packed)) {
        return false;
    }
    std::ofstream out(unpackFile, std::ios::binary | std::ios::trunc);
    if (!out) {
        return false;
    }
    std::string plain;
    const bool whole = UnpackPlotData(packed, plain);
    // The plain bytes are written even when the body ended inside a block, so the whole blocks of
    // a damaged file are still kept.
    out.write(plain.data(), static_cast<std::streamsize>(plain.size()));
    out.close();
    return whole && !out.fail();
}

std::string PackPlotData(std::string_view records) {
    std::string out(kPackedMagic);
    out.push_back('\0');
    // Rounds up: 300 record bytes make 2 blocks, the last carrying 204 filler bytes. An empty
    // stream gives only the header.
    const size_t blocks = (records.size() + kPackedPayloadSize - 1) / kPackedPayloadSize;
    for (size_t i = 0; i < blocks; ++i) {
        const std::array<uint8_t, 4> s = BlockKeyBytes(i);
        const uint8_t k0 = s[0] ^ s[2] ^ kPackedKeyA;
        const uint8_t k1 = s[1] ^ s[3] ^ kPackedKeyB;
        out.push_back(static_cast<char>(s[0]));
        out.push_back(static_cast<char>(s[1]));
        for (size_t j = 0; j < kPackedPayloadSize; ++j) {
            const size_t at = i * kPackedPayloadSize + j;
            const uint8_t plain =
                at < records.size() ? static_cast<uint8_t>(records[at]) : uint8_t{kRecIgnored1};
            out.push_back(static_cast<char>(plain ^ (j % 2 == 0 ? k0 : k1)));
        }
        out.push_back(static_cast<char>(s[2]));
        out.push_back(static_cast<char>(s[3]));
    }
    return out;
}

PackedReadStatus OpenPackedPlot(CImportHPGL& reader, const std::filesystem::path& packedFile,
                                const std::filesystem::path& unpackFile, CPlotData& plot,
                                IUserPrompt& prompt) {
    std::string packed;
    if (!ReadFile(packedFile, packed)) {
        reader.ResetReader();
        prompt.Message(kMsgFileOpenFailed);
        return PackedReadStatus::OpenFailed;
    }
    // A body that ends inside a block still gives the records of the whole blocks.
    std::string plain;
    UnpackPlotData(packed, plain);
    // The unpack file stays on disk to show what was read, but the records come
    // from memory: an unpack file that cannot be replaced (a read-only folder, a
    // folder of that name) must not bring back an older drawing.
    {
        std::ofstream out(unpackFile, std::ios::binary | std::ios::trunc);
        // A failed open or write is not checked, because the records are read from `plain`.
        out.write(plain.data(), static_cast<std::streamsize>(plain.size()));
    }
    return ReadPackedPlotData(reader, plain, plot, prompt);
}

}  // namespace vantorel
