#pragma once
// A millisecond stopwatch on the monotonic clock.

#include <cstdint>

namespace vantorel {

/// Stopwatch for diagnostics. Not shared between threads: each user keeps its own.
class CTimingGet {
public:
    CTimingGet() = default;
    virtual ~CTimingGet() = default;

    /// Reads the clock frequency and takes the start stamp.
    void Start();
    /// Milliseconds since Start(). Before Start() it returns the last stored value
    /// (0.0 for a new stopwatch).
    double ElapsedMs();

private:
    int64_t m_frequency = 0;  ///< clock ticks per second
    int64_t m_start = 0;      ///< clock ticks
    int64_t m_last = 0;       ///< clock ticks
    double m_elapsedMs = 0.0;
};

}  // namespace vantorel
