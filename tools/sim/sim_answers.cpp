// The simulated machine's answer to each frame: announcements, status, stop and
// pause, free space and block offers, test prints and the parameter block.

#include <string>

#include "sim_machine.h"
#include "sim_names.h"
#include "sim_para.h"

namespace vantorel {

namespace {

// Status 0 answers a refused parameter write. Status 1 answers a test print that is out of width;
// announcements use kStatusTooWide for the same case.
constexpr std::uint8_t kStatusRefused = 0;
constexpr std::uint8_t kStatusOutOfWidth = 1;  // test prints

// Done maps to "accepted", TooWide to "too wide", and any other status to "refused".
std::string statusText(std::uint8_t status) {
    return status == kStatusDone ? "accepted" : status == kStatusTooWide ? "too wide" : "refused";
}

// A reply "Msg_" with the code and the status, and what it says.
void commandReply(Bytes& reply, std::string& meaning, std::uint16_t code, std::uint8_t status,
                  std::string text) {
    // For example, a refused parameter write gives the meaning "Msg_ code 81 status 0: refused".
    reply = BuildCommandReply(code, status);
    meaning = "Msg_ code " + std::to_string(code) + " status " + std::to_string(status) + ": " + text;
}

}  // namespace

// Frame kinds not listed fall through to an empty Answer, which handleFrame records without
// sending any reply.
SimMachine::Answer SimMachine::answer(const Frame& frame) {
    switch (frame.kind) {
        case FrameKind::Command:
            return answerCommand(frame);
        case FrameKind::ParaRead:
            return answerParaRead();
        case FrameKind::BufLongStart:
        case FrameKind::BufLong:
            return answerSpace(frame);
        case FrameKind::SndLong:
            return answerBlockOffer(frame);
    }
    return {};
}

// The first switch returns for codes that have their own handler. An announcement whose header
// decodes neither way breaks out, reaches the default of the second switch, and gets no reply.
SimMachine::Answer SimMachine::answerCommand(const Frame& frame) {
    const std::string head = "command " + std::to_string(frame.code) + ": ";
    switch (frame.code) {
        // The raster layout is tried first; the plain job header is tried only when that layout
        // does not decode.
        case kCodeAnnounce:
            if (const auto raster = DecodeRasterHeader(frame)) {
                return announceRaster(*raster);
            }
            if (const auto header = DecodeJobHeader(frame)) {
                return announceFile(frame, *header);
            }
            break;
        case kCodeKnifeFile:
        case kCodePenFile:
            if (const auto header = DecodeJobHeader(frame)) {
                return announceFile(frame, *header);
            }
            break;
        case kCodeStatus:
            return answerStatus();
        case kCodeFeedTest:
        case kCodeHeadTest:
        case kCodeBidirTest:
            return answerTestPrint(frame);
        case kCodeSetPara:
            return answerParaWrite(frame);
        default:
            break;
    }
    Answer a;
    a.commandReply = true;
    Bytes reply;
    switch (frame.code) {
        case kCodeStop:
            a.meaning = head + "stop the raster job";
            // The raster job is only marked to end; it is closed at the next step, after this
            // reply has been recorded. Resetting m_busyUntil to now makes the next status query
            // report idle.
            if (m_raster) {
                endRasterAfterReply("stopped by the system");
            }
            m_busyUntil = m_clock.now();
            commandReply(reply, a.replyMeaning, frame.code, kStatusDone, "stopped");
            break;
        case kCodePause:
            a.meaning = head + "pause the raster job";
            if (m_raster) {
                // Pause only sets the flag. A later Buf_Long_Start question clears it again in
                // answerSpace.
                m_raster->paused = true;
            }
            commandReply(reply, a.replyMeaning, frame.code, kStatusDone, "paused");
            break;
        case kCodePrepareRaster:
            a.meaning = head + "prepare for an inkjet raster job";
            // prepareTime is added to the reply delay in sendReply, on top of any
            // --reply-delay-ms.
            a.extraDelay = m_options.prepareTime;
            commandReply(reply, a.replyMeaning, frame.code, kStatusDone, "prepared");
            break;
        default:
            // No reply goes out, and commandReply stays false, so the wrong-code fault never
            // counts this frame as a reply to alter.
            a.meaning = head + "not known to the machine, no reply";
            a.commandReply = false;
            return a;
    }
    a.reply = std::move(reply);
    return a;
}

SimMachine::Answer SimMachine::announceFile(const Frame& frame, const JobHeader& header) {
    // An open raster job is closed and recorded before a file job takes its place.
    if (m_raster) {
        finishRaster("the next job was announced");
    }
    int number = 0;
    // A repeated announcement (no bytes received yet, same code and same header) keeps its job
    // number, so a retry does not use up a new number. Any other open file job is written to the
    // jobs record as unfinished.
    if (m_file && m_file->received == 0 && m_file->code == frame.code && m_file->header == header) {
        number = m_file->number;  // the same announcement again
    } else {
        if (m_file) {
            finishFile("the next job was announced");
        }
        number = m_nextJob++;
    }
    // Both counters start at zero, including for a repeated announcement.
    m_file = FileJob{number, frame.code, header, 0, 0};
    // The first free-space question after this announcement may start the full-buffer window.
    m_fullArmed = true;

    Answer a;
    a.meaning = "command " + std::to_string(frame.code) + ": " + FileKindText(frame.code) + " of " +
                std::to_string(header.fileLength) + " bytes, width " + std::to_string(header.widthMm) + " mm";
    if (header.lengthMm) {
        a.meaning += ", length " + std::to_string(*header.lengthMm) + " mm";
    }
    if (header.segmentLengthMm) {
        a.meaning += ", segment " + std::to_string(*header.segmentLengthMm) + " mm";
    }
    a.meaning += " (job " + std::to_string(number) + ")";
    Bytes reply;
    commandReply(reply, a.replyMeaning, frame.code, announceStatus(), statusText(announceStatus()));
    a.reply = std::move(reply);
    a.commandReply = true;
    return a;
}

SimMachine::Answer SimMachine::announceRaster(const RasterHeader& header) {
    if (m_file) {
        finishFile("the next job was announced");
    }
    // On a repeat with no swaths taken, the existing job object is kept with its flags, such as
    // paused and spaceAsked.
    if (m_raster && m_raster->swathsTaken() == 0 && m_raster->header() == header) {
        // the same announcement again
    } else {
        if (m_raster) {
            finishRaster("the next job was announced");
        }
        // The job number is taken only when a new job object is made.
        m_raster = std::make_unique<SimRasterJob>(m_nextJob++, header);
    }
    m_fullArmed = true;

    Answer a;
    a.meaning = "command 1: raster job, " + std::to_string(header.bytesPerColumn) + " bytes per column";
    if (header.lengthMm) {
        a.meaning += ", length " + std::to_string(*header.lengthMm) + " mm";
    }
    a.meaning += " (job " + std::to_string(m_raster->number()) + ")";
    Bytes reply;
    commandReply(reply, a.replyMeaning, kCodeAnnounce, announceStatus(), statusText(announceStatus()));
    a.reply = std::move(reply);
    a.commandReply = true;
    return a;
}

SimMachine::Answer SimMachine::answerStatus() {
    // A status query marks an open raster job "finished". It is closed at the next step, once this
    // reply has been recorded.
    if (m_raster) {
        endRasterAfterReply("finished");
    }
    // m_busyUntil is pushed forward by workTime in completeBlock after each swath, file or loose
    // block, so the machine stays busy that long.
    const bool busy = m_clock.now() < m_busyUntil;
    Answer a;
    a.meaning = "command 2: status query";
    Bytes reply;
    commandReply(reply, a.replyMeaning, kCodeStatus, busy ? kStatusBusy : kStatusDone,
                 busy ? "busy, still working" : "idle");
    a.reply = std::move(reply);
    a.commandReply = true;
    return a;
}

// Zero while the full-buffer window lasts, otherwise the whole bufferBytes. The value does not
// shrink as blocks arrive.
std::uint32_t SimMachine::freeSpace() {
    return m_clock.now() < m_fullUntil ? 0 : m_options.bufferBytes;
}

SimMachine::Answer SimMachine::answerSpace(const Frame& frame) {
    // Buf_Long is the question asked while the raster job is paused; Buf_Long_Start is the plain
    // form.
    const bool pausedForm = frame.kind == FrameKind::BufLong;
    Answer a;
    a.meaning = pausedForm ? "Buf_Long: free space? (raster job paused)" : "Buf_Long_Start: free space?";
    const SimFaults& f = m_options.faults;
    if (m_raster) {
        // A Buf_Long_Start question resumes a job. A Buf_Long that is the job's first space
        // question, with no pause command before it, marks the job as started paused. finishRaster
        // then also records it as a square test print.
        if (!pausedForm) {
            m_raster->paused = false;  // the job runs again
        } else if (!m_raster->spaceAsked && !m_raster->paused) {
            m_raster->startedPaused = true;
        }
        m_raster->spaceAsked = true;
        // With --end-after-swaths 2 and the "End_" reply, the first space question after two
        // swaths gets "End_" followed by a big-endian 32-bit zero. The job is then closed at the
        // next step.
        if (f.endAfterSwaths && f.endReply == MachineEndReply::EndTag &&
            m_raster->swathsTaken() >= *f.endAfterSwaths) {
            Bytes reply = TagBytes(kReplyEnd);
            AppendBE32(reply, 0);
            a.reply = std::move(reply);
            a.replyMeaning = "End_: the machine ended the raster job on purpose";
            endRasterAfterReply(MachineEndedText(m_raster->swathsTaken()));
            return a;
        }
    }
    // Only the first question after an announcement opens the window, because the flag is cleared
    // right after. With --full-buffer-ms 2000, every question gets 0 for two seconds from that
    // moment.
    if (m_fullArmed && f.fullBufferFor.count() > 0) {
        m_fullUntil = m_clock.now() + f.fullBufferFor;
    }
    m_fullArmed = false;
    const std::uint32_t space = freeSpace();
    a.reply = BuildFreeSpaceReply(space);
    a.replyMeaning =
        "free space " + std::to_string(space) + " bytes" + (space == 0 ? " (full on purpose)" : "");
    return a;
}

SimMachine::Answer SimMachine::answerBlockOffer(const Frame& frame) {
    const std::uint32_t length = frame.blockLength;
    Answer a;
    PendingBlock block;
    block.length = length;
    std::string what;
    // The target follows the open job: raster first, then file, and loose when neither is open.
    if (m_raster) {
        block.target = BlockTarget::Swath;
        what = "swath " + std::to_string(m_raster->swathsTaken() + 1) + " of job " +
               std::to_string(m_raster->number());
    } else if (m_file) {
        block.target = BlockTarget::File;
        what = "the file of job " + std::to_string(m_file->number);
    } else {
        block.target = BlockTarget::Loose;
        what = "no job announced";
    }
    a.meaning = "Snd_Long: block of " + std::to_string(length) + " bytes (" + what + ")";
    const std::uint32_t space = freeSpace();
    // With a 4096-byte buffer, a 5000-byte offer is answered with the free space 4096 and no offer
    // is kept, so the following bytes are scanned as frames. An offer of exactly 4096 is accepted.
    if (length > space) {
        a.reply = BuildFreeSpaceReply(space);
        a.replyMeaning =
            "refused: the block is larger than the free space of " + std::to_string(space) + " bytes";
        return a;
    }
    a.reply = TagBytes(kReplyReady);
    a.replyMeaning = "Msg_OkS : ready for the block";
    // handleFrame takes this offer as the pending block only if the reply goes out unaltered.
    a.offer = std::move(block);
    return a;
}

SimMachine::Answer SimMachine::answerTestPrint(const Frame& frame) {
    nlohmann::ordered_json j = stamp();
    j["code"] = frame.code;
    Answer a;
    // The decoders are tried in the order feed, bidirectional, heads. When none decodes, the
    // record has no "print" field and the meaning shows empty parentheses.
    if (const auto feed = DecodeFeedTest(frame)) {
        j["print"] = "paper feed";
        j["feedErrorMm"] = *feed;
    } else if (const auto bidir = DecodeBidirTest(frame)) {
        j["print"] = "bidirectional";
        j["printWidthMm"] = bidir->printWidth;
        j["bidirErrorMm"] = bidir->bidirError;
    } else if (const auto heads = DecodeHeadTest(frame)) {
        j["print"] = "heads";
        j["overlapError"] = heads->overlap;
        j["shiftError"] = heads->shift;
    }
    // Every test print is recorded, whether it decodes or not.
    m_record.line(kSimTestPrintsFile, j);
    a.meaning = "command " + std::to_string(frame.code) + ": test print (" + j.value("print", "") + ")";
    // Status 1 ("out of width") is used only when tooWide() holds; otherwise the print is reported
    // as printed.
    const std::uint8_t status = tooWide() ? kStatusOutOfWidth : kStatusDone;
    Bytes reply;
    commandReply(reply, a.replyMeaning, frame.code, status, tooWide() ? "out of width" : "printed");
    a.reply = std::move(reply);
    a.commandReply = true;
    return a;
}

SimMachine::Answer SimMachine::answerParaWrite(const Frame& frame) {
    Answer a;
    a.meaning = "command 81: parameter block of " + std::to_string(frame.size) + " bytes";
    nlohmann::ordered_json j = stamp();
    j["bytes"] = frame.size;
    std::uint8_t status = kStatusDone;
    // ApplyParaWrite yields the new block, or nothing when the frame has another family's layout.
    // A refused write leaves m_para unchanged and sends status 0.
    if (const auto block = ApplyParaWrite(frame, m_options.family, m_para)) {
        m_para = *block;
        ++m_paraWrites;
        j["write"] = m_paraWrites;
        j["block"] = HexString(m_para);
        j["fields"] = ParaBlockJson(m_para, m_options.family);
        // The state file is rewritten only for a stored write.
        writeState();
    } else {
        status = kStatusRefused;
        j["refused"] = "the layout of another machine family";
    }
    // Each write is recorded, the refused ones included.
    m_record.line(kSimParaWritesFile, j);
    Bytes reply;
    commandReply(reply, a.replyMeaning, kCodeSetPara, status, status == kStatusDone ? "stored" : "refused");
    a.reply = std::move(reply);
    a.commandReply = true;
    return a;
}

// The reply is laid out for the chosen version tag. commandReply stays false, so only the garbage
// fault can alter this reply.
SimMachine::Answer SimMachine::answerParaRead() {
    Answer a;
    a.meaning = "Msg_Read: parameter block";
    a.reply = BuildParaReplyLan(m_para, m_options.versionTag);
    a.replyMeaning = "parameter block, " + std::string(VersionTagName(m_options.versionTag)) + " tag";
    return a;
}

}  // namespace vantorel
