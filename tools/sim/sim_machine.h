#pragma once
// The simulated machine's side of the protocol, without sockets: bytes from the
// system go in, replies (each with the wait before it) come out, and everything is
// recorded. One connection at a time; the jobs, the parameter block and the fault
// counters outlive a connection, as they outlive a re-plugged cable.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "link/frame_decode.h"
#include "link/link_timing.h"
#include "sim_options.h"
#include "sim_raster_job.h"
#include "sim_record.h"

namespace vantorel {

/// Status byte of a status reply while the machine is still working.
inline constexpr std::uint8_t kStatusBusy = 0;

struct SimReply {
    Bytes bytes;
    Millis delay{0};  ///< wait this long before sending
};

/// What the machine does after one step.
struct SimActions {
    std::vector<SimReply> replies;
    bool close = false;  ///< close the connection after the replies
};

/// Not thread-safe: one thread at a time (the connection's, then the one that ends
/// the run).
class SimMachine {
public:
    SimMachine(const SimOptions& options, SimRecord& record, IClock& clock);

    void connectionOpened(std::string_view peer);
    /// Forgets the bytes of an unfinished frame; the part of a long block that
    /// arrived is recorded (a file keeps it in its ".part" file).
    void connectionClosed(std::string_view reason);

    /// Bytes received from the system.
    void feed(ByteView bytes);

    enum class Progress {
        NeedBytes,  ///< nothing to act on until more bytes arrive
        Settle,     ///< a frame that could still grow: wait briefly, then step with `settled`
        Acted,      ///< one frame, piece of a block or run of garbage was handled
    };
    /// Handles the next thing in the received bytes. `settled`: no more bytes came
    /// during the settle wait, so a frame that could still grow is taken as it is.
    Progress step(bool settled, SimActions& out);

    /// The end of the run: open jobs are recorded as they stand.
    void finish();

    const ParaBytes& paraBlock() const { return m_para; }

private:
    struct FileJob {
        int number = 0;
        std::uint16_t code = 0;
        JobHeader header;
        std::uint64_t received = 0;
        std::uint64_t blocks = 0;
    };
    enum class BlockTarget { Swath, File, Loose };
    struct PendingBlock {
        BlockTarget target = BlockTarget::Loose;
        std::uint32_t length = 0;
        Bytes data;
    };
    /// What a frame gets, before the faults are applied.
    struct Answer {
        std::string meaning;
        std::optional<Bytes> reply;
        std::string replyMeaning;
        Millis extraDelay{0};
        bool commandReply = false;          ///< a reply "Msg_" with the code at offset 5
        std::optional<PendingBlock> offer;  ///< the block that follows when the reply goes out as it is
    };

    std::size_t inputSize() const { return m_input.size() - m_inputStart; }
    ByteView input() const;
    void consume(std::size_t count);

    Progress stepBlock(SimActions& out);
    void handleFrame(const Frame& frame, ByteView raw, SimActions& out);
    void handleGarbage(ByteView raw);
    Answer answer(const Frame& frame);
    Answer answerCommand(const Frame& frame);
    Answer announceFile(const Frame& frame, const JobHeader& header);
    Answer announceRaster(const RasterHeader& header);
    Answer answerStatus();
    Answer answerSpace(const Frame& frame);
    Answer answerBlockOffer(const Frame& frame);
    Answer answerTestPrint(const Frame& frame);
    Answer answerParaWrite(const Frame& frame);
    Answer answerParaRead();
    void completeBlock(SimActions& out, Millis gap);
    void sendReply(SimActions& out, Bytes bytes, std::string_view meaning, Millis extraDelay = {});

    std::uint32_t freeSpace();
    bool silent() const;
    bool tooWide() const { return m_options.faults.tooWide; }
    std::uint8_t announceStatus() const;
    std::string jobFileName(const FileJob& job) const;
    void endJobs(std::string_view outcome);
    /// Ends the raster job with `outcome` once the reply to the current frame has
    /// gone out: encoding a large print takes a while, and the system waits for that
    /// reply with a time-out.
    void endRasterAfterReply(std::string outcome);
    /// Records the raster job that `endRasterAfterReply` ended (at the next step or
    /// at the end of the run).
    void recordEndedRaster();
    void finishFile(std::string_view outcome);
    void finishRaster(std::string_view outcome);
    void recordFrame(std::string_view direction, ByteView bytes, std::size_t length, std::string_view meaning,
                     Millis delay = {});
    void recordEvent(std::string_view event, std::string_view detail);
    nlohmann::ordered_json stamp();
    void writeState();

    const SimOptions m_options;
    SimRecord& m_record;
    IClock& m_clock;
    const std::chrono::steady_clock::time_point m_start;

    Bytes m_input;
    std::size_t m_inputStart = 0;

    int m_connection = 0;
    std::uint64_t m_frames = 0;    ///< frames received in the run
    std::uint64_t m_commands = 0;  ///< command frames received in the run

    ParaBytes m_para{};
    std::uint64_t m_paraWrites = 0;
    std::chrono::steady_clock::time_point m_busyUntil{};
    std::chrono::steady_clock::time_point m_fullUntil{};
    bool m_fullArmed = true;
    int m_nextJob = 1;
    std::optional<FileJob> m_file;
    std::unique_ptr<SimRasterJob> m_raster;
    /// The outcome of the raster job that ended with the last frame.
    std::optional<std::string> m_rasterEnding;
    std::optional<PendingBlock> m_block;
};

}  // namespace vantorel
