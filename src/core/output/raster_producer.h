#pragma once
// The raster producer of an inkjet print job and the swath buffer pair through which
// it hands coded swaths to the swath sender.
//
// Hand-over: the job runner makes one `SwathBufferPair` per raster job (so both full
// flags are clear and both toggles name buffer 0 whatever an earlier job left) and
// starts `RasterPrintThread` and its swath sender with it. The producer fills the
// buffer that `g_nProducerSwath` names while its full flag is clear, then sets the
// flag (release); the sender waits for the flag of the buffer `g_nSenderSwath` names
// (acquire), sends `senderSwath()` and calls `releaseSenderBuffer()`. The producer
// runs at most one swath ahead of the sender. It notifies every full flag it sets, so
// a sender with nothing else to watch may block in `waitForSenderBuffer()` instead of
// looking again and again.
//
// Stop: when the job record's state becomes 3 (the machine ended the job, or the user
// deleted it while running), the producer sets both full flags, then the state to 4,
// and ends with 0; a sender waiting for data wakes up and sees state 4.

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <span>
#include <vector>

#include "geometry/point.h"
#include "output/ink.h"
#include "output/raster_job.h"
#include "plot/plot_data.h"

namespace vantorel {

/// Job record states the producer reads and writes.
inline constexpr int kJobStateEndedByMachine = 3;   ///< makes the producer stop
inline constexpr int kJobStateProducerStopped = 4;  ///< the producer has stopped

/// How often a waiting producer looks at the flags and the state again.
inline constexpr std::chrono::milliseconds kSwathPollInterval{10};

/// The two swath buffers shared by the producer and the sender of one raster job.
/// Lives as long as either thread holds the job (shared ownership), so neither
/// thread frees memory the other may still touch.
struct SwathBufferPair {
    /// Coded swaths, 4800 × B bytes each (allocated by the producer when it starts).
    std::array<std::vector<std::uint8_t>, 2> g_pSwathBuffer;
    /// Coded length of each buffer; written before its full flag is set, read after.
    std::array<int, 2> g_nSwathLength{};
    /// Set by the producer (release) when a buffer holds a swath, cleared by the
    /// sender (release) when the machine has taken it.
    std::array<std::atomic<bool>, 2> g_bSwathFull{};
    /// The buffer the producer fills next; producer thread only.
    int g_nProducerSwath = 0;
    /// The buffer the sender takes next; sender thread only.
    int g_nSenderSwath = 0;

    /// Sender thread: the buffer `g_nSenderSwath` names holds a swath.
    bool senderBufferFull() const { return g_bSwathFull[g_nSenderSwath].load(std::memory_order_acquire); }
    /// Sender thread: blocks until `senderBufferFull()` (a swath, or the producer has
    /// stopped). Only for a sender that has nothing else to wait for: it has no time
    /// limit, and nothing but the producer ends it.
    void waitForSenderBuffer() const { g_bSwathFull[g_nSenderSwath].wait(false, std::memory_order_acquire); }
    /// Sender thread, while `senderBufferFull()`: its coded bytes.
    std::span<const std::uint8_t> senderSwath() const;
    /// Sender thread, after the machine has taken the swath: clears its flag and
    /// moves on to the other buffer.
    void releaseSenderBuffer();
};

/// What one raster job prints: the job's own copies, read only while it runs.
struct RasterJob {
    CPlotData plot;  ///< the job's plot (pen 1 lines and pictures are printed)
    CRect bound;     ///< the job's bounding rectangle, m_rcBound
    RasterSettings settings;
    InkHeads heads;  ///< F and N from the machine's parameter block
};

/// `RasterPrintThread`: renders, codes and hands over every swath of `job`; debits
/// `ink` for each rendered swath. `state` is the job record's state, shared with the
/// sender and the user interface; `cancel` ends the producer at once, touching
/// nothing shared (program shutdown). Returns 1 when every swath has been handed
/// over, 0 when stopped (state 3 seen, cancelled, or the buffers of an absurdly high
/// band could not be allocated, which ends the job like state 3). Producer thread.
int RasterPrintThread(const RasterJob& job, SwathBufferPair& swaths, std::atomic<int>& state,
                      InkCounters& ink, const std::atomic<bool>& cancel);

}  // namespace vantorel
