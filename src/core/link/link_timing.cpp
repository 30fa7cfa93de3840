/*
 * The real clock: sleeps skip zero or negative durations, and one stateless instance serves the
 * whole process.
 */
#include "link/link_timing.h"

#include <thread>

namespace vantorel {

void SteadyClock::sleepFor(Millis duration) {
    if (duration.count() > 0) {
        std::this_thread::sleep_for(duration);
    }
}

IClock& RealClock() {
    static SteadyClock clock;
    return clock;
}

}  // namespace vantorel
