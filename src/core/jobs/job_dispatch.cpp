/*
 * Carries one job through on the job thread: the job files are prepared and sent in their planned
 * order, then the machine type's follow-up runs. That follow-up is a raster print with a producer
 * thread feeding the swath sender, a wait for idle, or an immediate end. Each step writes its
 * result into the shared JobRecord: a plain outcome for normal and cancelled ends, and for
 * abnormal ones also the ended state, stored with release order so the other threads see it.
 * DispatchJob then lets a user's removal override a normal finish.
 */
#include "jobs/job_dispatch.h"

#include <thread>

#include "jobs/swath_sender.h"
#include "output/job_files.h"
#include "output/raster_producer.h"

namespace vantorel {

JobGeometry JobGeometryOf(const CFileInfo& file) {
    JobGeometry g;
    g.boundRight = file.m_rcBound.right;
    g.boundBottom = file.m_rcBound.bottom;
    g.queuedBottom = file.m_rcQueued.bottom;
    g.segmentLengthMm = file.m_nSegmentLength;
    return g;
}

namespace {

// Shown with the failing file, or with the preparation's reason, whenever a job file cannot be
// written or opened.
constexpr int kMessageFileFailed = 4090;

// Only the job thread writes outcome, and the owner reads it inside the synchronous JobEnded call,
// so it needs no atomic. State is shared with the commands and the raster threads, so it is stored
// atomically.
void endAbnormally(JobRecord& record, JobOutcome outcome) {
    record.state.store(kStateEnded, std::memory_order_release);
    record.outcome = outcome;
}

// Cancelled, and any value outside the enumeration, maps to Cancelled.
JobOutcome outcomeOf(SwathSenderEnd end) {
    switch (end) {
        case SwathSenderEnd::Finished:
            return JobOutcome::Finished;
        case SwathSenderEnd::EndedByMachine:
            return JobOutcome::EndedByMachine;
        case SwathSenderEnd::LinkLost:
            return JobOutcome::LinkLost;
        case SwathSenderEnd::Stopped:
            return JobOutcome::Stopped;
        case SwathSenderEnd::Cancelled:
            break;
    }
    return JobOutcome::Cancelled;
}

/// `StatusThread`: the job ends when the machine reports idle.
void StatusThread(JobRecord& record, LinkSession& session, const WaitControl& control) {
    // Done and Cancelled leave the state as it is; only a machine end marks the job ended, as
    // LinkLost.
    switch (WaitForIdle(session, control)) {
        case StepStatus::Done:
            record.outcome = JobOutcome::Finished;
            return;
        case StepStatus::MachineEnded:
            endAbnormally(record, JobOutcome::LinkLost);
            return;
        case StepStatus::Cancelled:
            record.outcome = JobOutcome::Cancelled;
            return;
    }
}

void printRaster(JobRecord& record, const JobSetup& setup, bool withLength, LinkSession& session,
                 const WaitControl& control, InkCounters& ink, IJobEvents& events) {
    // Set before the header is sent, so that even a job that stops at the header takes its history
    // percentage from the progress rather than 0 or 100.
    record.raster = true;
    const HeaderStatus header =
        SendRasterHeader(session, withLength, JobGeometryOf(record.file), setup.link, control);
    if (header == HeaderStatus::Cancelled) {
        record.outcome = JobOutcome::Cancelled;
        return;
    }
    if (header == HeaderStatus::MachineEnded) {
        endAbnormally(record, JobOutcome::LinkLost);
        return;
    }
    // A "too wide" reply was shown to the user; the print goes on as the machine asks.
    const RasterJob job{record.file.m_plot, record.file.m_rcBound, setup.raster, setup.heads};
    const RasterGeometry geometry = ComputeRasterGeometry(job.bound, job.settings);
    SwathBufferPair swaths;
    std::atomic<bool> producerDone{false};
    // The producer fills the swath pair while the sender below empties it; producerDone, stored
    // with release once the producer returns, tells the sender that no more swaths will come.
    std::thread producer([&] {
        RasterPrintThread(job, swaths, record.state, ink, record.cancel);
        producerDone.store(true, std::memory_order_release);
    });
    const SwathSenderEnd end = SwathSenderThread(record, swaths, geometry, session, control, producerDone,
                                                 [&] { events.JobProgress(record); });
    // The producer holds references to job, swaths and producerDone, so it must be joined before
    // they leave scope; destroying a joinable thread would also terminate the program.
    producer.join();
    record.outcome = outcomeOf(end);
}

void runJob(JobRecord& record, const JobSetup& setup, LinkSession& session, const WaitControl& control,
            InkCounters& ink, IJobEvents& events) {
    CFileInfo& file = record.file;
    const PreparedJob job = PrepareJobOutput(setup.params.g_nMachineType, setup.params, setup.knifeKind,
                                             file.m_plot, file.m_rcBound, file.m_nStartOffset, setup.files);
    if (!job.files) {
        session.prompt.Message(kMessageFileFailed, job.files.message());
        endAbnormally(record, JobOutcome::FilesNotWritten);
        return;
    }
    const JobGeometry geometry = JobGeometryOf(file);
    // Any status other than Sent ends the job at once, so the later files of the plan are not
    // sent.
    for (const JobFileSend& send : job.sends) {
        switch (
            SendFile(session, static_cast<FileKind>(send.kind), send.file, geometry, setup.link, control)) {
            case FileStatus::Sent:
                events.JobFileSent(record, send.file, send.kind);
                continue;
            case FileStatus::CannotOpen:
                session.prompt.Message(kMessageFileFailed, send.file.string());
                endAbnormally(record, JobOutcome::FilesNotWritten);
                return;
            case FileStatus::MachineEnded:
                endAbnormally(record, JobOutcome::LinkLost);
                return;
            case FileStatus::Cancelled:
                record.outcome = JobOutcome::Cancelled;
                return;
        }
    }
    switch (job.followUp) {
        case JobFollowUp::RasterPrint:
            printRaster(record, setup, job.rasterWithLength, session, control, ink, events);
            return;
        case JobFollowUp::StatusWait:
            StatusThread(record, session, control);
            return;
        case JobFollowUp::EndAtOnce:
            record.outcome = JobOutcome::Finished;
            return;
        case JobFollowUp::None:
            // No thread would ever end such a job: it ends here, after whatever files
            // it had (the knife file of a cutter without drawing, for example).
            record.outcome = job.sends.empty() ? JobOutcome::NothingToSend : JobOutcome::Finished;
            return;
    }
}

}  // namespace

// Only a Finished outcome is rewritten: abnormal ends store the ended state themselves, so a check
// on the state alone would hide their reason.
void DispatchJob(JobRecord& record, const JobSetup& setup, LinkSession& session, const WaitControl& control,
                 InkCounters& ink, IJobEvents& events) {
    runJob(record, setup, session, control, ink, events);
    const int state = record.state.load(std::memory_order_acquire);
    if (record.outcome == JobOutcome::Finished && (state == kStateEnded || state == kStateProducerStopped)) {
        // Removed by the user while working, after everything had gone out: the
        // removal is what the queue sees.
        record.outcome = JobOutcome::Stopped;
    }
}

}  // namespace vantorel
