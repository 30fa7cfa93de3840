#include "jobs/swath_sender.h"

#include <limits>
#include <thread>

#include "jobs/job_progress.h"

namespace vantorel {

namespace {

bool removedOrStopped(int state) {
    return state == kStateEnded || state == kStateProducerStopped;
}

// Waits until the producer has stopped or finished, so that neither thread is left
// touching the buffers. The producer sees state 3 while it waits for a free buffer
// or right after rendering, whichever comes first.
void waitForProducer(const JobRecord& record, const std::atomic<bool>& producerDone) {
    while (record.state.load(std::memory_order_acquire) != kStateProducerStopped &&
           !producerDone.load(std::memory_order_acquire) && !record.cancel.load(std::memory_order_acquire)) {
        std::this_thread::sleep_for(kSwathPollInterval);
    }
}

// The machine ended the job (or went silent): state 3, then wait for the producer.
SwathSenderEnd endedByMachine(JobRecord& record, const std::atomic<bool>& producerDone, SwathSenderEnd end) {
    record.state.store(kStateEnded, std::memory_order_release);
    waitForProducer(record, producerDone);
    return end;
}

SwathSenderEnd stopJob(LinkSession& session, const WaitControl& control) {
    const StepStatus sent = SendStopFrame(session, control);
    return sent == StepStatus::Cancelled ? SwathSenderEnd::Cancelled : SwathSenderEnd::Stopped;
}

}  // namespace

std::uint32_t FullSwathSize(int rows) {
    const std::uint64_t words = (static_cast<std::uint64_t>(rows < 0 ? 0 : rows) + 31) / 32;
    const std::uint64_t size = words * 4 * kSwathColumns;
    return size > std::numeric_limits<std::uint32_t>::max() ? std::numeric_limits<std::uint32_t>::max()
                                                            : static_cast<std::uint32_t>(size);
}

SwathSenderEnd SwathSenderThread(JobRecord& record, SwathBufferPair& swaths, const RasterGeometry& geometry,
                                 LinkSession& session, const WaitControl& control,
                                 const std::atomic<bool>& producerDone,
                                 const std::function<void()>& onProgress) {
    const std::uint32_t fullSize = FullSwathSize(geometry.Y);
    for (int i = 0; i < geometry.S;) {
        if (control.cancelled()) {
            return SwathSenderEnd::Cancelled;
        }
        if (record.state.load(std::memory_order_acquire) == kStatePauseRequested) {
            const StepStatus paused = SendPauseFrame(session, control);
            if (paused == StepStatus::Cancelled) {
                return SwathSenderEnd::Cancelled;
            }
            if (paused == StepStatus::MachineEnded) {
                return endedByMachine(record, producerDone, SwathSenderEnd::LinkLost);
            }
            // Only a pause request becomes "paused": a resume or a removal that came in
            // meanwhile stays.
            int expected = kStatePauseRequested;
            record.state.compare_exchange_strong(expected, kStatePausedInMachine, std::memory_order_acq_rel);
        }
        while (!swaths.senderBufferFull()) {
            if (control.cancelled()) {
                return SwathSenderEnd::Cancelled;
            }
            if (removedOrStopped(record.state.load(std::memory_order_acquire))) {
                break;
            }
            std::this_thread::sleep_for(kSwathPollInterval);
        }
        // A job removed while working stops here rather than sending what the stopped
        // producer left in the buffers.
        if (removedOrStopped(record.state.load(std::memory_order_acquire))) {
            return stopJob(session, control);
        }
        const auto started = session.clock.now();
        const SwathStatus sent = SendSwath(session, swaths.senderSwath(), fullSize, record.state, control);
        switch (sent) {
            case SwathStatus::Taken:
                break;
            case SwathStatus::Paused:
                std::this_thread::sleep_for(kSwathPollInterval);
                continue;  // the same swath again
            case SwathStatus::StopRequested:
                return stopJob(session, control);
            case SwathStatus::Cancelled:
                return SwathSenderEnd::Cancelled;
            case SwathStatus::MachineEnded: {
                // A reply that ends the job comes at once; only a machine that said
                // nothing for the whole budget (or a link that is gone) takes as long.
                const bool silent = session.clock.now() - started >= control.silentBudget ||
                                    !session.state.g_bConnected.load(std::memory_order_acquire);
                return endedByMachine(record, producerDone,
                                      silent ? SwathSenderEnd::LinkLost : SwathSenderEnd::EndedByMachine);
            }
        }
        swaths.releaseSenderBuffer();
        record.progress.store(SwathProgress(i, geometry.S, geometry.X), std::memory_order_release);
        if (onProgress) {
            onProgress();
        }
        ++i;
    }
    switch (WaitForIdle(session, control)) {
        case StepStatus::Done:
            return SwathSenderEnd::Finished;
        case StepStatus::Cancelled:
            return SwathSenderEnd::Cancelled;
        case StepStatus::MachineEnded:
            break;
    }
    return SwathSenderEnd::LinkLost;
}

}  // namespace vantorel
