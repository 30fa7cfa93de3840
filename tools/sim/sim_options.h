#pragma once
// Everything that shapes the simulated machine: where it listens and records, its
// receive buffer, its parameter block, how long it works, and the faults it shows on
// purpose for the reliability tests.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "link/link_timing.h"
#include "link/para_block.h"

namespace vantorel {

/// How the machine introduces its parameter block over the LAN.
enum class ParaVersionTag {
    Old,  ///< "Msg_Para", block at byte 8
    New,  ///< "Msg_ParaNew Version" and three version characters, block at byte 22
    V33,  ///< "Msg_ParaNew Version3.3", block at byte 22
};

/// The reply with which the machine ends a raster job on its own.
enum class MachineEndReply {
    EndTag,  ///< "End_" to the next free-space question
    MsgEnd,  ///< "Msg_End " instead of "Msg_OkPG" after the next swath
};

/// Misbehaviour on purpose. Counters run over the whole run, across connections.
struct SimFaults {
    /// No reply at all once this many frames have arrived (the frames are still
    /// recorded and acted on).
    std::optional<std::uint64_t> silentAfterFrames;
    /// Close the connection once this many bytes of a long block have arrived.
    std::optional<std::uint64_t> closeAfterBlockBytes;
    /// End every raster job on its own after this many swaths.
    std::optional<std::uint64_t> endAfterSwaths;
    MachineEndReply endReply = MachineEndReply::EndTag;
    /// Every announcement gets status 3, every test print status 1.
    bool tooWide = false;
    /// Every N-th command frame gets a reply with another code at offset 5.
    std::optional<std::uint64_t> wrongCodeEvery;
    /// Every N-th frame gets three bytes of garbage instead of its reply.
    std::optional<std::uint64_t> garbageEvery;
    /// Report no free space for this long from the first free-space question of
    /// each job on.
    Millis fullBufferFor{0};
    /// Wait this long before every reply.
    Millis replyDelay{0};
};

struct SimOptions {
    std::string bindAddress = "127.0.0.1";  ///< IPv4 address to listen on
    std::uint16_t port = 1024;              ///< 0: any free port
    std::filesystem::path outDir;           ///< where everything is recorded
    std::uint32_t bufferBytes = 16u << 20;  ///< free space of the receive buffer
    ParaFamily family = ParaFamily::Inkjet;
    std::optional<ParaBytes> paraBlock;  ///< the block to start with (else the stored or default one)
    ParaVersionTag versionTag = ParaVersionTag::V33;
    Millis workTime{1500};    ///< busy after a file or a swath
    Millis prepareTime{500};  ///< before the reply to code 11
    /// How long to wait for the rest of a frame that could still grow (frames carry
    /// no length; a frame normally arrives in one piece).
    Millis frameSettle{10};
    /// Between "Msg_OkS " and the block's own reply when an empty block is announced,
    /// so that the two replies do not arrive as one.
    Millis emptyBlockGap{20};
    SimFaults faults;
};

}  // namespace vantorel
