/*
 * Models the machine behind one connection at a time. feed() appends incoming bytes, and the
 * caller then calls step() repeatedly. step() either fills a pending data block or scans one frame
 * and passes it to answer(); the replies and a close request go into the SimActions it is given.
 * The open file job, the raster job and the pending block decide where data goes and how frames
 * are read. Everything seen and sent is written to the SimRecord as JSON lines, and the parameter
 * block to a state file. A raster job is closed only at the next step after the reply that ended
 * it.
 */
#include "sim_machine.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "sim_names.h"
#include "sim_para.h"

namespace vantorel {

namespace {

// Only the first 32 bytes of each frame go into the "hex" field; "len" still gives the full
// length.
constexpr std::size_t kHexBytes = 32;  // bytes of each frame shown in the frame record

// Three bytes that no reader takes for a reply.
Bytes garbageReply() {
    return Bytes{0x00, 0xFF, 0x00};
}

// The result is UTC wall time with milliseconds, for example "2024-01-02T03:04:05.678Z"; the
// milliseconds come from the epoch count modulo 1000.
std::string wallTime() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900,
                  utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(ms));
    return text;
}

// Zero-pads to three digits, so 7 becomes "007". Numbers of 1000 and above keep all their digits.
std::string number3(int n) {
    char text[16];
    std::snprintf(text, sizeof text, "%03d", n);
    return text;
}

// Length and segment appear only when the header carries them.
nlohmann::ordered_json announcedJson(const JobHeader& h) {
    nlohmann::ordered_json j{{"fileLength", h.fileLength}, {"widthMm", h.widthMm}};
    if (h.lengthMm) {
        j["lengthMm"] = *h.lengthMm;
    }
    if (h.segmentLengthMm) {
        j["segmentLengthMm"] = *h.segmentLengthMm;
    }
    return j;
}

}  // namespace

SimMachine::SimMachine(const SimOptions& options, SimRecord& record, IClock& clock)
    : m_options(options), m_record(record), m_clock(clock), m_start(clock.now()) {
    // The block from --param-block is used if one was given, otherwise the default for the family.
    m_para = options.paraBlock.value_or(DefaultParaBlock(options.family));
    // Job numbers start at what the record reports as its first free number.
    m_nextJob = record.firstFreeJobNumber();
    // Both deadlines start at the start time, so the machine is neither busy nor full at first.
    m_busyUntil = m_start;
    m_fullUntil = m_start;
    recordEvent("started", "parameter block of the " + std::string(ParaFamilyName(options.family)) +
                               " family, buffer " + std::to_string(options.bufferBytes) + " bytes");
    // The state file is written once at start, then after each stored parameter write.
    writeState();
}

// --- bytes in ------------------------------------------------------------------

ByteView SimMachine::input() const {
    // Bytes before m_inputStart are already consumed but not yet erased.
    return ByteView(m_input).subspan(m_inputStart);
}

void SimMachine::consume(std::size_t count) {
    m_inputStart += count;
    // Once everything is consumed, the buffer is emptied at no cost instead of erased from the
    // front.
    if (m_inputStart >= m_input.size()) {
        m_input.clear();
        m_inputStart = 0;
    }
}

void SimMachine::feed(ByteView bytes) {
    // The consumed prefix is erased only when it is at least half the buffer. With 100 bytes and
    // 60 consumed, the 60 go before the append; with 30 consumed, nothing is erased.
    if (m_inputStart > 0 && m_inputStart >= m_input.size() / 2) {
        m_input.erase(m_input.begin(), m_input.begin() + static_cast<std::ptrdiff_t>(m_inputStart));
        m_inputStart = 0;
    }
    m_input.insert(m_input.end(), bytes.begin(), bytes.end());
}

void SimMachine::connectionOpened(std::string_view peer) {
    // The counter is written as "conn" in every record, so lines can be told apart by connection.
    ++m_connection;
    m_input.clear();
    m_inputStart = 0;
    recordEvent("connected", peer);
}

// A cut-off file block still counts: its bytes go to the .part file and into received. The file
// job stays open, so finishFile later reports it as incomplete.
void SimMachine::connectionClosed(std::string_view reason) {
    if (m_block) {
        const PendingBlock& b = *m_block;
        recordFrame("in", b.data, b.data.size(),
                    "data: " + std::to_string(b.data.size()) + " of the " + std::to_string(b.length) +
                        " bytes of a block, cut off");
        if (b.target == BlockTarget::File && m_file) {
            m_record.append(jobFileName(*m_file) + ".part", b.data);
            m_file->received += b.data.size();
        }
        m_block.reset();
    }
    if (inputSize() > 0) {
        // A partial frame left in the buffer is recorded and then dropped; it is not carried over
        // to the next connection.
        recordFrame("in", input(), inputSize(), "the beginning of a frame that never ended, dropped");
    }
    m_input.clear();
    m_inputStart = 0;
    recordEvent("disconnected", reason);
}

void SimMachine::finish() {
    // All open jobs are recorded as ended by the run, including a raster job whose end was still
    // waiting.
    endJobs("the run ended");
    recordEvent("stopped", "");
}

SimMachine::Progress SimMachine::step(bool settled, SimActions& out) {
    // A raster end marked while answering the previous frame is recorded here, after that reply.
    recordEndedRaster();
    // While a block is pending, input is block data, not frames.
    if (m_block) {
        return stepBlock(out);
    }
    if (inputSize() == 0) {
        return Progress::NeedBytes;
    }
    const ByteView in = input();
    const FrameScan scan = ScanFrame(in);
    switch (scan.status) {
        case ScanStatus::NeedMore:
            return Progress::NeedBytes;
        case ScanStatus::Garbage:
            // Unreadable bytes are recorded and consumed, so the scan moves on to the next frame.
            handleGarbage(in.first(scan.consumed));
            consume(scan.consumed);
            return Progress::Acted;
        case ScanStatus::Frame:
            break;
    }
    // A frame that could still grow is handled only when settled is true. Otherwise Settle is
    // returned and nothing is consumed.
    if (scan.mayGrow && !settled) {
        return Progress::Settle;
    }
    handleFrame(scan.frame, in.first(scan.consumed), out);
    consume(scan.consumed);
    return Progress::Acted;
}

SimMachine::Progress SimMachine::stepBlock(SimActions& out) {
    PendingBlock& b = *m_block;
    const auto& cutAfter = m_options.faults.closeAfterBlockBytes;
    // Once the block has reached N bytes and is still incomplete, the machine asks for the
    // connection to close. The take below never goes past N, so the cut comes at exactly N.
    if (cutAfter && b.data.size() >= *cutAfter && b.data.size() < b.length) {
        recordEvent("closing", "on purpose after " + std::to_string(b.data.size()) + " bytes of a block of " +
                                   std::to_string(b.length));
        out.close = true;
        return Progress::Acted;
    }
    if (inputSize() == 0) {
        return Progress::NeedBytes;
    }
    // The take is limited to the bytes still missing. For example, with --close-after-bytes 1000,
    // a 4096-byte block and 1500 bytes waiting, it takes 1000; the next step then requests the
    // close.
    std::size_t take = std::min<std::size_t>(inputSize(), b.length - b.data.size());
    if (cutAfter) {
        take = std::min<std::size_t>(take, *cutAfter - b.data.size());
    }
    const ByteView in = input().first(take);
    b.data.insert(b.data.end(), in.begin(), in.end());
    consume(take);
    if (b.data.size() == b.length) {
        completeBlock(out, Millis{0});
    }
    return Progress::Acted;
}

void SimMachine::handleGarbage(ByteView raw) {
    recordFrame("in", raw, raw.size(), "not a frame, ignored");
}

// Frames are counted before this check, so N frames are answered. With N = 3, the fourth frame and
// every later one get no reply; with N = 0, no frame is answered.
bool SimMachine::silent() const {
    const auto& after = m_options.faults.silentAfterFrames;
    return after && m_frames > *after;
}

void SimMachine::handleFrame(const Frame& frame, ByteView raw, SimActions& out) {
    // Both counters include the current frame before the faults test them against N.
    ++m_frames;
    if (frame.kind == FrameKind::Command) {
        ++m_commands;
    }
    Answer a = answer(frame);
    recordFrame("in", raw, frame.size, a.meaning);
    if (!a.reply) {
        return;
    }
    Bytes reply = std::move(*a.reply);
    std::string meaning = std::move(a.replyMeaning);
    bool altered = false;
    const SimFaults& f = m_options.faults;
    // Garbage takes precedence over a wrong code. The every-N tests use the frame counter for
    // garbage and the command counter for wrong codes.
    if (f.garbageEvery && *f.garbageEvery > 0 && m_frames % *f.garbageEvery == 0) {
        reply = garbageReply();
        meaning = "garbage on purpose instead of: " + meaning;
        altered = true;
    } else if (a.commandReply && f.wrongCodeEvery && *f.wrongCodeEvery > 0 &&
               m_commands % *f.wrongCodeEvery == 0) {
        // Byte 5 of the reply is raised by one, and the meaning reports the new value.
        reply[5] = static_cast<std::uint8_t>(reply[5] + 1);
        meaning = "wrong code on purpose (" + std::to_string(reply[5]) + ") instead of: " + meaning;
        altered = true;
    }
    // The silent check comes after the alteration, so the record says which reply was held back. A
    // pending offer is also dropped here.
    if (silent()) {
        recordFrame("out", {}, 0, "silent on purpose, no reply instead of: " + meaning);
        return;
    }
    sendReply(out, std::move(reply), meaning, a.extraDelay);
    // An altered reply never starts a block, so the bytes that follow are scanned as frames.
    if (a.offer && !altered) {
        m_block = std::move(a.offer);
        // A zero-length block completes at once, and its reply waits emptyBlockGap.
        if (m_block->length == 0) {
            completeBlock(out, m_options.emptyBlockGap);
        }
    }
}

void SimMachine::sendReply(SimActions& out, Bytes bytes, std::string_view meaning, Millis extraDelay) {
    // The fault delay applies to every reply; the extra delay comes from the answer, as with
    // prepareTime, or from the gap of a block.
    const Millis delay = m_options.faults.replyDelay + extraDelay;
    recordFrame("out", bytes, bytes.size(), meaning, delay);
    out.replies.push_back(SimReply{std::move(bytes), delay});
}

std::uint8_t SimMachine::announceStatus() const {
    return tooWide() ? kStatusTooWide : kStatusDone;
}

std::string SimMachine::jobFileName(const FileJob& job) const {
    // Job 7 announced with the knife code is saved as "job-007-knife.plt"; any other code gives
    // "-pen.plt".
    return "job-" + number3(job.number) + (job.code == kCodeKnifeFile ? "-knife.plt" : "-pen.plt");
}

// --- blocks and jobs -------------------------------------------------------------

void SimMachine::completeBlock(SimActions& out, Millis gap) {
    // The block is moved out and reset first, so the machine is back to reading frames whichever
    // branch follows.
    PendingBlock b = std::move(*m_block);
    m_block.reset();
    const SimFaults& f = m_options.faults;
    const std::string size = std::to_string(b.length) + " bytes";
    if (b.target == BlockTarget::Swath && m_raster) {
        const std::string which = "swath " + std::to_string(m_raster->swathsTaken() + 1) + " of job " +
                                  std::to_string(m_raster->number());
        recordFrame("in", b.data, b.data.size(), "data: " + which + ", " + size);
        // This check comes before addSwath. With --end-after-swaths 2 and the "Msg_End " reply,
        // the third swath is not added and is answered with "Msg_End ".
        if (f.endAfterSwaths && f.endReply == MachineEndReply::MsgEnd &&
            m_raster->swathsTaken() >= *f.endAfterSwaths) {
            endRasterAfterReply(MachineEndedText(m_raster->swathsTaken()));
            sendReply(out, TagBytes(kReplyOver), "Msg_End : the machine ended the raster job on purpose",
                      gap);
            return;
        }
        const auto result = m_raster->addSwath(b.data);
        m_busyUntil = m_clock.now() + m_options.workTime;
        std::string meaning =
            "Msg_OkPG: " + which + " taken, " + std::to_string(result.groups) + " column groups";
        if (result.error != SwathDecodeError::None) {
            meaning += ", not printable";
        }
        sendReply(out, TagBytes(kReplySwathTaken), meaning, gap);
        return;
    }
    if (b.target == BlockTarget::File && m_file) {
        FileJob& job = *m_file;
        const std::string part = jobFileName(job) + ".part";
        recordFrame("in", b.data, b.data.size(),
                    "data: file of job " + std::to_string(job.number) + ", " + size);
        m_record.append(part, b.data);
        job.received += b.data.size();
        ++job.blocks;
        // Until the announced length is reached, each block is answered with "Msg_OkPG". The block
        // that reaches or passes it renames the .part file and ends the job with "Msg_End ".
        if (job.received < job.header.fileLength) {
            sendReply(out, TagBytes(kReplySwathTaken),
                      "Msg_OkPG: " + std::to_string(job.received) + " of " +
                          std::to_string(job.header.fileLength) + " bytes of the file",
                      gap);
            return;
        }
        m_record.rename(part, jobFileName(job));
        nlohmann::ordered_json j = stamp();
        j["job"] = job.number;
        j["kind"] = FileKindText(job.code);
        j["code"] = job.code;
        j["announced"] = announcedJson(job.header);
        j["received"] = job.received;
        j["file"] = jobFileName(job);
        // A file that received more than announced is still complete, with the excess noted.
        j["outcome"] =
            job.received == job.header.fileLength ? "complete" : "complete, more bytes than announced";
        m_record.line(kSimJobsFile, j);
        m_file.reset();
        m_busyUntil = m_clock.now() + m_options.workTime;
        sendReply(out, TagBytes(kReplyOver), "Msg_End : the file is complete", gap);
        return;
    }
    // A block outside any job takes its own job number and is written whole as one file.
    const int number = m_nextJob++;
    const std::string name = "job-" + number3(number) + "-data.bin";
    recordFrame("in", b.data, b.data.size(), "data: block without an announced job, " + size);
    m_record.write(name, b.data);
    nlohmann::ordered_json j = stamp();
    j["job"] = number;
    j["kind"] = "block without an announcement";
    j["received"] = b.data.size();
    j["file"] = name;
    j["outcome"] = "complete";
    m_record.line(kSimJobsFile, j);
    m_busyUntil = m_clock.now() + m_options.workTime;
    sendReply(out, TagBytes(kReplyOver), "Msg_End : the block is complete", gap);
}

// The outcome is only stored here; recordEndedRaster closes the job at the next step or at
// endJobs.
void SimMachine::endRasterAfterReply(std::string outcome) {
    m_rasterEnding = std::move(outcome);
}

void SimMachine::recordEndedRaster() {
    if (m_rasterEnding) {
        const std::string outcome = std::move(*m_rasterEnding);
        m_rasterEnding.reset();
        finishRaster(outcome);
    }
}

void SimMachine::endJobs(std::string_view outcome) {
    recordEndedRaster();
    if (m_file) {
        finishFile(outcome);
    }
    if (m_raster) {
        finishRaster(outcome);
    }
}

// Requires an open file job. A job with no data has null for "file", otherwise the .part name.
void SimMachine::finishFile(std::string_view outcome) {
    const FileJob& job = *m_file;
    nlohmann::ordered_json j = stamp();
    j["job"] = job.number;
    j["kind"] = FileKindText(job.code);
    j["code"] = job.code;
    j["announced"] = announcedJson(job.header);
    j["received"] = job.received;
    j["file"] = job.received > 0 ? nlohmann::ordered_json(jobFileName(job) + ".part")
                                 : nlohmann::ordered_json(nullptr);
    j["outcome"] = std::string(job.received == 0 ? "no data, " : "incomplete, ") + std::string(outcome);
    m_record.line(kSimJobsFile, j);
    m_file.reset();
}

void SimMachine::finishRaster(std::string_view outcome) {
    const SimRasterJob& job = *m_raster;
    nlohmann::ordered_json j = job.summary(outcome);
    const std::string name = "job-" + number3(job.number()) + "-raster.png";
    // When the print cannot be encoded as PNG, "file" is null.
    if (const auto png = EncodeMonoPng(job.print())) {
        m_record.write(name, *png);
        j["file"] = name;
    } else {
        j["file"] = nullptr;
    }
    nlohmann::ordered_json line = stamp();
    line.update(j);
    m_record.line(kSimJobsFile, line);
    // A job marked started paused in answerSpace is also recorded as a square test print that
    // points to the same file.
    if (job.startedPaused) {
        nlohmann::ordered_json print = stamp();
        print["code"] = kCodeAnnounce;
        print["print"] = "square";
        print["job"] = job.number();
        print["file"] = j["file"];
        print["picture"] = j["picture"];
        m_record.line(kSimTestPrintsFile, print);
    }
    m_raster.reset();
}

// --- records ---------------------------------------------------------------------

nlohmann::ordered_json SimMachine::stamp() {
    // "ms" comes from the given clock and counts from the machine's start, while "time" is wall
    // time.
    const auto ms = std::chrono::duration_cast<Millis>(m_clock.now() - m_start).count();
    return nlohmann::ordered_json{{"time", wallTime()}, {"ms", ms}};
}

void SimMachine::recordFrame(std::string_view direction, ByteView bytes, std::size_t length,
                             std::string_view meaning, Millis delay) {
    nlohmann::ordered_json j = stamp();
    j["conn"] = m_connection;
    j["dir"] = direction;
    // length can differ from the bytes shown: a frame gives frame.size, and a suppressed reply
    // gives 0 with no bytes.
    j["len"] = length;
    j["hex"] = HexString(bytes.first(std::min(bytes.size(), kHexBytes)));
    j["meaning"] = meaning;
    // "delayMs" appears only when a reply was actually delayed.
    if (delay.count() > 0) {
        j["delayMs"] = delay.count();
    }
    m_record.line(kSimFramesFile, j);
}

void SimMachine::recordEvent(std::string_view event, std::string_view detail) {
    nlohmann::ordered_json j = stamp();
    j["conn"] = m_connection;
    j["event"] = event;
    if (!detail.empty()) {
        j["detail"] = detail;
    }
    m_record.line(kSimFramesFile, j);
}

void SimMachine::writeState() {
    nlohmann::ordered_json j;
    j["family"] = ParaFamilyName(m_options.family);
    j["versionTag"] = VersionTagName(m_options.versionTag);
    j["block"] = HexString(m_para);
    j["fields"] = ParaBlockJson(m_para, m_options.family);
    j["paraWrites"] = m_paraWrites;
    // Indented by two spaces. With the replace handler, invalid UTF-8 in a string is replaced
    // instead of throwing during dump.
    const std::string text = j.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
    m_record.write(kSimStateFile, ByteView(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

}  // namespace vantorel
