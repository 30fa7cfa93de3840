#pragma once
// The swath sender of an inkjet raster job: takes each coded swath from the swath
// buffer pair as the raster producer fills it and hands it to the machine, honours
// the user's pause and stop through the job record's state, and reports progress.

#include <atomic>
#include <cstdint>
#include <functional>

#include "jobs/job_record.h"
#include "link/transfer.h"
#include "output/raster_job.h"
#include "output/raster_producer.h"

namespace vantorel {

/// How the sender ended.
enum class SwathSenderEnd {
    Finished,        ///< every swath taken and the machine idle afterwards
    EndedByMachine,  ///< "End_" or "Msg_End ": state 3, the producer has stopped
    LinkLost,        ///< the machine stayed silent for the whole budget: state 3, the producer has stopped
    Stopped,         ///< removed by the user (state 3 or 4): the stop frame was sent
    Cancelled,       ///< the runner is shutting down
};

/// Bytes the machine must have free before a swath is sent: the rows of the job
/// rounded up to 32 dots, in bytes, for 2400 columns: ((rows + 31) ÷ 32) × 4 × 2400.
std::uint32_t FullSwathSize(int rows);

/// `SwathSenderThread`: sends the swaths 0 .. S−1 of `geometry` (X, Y and S of the
/// job's bound) in order. Before each swath a pause request (state 5) sends the pause
/// frame and sets state 6; a swath that finds the job paused in the machine is tried
/// again 10 ms later. After each swath `record.progress` is set (`SwathProgress`) and
/// `onProgress` is called. A state of 3 or 4 before a swath (the job was removed while
/// working, or the producer stopped) leads to the stop frame. When the machine ends
/// the job, the state becomes 3 and the sender waits until the producer has stopped
/// (state 4) or `producerDone` is set. `control` carries the record's cancellation.
/// Job thread.
SwathSenderEnd SwathSenderThread(JobRecord& record, SwathBufferPair& swaths, const RasterGeometry& geometry,
                                 LinkSession& session, const WaitControl& control,
                                 const std::atomic<bool>& producerDone,
                                 const std::function<void()>& onProgress);

}  // namespace vantorel
