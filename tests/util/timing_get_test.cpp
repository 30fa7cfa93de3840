// Guards the stopwatch: nothing before Start, then elapsed milliseconds on the monotonic clock.
#include "util/timing_get.h"

#include <thread>

#include <gtest/gtest.h>

namespace vantorel {
namespace {

TEST(TimingGet, ZeroBeforeStart) {
    CTimingGet t;
    EXPECT_EQ(t.ElapsedMs(), 0.0);
}

TEST(TimingGet, MeasuresAtLeastTheTimeSlept) {
    CTimingGet t;
    t.Start();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const double first = t.ElapsedMs();
    EXPECT_GE(first, 20.0);
    EXPECT_GE(t.ElapsedMs(), first);
    t.Start();
    EXPECT_LT(t.ElapsedMs(), first);  // a new start measures afresh
}

}  // namespace
}  // namespace vantorel
