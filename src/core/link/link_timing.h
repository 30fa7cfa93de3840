#pragma once
// Every wait of the link and the protocol, in one place, so that tests can run the
// same code in milliseconds with a fake clock.

#include <atomic>
#include <chrono>

namespace vantorel {

using Millis = std::chrono::milliseconds;

/// The waits of the link and the protocol, with the values the machine expects.
struct LinkTiming {
    Millis connectTimeout{2000};       ///< TCP connect must complete within this
    Millis lanIoTimeout{3000};         ///< TCP send and receive time-out
    Millis usbTimeout{3000};           ///< USB write and read time-out
    Millis pollPause{10};              ///< pause between repeated exchanges
    Millis rasterAnnouncePause{200};   ///< pause between raster announcements
    Millis prepareRasterWait{10000};   ///< between writing code 11 and reading its reply
    Millis hotplugPollInterval{1000};  ///< device-list poll where hotplug is missing
    Millis eventThreadTick{100};       ///< how long the USB event thread blocks at once
};

/// Time source and sleeper of the protocol loops. The real one is `SteadyClock`;
/// tests use a clock whose `sleepFor` only advances its own time.
class IClock {
public:
    virtual ~IClock() = default;
    virtual std::chrono::steady_clock::time_point now() = 0;
    virtual void sleepFor(Millis duration) = 0;
};

/// The real clock. Any thread.
class SteadyClock final : public IClock {
public:
    std::chrono::steady_clock::time_point now() override { return std::chrono::steady_clock::now(); }
    void sleepFor(Millis duration) override;
};

/// The process-wide real clock (stateless).
IClock& RealClock();

/// How long a machine may stay silent before a waiting step gives up: 60 seconds
/// without any reply.
inline constexpr Millis kDefaultSilentBudget{60000};

/// What every repeating protocol step is given by its caller.
struct WaitControl {
    /// Set by another thread to abandon the step at once (the user's stop, or the
    /// program closing). Checked before every exchange and during every pause.
    const std::atomic<bool>* cancel = nullptr;
    /// Longest time without any reply from the machine (a link that is down counts
    /// as no reply). When it runs out the step ends with "machine ended the job".
    Millis silentBudget = kDefaultSilentBudget;

    bool cancelled() const { return cancel != nullptr && cancel->load(std::memory_order_acquire); }
};

}  // namespace vantorel
