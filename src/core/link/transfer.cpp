/*
 * Runs the job side of the link: file and raster announcements, the long-buffer transfer of a file
 * or swath, the idle wait, and the stop and pause frames. Each operation builds a StepWaiter from
 * the caller's WaitControl. It tells the waiter whenever the machine answers, so that cancellation
 * or a silent machine can end the step. A file job goes from SendFile through the header
 * announcement, then one of the two Transfer functions: free space, Snd_Long, the data, replies,
 * and finally WaitForIdle. Local helpers map a wait's StepEnd onto each operation's own status
 * enum.
 */
#include "link/transfer.h"

#include <fstream>
#include <limits>
#include <optional>

namespace vantorel {

namespace {

constexpr int kMessageTooWide = 4092;

// None means the step ran through. Any value other than Cancelled falls out of the switch as
// MachineEnded.
StepStatus toStepStatus(StepEnd end) {
    switch (end) {
        case StepEnd::None:
            return StepStatus::Done;
        case StepEnd::Cancelled:
            return StepStatus::Cancelled;
        case StepEnd::MachineEnded:
            break;
    }
    return StepStatus::MachineEnded;
}

FileStatus toFileStatus(StepStatus status) {
    switch (status) {
        case StepStatus::Done:
            return FileStatus::Sent;
        case StepStatus::Cancelled:
            return FileStatus::Cancelled;
        case StepStatus::MachineEnded:
            break;
    }
    return FileStatus::MachineEnded;
}

FileStatus toFileStatus(StepEnd end) {
    return toFileStatus(toStepStatus(end));
}

// Called only after a wait has ended, so every end except Cancelled, None included, maps to
// MachineEnded.
HeaderStatus toHeaderStatus(StepEnd end) {
    return end == StepEnd::Cancelled ? HeaderStatus::Cancelled : HeaderStatus::MachineEnded;
}

SwathStatus toSwathStatus(StepEnd end) {
    return end == StepEnd::Cancelled ? SwathStatus::Cancelled : SwathStatus::MachineEnded;
}

// The whole file, or nothing when it cannot be read or is too long to announce.
std::optional<Bytes> readWholeFile(const std::filesystem::path& path) {
    // Opening at the end makes tellg return the length. seekg then goes back to the start before
    // reading.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        return std::nullopt;
    }
    const std::streamoff size = in.tellg();
    // The length must fit the 32-bit count that BuildSndLong takes.
    if (size < 0 || static_cast<std::uint64_t>(size) > std::numeric_limits<std::uint32_t>::max()) {
        return std::nullopt;
    }
    Bytes data(static_cast<std::size_t>(size));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(data.data()), size)) {
        return std::nullopt;
    }
    return data;
}

// Writes the block in one call (LAN). What a failed write loses shows up as a
// missing reply afterwards.
void writeBlockAtOnce(LinkSession& session, ByteView data) {
    // An empty block writes nothing, but the reply wait that follows still runs.
    if (!data.empty()) {
        LinkTurn(session.state).writeBlock(data);
    }
}

// Exchanges an announcement every `pause` until the machine answers `code` with 9
// or 3 (message 4092).
HeaderStatus announce(LinkSession& session, StepWaiter& waiter, ByteView frame, std::uint16_t code,
                      Millis pause) {
    // Checked before the first exchange, so an already cancelled control sends nothing. A failed
    // exchange goes through continue to the pause expression, so it is retried after one pause.
    StepEnd end = waiter.check();
    for (; end == StepEnd::None; end = waiter.pause(pause)) {
        const auto reply = ExchangeCommand(session, frame);
        if (!reply) {
            continue;
        }
        if (IsMachineReply(*reply)) {
            waiter.heardMachine();
        }
        // A reply to another code, or with another status, keeps the loop going. Only the waiter
        // can end it then.
        const auto status = CommandReplyStatus(*reply, code);
        if (status == kStatusTooWide) {
            session.prompt.Message(kMessageTooWide);
            return HeaderStatus::TooWide;
        }
        if (status == kStatusDone) {
            return HeaderStatus::Accepted;
        }
    }
    return toHeaderStatus(end);
}

}  // namespace

JobLinkSettings JobLinkSettings::From(const ParameterSet& params, double scaleY) {
    JobLinkSettings s;
    s.machineType = params.g_nMachineType;
    s.autoSendPaper = params.g_bAutoSendPaper;
    s.lineWidth = params.g_nLineWidth;
    s.scaleY = scaleY;
    return s;
}

HeaderStatus SendJobHeader(LinkSession& session, std::uint16_t code, std::uint32_t fileLength,
                           bool withLength, const JobGeometry& job, const JobLinkSettings& settings,
                           const WaitControl& control) {
    const Bytes frame =
        BuildJobHeaderFrame(code, fileLength, job, withLength, settings.machineType, settings.autoSendPaper);
    StepWaiter waiter(session, control);
    return announce(session, waiter, frame, code, session.timing.pollPause);
}

FileStatus SendFile(LinkSession& session, FileKind kind, const std::filesystem::path& path,
                    const JobGeometry& job, const JobLinkSettings& settings, const WaitControl& control) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    // The file is probed before anything is sent, so CannotOpen never follows a header. The
    // Transfer functions read the file again in full.
    if (ec || size > std::numeric_limits<std::uint32_t>::max() || !std::ifstream(path, std::ios::binary)) {
        return FileStatus::CannotOpen;
    }
    // Machine type 3 gets its header without the file length.
    const bool withLength = settings.machineType != 3;
    const HeaderStatus header = SendJobHeader(session, FileKindCode(kind), static_cast<std::uint32_t>(size),
                                              withLength, job, settings, control);
    if (header == HeaderStatus::MachineEnded) {
        return FileStatus::MachineEnded;
    }
    if (header == HeaderStatus::Cancelled) {
        return FileStatus::Cancelled;
    }
    // TooWide falls through to here, so a file reported too wide is still transferred.
    return session.kind == LinkKind::Usb ? TransferFileUsb(session, path, control)
                                         : TransferFileLan(session, path, control);
}

FileStatus TransferFileUsb(LinkSession& session, const std::filesystem::path& path,
                           const WaitControl& control) {
    const auto data = readWholeFile(path);
    if (!data) {
        return FileStatus::CannotOpen;
    }
    StepWaiter waiter(session, control);
    if (const StepEnd end = WaitForFreeSpace(session, waiter, BuildBufLongStart(), data->size());
        end != StepEnd::None) {
        return toFileStatus(end);
    }
    const auto announced = ExchangeCommand(session, BuildSndLong(static_cast<std::uint32_t>(data->size())));
    // Any machine reply to Snd_Long counts as a sign of life, even when it is not the ready reply.
    if (announced && IsMachineReply(*announced)) {
        waiter.heardMachine();
    }
    // Without the ready reply no data are written, yet the wait for kReplyOver and the idle wait
    // still follow.
    if (announced && StartsWith(*announced, kReplyReady)) {
        if (const StepEnd end = WriteBlockInParts(session, waiter, *data); end != StepEnd::None) {
            return toFileStatus(end);
        }
    }
    std::size_t matched = 0;
    if (const StepEnd end = ReadRepliesUntil(session, waiter, {kReplyOver}, matched); end != StepEnd::None) {
        return toFileStatus(end);
    }
    return toFileStatus(WaitForIdle(session, control));
}

FileStatus TransferFileLan(LinkSession& session, const std::filesystem::path& path,
                           const WaitControl& control) {
    const auto data = readWholeFile(path);
    if (!data) {
        return FileStatus::CannotOpen;
    }
    StepWaiter waiter(session, control);
    if (const StepEnd end = WaitForFreeSpace(session, waiter, BuildBufLongStart(), data->size());
        end != StepEnd::None) {
        return toFileStatus(end);
    }
    const Bytes announce = BuildSndLong(static_cast<std::uint32_t>(data->size()));
    // Snd_Long is repeated each poll pause until the ready reply arrives. Only the waiter's
    // cancellation or silence budget leaves the loop otherwise.
    for (;;) {
        if (const auto reply = ExchangeCommand(session, announce)) {
            if (IsMachineReply(*reply)) {
                waiter.heardMachine();
            }
            if (StartsWith(*reply, kReplyReady)) {
                break;
            }
        }
        if (const StepEnd end = waiter.pause(session.timing.pollPause); end != StepEnd::None) {
            return toFileStatus(end);
        }
    }
    writeBlockAtOnce(session, *data);
    std::size_t matched = 0;
    // Either reply ends the read, and which one matched is not looked at.
    if (const StepEnd end = ReadRepliesUntil(session, waiter, {kReplySwathTaken, kReplyOver}, matched);
        end != StepEnd::None) {
        return toFileStatus(end);
    }
    return toFileStatus(WaitForIdle(session, control));
}

StepStatus WaitForIdle(LinkSession& session, const WaitControl& control) {
    StepWaiter waiter(session, control);
    return toStepStatus(RepeatUntilAccepted(session, waiter, BuildCommandFrame(kCodeStatus), kCodeStatus,
                                            session.timing.pollPause));
}

HeaderStatus SendRasterHeader(LinkSession& session, bool withLength, const JobGeometry& job,
                              const JobLinkSettings& settings, const WaitControl& control) {
    StepWaiter waiter(session, control);
    if (settings.machineType == 6) {
        const Bytes prepare = BuildCommandFrame(kCodePrepareRaster);
        // end is tested at the top of each pass, so the pause after a failed write or an
        // unaccepted reply can end the loop.
        for (StepEnd end = waiter.check();; end = waiter.pause(session.timing.pollPause)) {
            if (end != StepEnd::None) {
                return toHeaderStatus(end);
            }
            // The machine answers only after this wait; the turn keeps other threads
            // from taking the reply meanwhile.
            LinkTurn turn(session.state);
            if (!turn.write(prepare)) {
                continue;
            }
            // A false return from quietWait is treated as cancellation, never as MachineEnded.
            if (!waiter.quietWait(session.timing.prepareRasterWait)) {
                return HeaderStatus::Cancelled;
            }
            const auto reply = turn.read(ReplySize(session.kind));
            if (reply && IsMachineReply(*reply)) {
                waiter.heardMachine();
            }
            if (reply && IsAccepted(*reply, kCodePrepareRaster)) {
                break;
            }
        }
    }
    const std::uint32_t bytesPerColumn =
        RasterBytesPerColumn(job.queuedBottom, settings.scaleY, settings.lineWidth);
    // The waiter carries over from the prepare loop, so its silence budget spans both stages.
    return announce(session, waiter, BuildRasterHeaderFrame(bytesPerColumn, job, withLength), kCodeAnnounce,
                    session.timing.rasterAnnouncePause);
}

SwathStatus SendSwath(LinkSession& session, ByteView data, std::uint32_t fullSwathSize,
                      const std::atomic<int>& jobState, const WaitControl& control) {
    StepWaiter waiter(session, control);
    const Bytes askStart = BuildBufLongStart();
    const Bytes askPaused = BuildBufLong();
    for (;;) {
        if (const StepEnd end = waiter.check(); end != StepEnd::None) {
            return toSwathStatus(end);
        }
        // A paused job asks with the plain Buf_Long; any other state uses the start variant.
        const bool paused = jobState.load(std::memory_order_acquire) == kJobStatePausedInMachine;
        const auto reply = ExchangeCommand(session, paused ? askPaused : askStart);
        if (reply && StartsWith(*reply, kReplyEnd)) {
            return SwathStatus::MachineEnded;
        }
        const auto space = reply ? FreeSpace(*reply) : std::nullopt;
        if (space) {
            waiter.heardMachine();
        }
        // The state is read again after the exchange, so a pause or stop set during it is seen in
        // this pass.
        const int state = jobState.load(std::memory_order_acquire);
        // Room must be strictly greater: 40000 free bytes for a 40000-byte full swath keeps
        // waiting. With room and the job paused, nothing is sent and the caller comes back to this
        // swath.
        if (space && *space > fullSwathSize) {
            if (state == kJobStatePausedInMachine) {
                return SwathStatus::Paused;
            }
            break;
        }
        // A stop request is acted on only while there is no room. With room the swath goes out
        // first.
        if (state == kJobStateStopRequested) {
            return SwathStatus::StopRequested;
        }
        if (const StepEnd end = waiter.pause(session.timing.pollPause); end != StepEnd::None) {
            return toSwathStatus(end);
        }
    }
    // Announces data.size(), which can be 0 and can differ from the fullSwathSize the room was
    // checked against.
    const auto announced = ExchangeCommand(session, BuildSndLong(static_cast<std::uint32_t>(data.size())));
    if (announced && IsMachineReply(*announced)) {
        waiter.heardMachine();
    }
    if (announced && StartsWith(*announced, kReplyReady)) {
        if (session.kind == LinkKind::Usb) {
            if (const StepEnd end = WriteBlockInParts(session, waiter, data); end != StepEnd::None) {
                return toSwathStatus(end);
            }
        } else {
            writeBlockAtOnce(session, data);
        }
    }
    std::size_t matched = 0;
    if (const StepEnd end = ReadRepliesUntil(session, waiter, {kReplySwathTaken, kReplyOver}, matched);
        end != StepEnd::None) {
        return toSwathStatus(end);
    }
    // A match at 0 is kReplySwathTaken, the first expected reply. The other, kReplyOver, is
    // reported as the machine ending the job.
    return matched == 0 ? SwathStatus::Taken : SwathStatus::MachineEnded;
}

StepStatus SendStopFrame(LinkSession& session, const WaitControl& control) {
    // Each frame gets a fresh waiter, so its silence budget starts anew rather than continuing
    // from the job's earlier steps.
    StepWaiter waiter(session, control);
    return toStepStatus(RepeatUntilAccepted(session, waiter, BuildCommandFrame(kCodeStop), kCodeStop,
                                            session.timing.pollPause));
}

StepStatus SendPauseFrame(LinkSession& session, const WaitControl& control) {
    StepWaiter waiter(session, control);
    return toStepStatus(RepeatUntilAccepted(session, waiter, BuildCommandFrame(kCodePause), kCodePause,
                                            session.timing.pollPause));
}

}  // namespace vantorel
