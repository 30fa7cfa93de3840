#pragma once
// One exchange with the machine (write a frame, read one reply) and the bookkeeping
// of a repeating step: its cancellation and its budget for a silent machine.

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>

#include "link/frames.h"
#include "link/link_state.h"
#include "link/link_timing.h"
#include "util/user_prompt.h"

namespace vantorel {

/// What every protocol operation talks through: the link state (whose link may be
/// closed and reopened while a step waits; each exchange uses the link open at that
/// moment), the link kind that decides the USB and LAN differences, the user prompt
/// for messages, and the clock with the waits.
struct LinkSession {
    LinkState& state;
    LinkKind kind;  ///< g_nCommunicateMode of the operation
    IUserPrompt& prompt;
    IClock& clock = RealClock();
    LinkTiming timing = {};
};

/// One turn on the current link: holds that link's turn lock for its lifetime and
/// fails every call when no link is open.
class LinkTurn {
public:
    explicit LinkTurn(const LinkState& state);
    bool connected() const { return m_turnstile.link != nullptr; }
    bool write(ByteView frame);
    /// One reply of at most `maxBytes`; nothing when the read fails or no link is open.
    std::optional<Bytes> read(std::size_t maxBytes);
    WriteResult writeBlock(ByteView block);

private:
    LinkState::Turnstile m_turnstile;
    std::unique_lock<std::mutex> m_lock;
};

/// Reply size of a link kind: 64 bytes on USB, `lanSize` on LAN.
std::size_t ReplySize(LinkKind kind, std::size_t lanSize = kLanReplySize);

/// `ExchangeCommand`: writes `frame` and, when that succeeded, reads one reply (64
/// bytes on USB, `lanReplySize` on LAN). Nothing when the link is down or the write
/// or the read failed. Any thread.
std::optional<Bytes> ExchangeCommand(LinkSession& session, ByteView frame,
                                     std::size_t lanReplySize = kLanReplySize);

/// A reply that the machine plainly sent: at least 8 bytes, starting "Msg_" or
/// "End_". Short replies and garbage are not.
bool IsMachineReply(ByteView reply);

/// How a repeating step ended other than by its own condition.
enum class StepEnd { None, MachineEnded, Cancelled };

/// Bookkeeping of one repeating step: the time of the last reply heard and the
/// caller's cancellation. Starts the silence clock when built.
class StepWaiter {
public:
    StepWaiter(LinkSession& session, const WaitControl& control);

    /// The machine answered (any reply of its form): the silence clock restarts.
    void heardMachine();
    /// Cancelled when the caller's token is set; MachineEnded when the machine has
    /// been silent for the whole budget; None otherwise.
    StepEnd check();
    /// Sleeps `duration` in short slices, ending early when cancelled, then `check`.
    StepEnd pause(Millis duration);
    /// Sleeps `duration` in short slices; false when cancelled meanwhile (the silence
    /// budget is not checked: the machine is expected to be quiet).
    bool quietWait(Millis duration);

private:
    LinkSession& m_session;
    const WaitControl& m_control;
    std::chrono::steady_clock::time_point m_lastHeard;
};

// The repeating steps the transfers and the square test print share. Each returns
// StepEnd::None when its condition was met.

/// Exchanges `frame` every `pause` until the machine answers `code` with status 9.
StepEnd RepeatUntilAccepted(LinkSession& session, StepWaiter& waiter, ByteView frame, std::uint16_t code,
                            Millis pause);
/// Asks for free space with `frame` ("Buf_Long_Start" or "Buf_Long") every poll
/// pause until the reply reports more than `needed` bytes.
StepEnd WaitForFreeSpace(LinkSession& session, StepWaiter& waiter, ByteView frame, std::uint64_t needed);
/// Writes a block the way the USB device takes it: after each call that took bytes
/// the rest follows from there; a failed call is repeated with the same rest after a
/// poll pause.
StepEnd WriteBlockInParts(LinkSession& session, StepWaiter& waiter, ByteView data);
/// Reads replies back to back (a failed read pauses first) until one starts with one
/// of `tags`; `matched` is then its index.
StepEnd ReadRepliesUntil(LinkSession& session, StepWaiter& waiter,
                         std::initializer_list<std::string_view> tags, std::size_t& matched);

}  // namespace vantorel
