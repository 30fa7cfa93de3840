#include "util/timing_get.h"

#include <chrono>

namespace vantorel {
namespace {

using Clock = std::chrono::steady_clock;

int64_t now() {
    // Shifted by one so that a stamp taken at the clock's epoch still counts as taken.
    return static_cast<int64_t>(Clock::now().time_since_epoch().count()) + 1;
}

}  // namespace

void CTimingGet::Start() {
    m_frequency = static_cast<int64_t>(Clock::period::den / Clock::period::num);
    m_start = now();
}

double CTimingGet::ElapsedMs() {
    const int64_t stamp = now();
    if (m_start > 0 && stamp > 0) {
        m_last = stamp;
        m_elapsedMs = static_cast<double>(m_last - m_start) / static_cast<double>(m_frequency) * 1000.0;
    }
    return m_elapsedMs;
}

}  // namespace vantorel
