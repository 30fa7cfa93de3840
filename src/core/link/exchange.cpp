/*
 * Carries out single exchanges with the machine and the repeating steps built on them. LinkTurn
 * holds the current link's turn lock for its lifetime when the turnstile has one, so a write and
 * its read are not interleaved with another turn; every call fails softly when no link is open.
 * StepWaiter keeps the time of the last machine reply and the caller's cancellation. Each
 * repeating step calls check or pause between attempts and heardMachine on replies of the
 * machine's form, so a machine that stays silent for the whole budget ends the step with
 * MachineEnded.
 */
#include "link/exchange.h"

#include <algorithm>

namespace vantorel {

namespace {

// Cancellation is looked at this often during a long pause.
constexpr Millis kCancelSlice{10};

}  // namespace

// The lock is taken only when the turnstile carries a mutex; without one the turn runs unlocked.
LinkTurn::LinkTurn(const LinkState& state) : m_turnstile(state.turnstile()) {
    if (m_turnstile.turns) {
        m_lock = std::unique_lock(*m_turnstile.turns);
    }
}

bool LinkTurn::write(ByteView frame) {
    return m_turnstile.link != nullptr && m_turnstile.link->writeFrame(frame);
}

std::optional<Bytes> LinkTurn::read(std::size_t maxBytes) {
    if (m_turnstile.link == nullptr) {
        return std::nullopt;
    }
    Bytes buffer(maxBytes);
    const auto got = m_turnstile.link->readReply(buffer);
    if (!got) {
        return std::nullopt;
    }
    // The count the link reports is clamped to the buffer size, so the result never exceeds
    // maxBytes.
    buffer.resize(std::min(*got, maxBytes));
    return buffer;
}

WriteResult LinkTurn::writeBlock(ByteView block) {
    if (m_turnstile.link == nullptr) {
        return {};
    }
    WriteResult r = m_turnstile.link->writeBlock(block);
    // Clamped so a caller advancing by `written` never steps past the end of the block.
    r.written = std::min(r.written, block.size());
    return r;
}

std::size_t ReplySize(LinkKind kind, std::size_t lanSize) {
    return kind == LinkKind::Usb ? kUsbReplySize : lanSize;
}

std::optional<Bytes> ExchangeCommand(LinkSession& session, ByteView frame, std::size_t lanReplySize) {
    LinkTurn turn(session.state);
    if (!turn.write(frame)) {
        return std::nullopt;
    }
    // Read inside the same turn as the write, so the reply belongs to this frame.
    return turn.read(ReplySize(session.kind, lanReplySize));
}

bool IsMachineReply(ByteView reply) {
    // The 8-byte minimum covers CommandReplyStatus and FreeSpace, which read up to byte 7.
    return reply.size() >= 8 && (StartsWith(reply, kReplyMsg) || StartsWith(reply, kReplyEnd));
}

StepWaiter::StepWaiter(LinkSession& session, const WaitControl& control)
    : m_session(session), m_control(control), m_lastHeard(session.clock.now()) {}

void StepWaiter::heardMachine() {
    m_lastHeard = m_session.clock.now();
}

StepEnd StepWaiter::check() {
    if (m_control.cancelled()) {
        return StepEnd::Cancelled;
    }
    // Silence is measured from construction or the last heardMachine: with a 100 ms budget and the
    // last reply at t=0, a check at t=100 ms ends the step.
    if (m_session.clock.now() - m_lastHeard >= m_control.silentBudget) {
        return StepEnd::MachineEnded;
    }
    return StepEnd::None;
}

bool StepWaiter::quietWait(Millis duration) {
    while (duration.count() > 0) {
        if (m_control.cancelled()) {
            return false;
        }
        // A 25 ms wait sleeps 10, 10 and 5 ms, looking at cancellation before each slice.
        const Millis slice = std::min(duration, kCancelSlice);
        m_session.clock.sleepFor(slice);
        duration -= slice;
    }
    // A cancellation that arrives during the last slice also counts.
    return !m_control.cancelled();
}

StepEnd StepWaiter::pause(Millis duration) {
    // quietWait's result can be dropped because check reports the cancellation too, and also the
    // silence budget.
    quietWait(duration);
    return check();
}

StepEnd RepeatUntilAccepted(LinkSession& session, StepWaiter& waiter, ByteView frame, std::uint16_t code,
                            Millis pause) {
    // Checked before the first exchange, so a step entered already cancelled or timed out sends
    // nothing.
    StepEnd end = waiter.check();
    for (; end == StepEnd::None; end = waiter.pause(pause)) {
        if (const auto reply = ExchangeCommand(session, frame)) {
            // Any reply of the machine's form restarts the silence clock, even one for another
            // code or status, so a machine that keeps refusing is not taken as silent.
            if (IsMachineReply(*reply)) {
                waiter.heardMachine();
            }
            if (IsAccepted(*reply, code)) {
                return StepEnd::None;
            }
        }
    }
    return end;
}

StepEnd WaitForFreeSpace(LinkSession& session, StepWaiter& waiter, ByteView frame, std::uint64_t needed) {
    StepEnd end = waiter.check();
    for (; end == StepEnd::None; end = waiter.pause(session.timing.pollPause)) {
        if (const auto reply = ExchangeCommand(session, frame)) {
            // Only a reply FreeSpace can read counts as hearing the machine, and the space must
            // exceed `needed` strictly.
            if (const auto space = FreeSpace(*reply)) {
                waiter.heardMachine();
                if (*space > needed) {
                    return StepEnd::None;
                }
            }
        }
    }
    return end;
}

StepEnd WriteBlockInParts(LinkSession& session, StepWaiter& waiter, ByteView data) {
    std::size_t sent = 0;
    while (sent < data.size()) {
        if (const StepEnd end = waiter.check(); end != StepEnd::None) {
            return end;
        }
        // A fresh LinkTurn for each part releases the lock between parts and uses whichever link
        // is open at that moment.
        const WriteResult r = LinkTurn(session.state).writeBlock(data.subspan(sent));
        // A call that reported ok but took no bytes is handled like a failure and pauses before
        // retrying.
        if (r.ok && r.written > 0) {
            sent += r.written;
            waiter.heardMachine();
        } else if (const StepEnd end = waiter.pause(session.timing.pollPause); end != StepEnd::None) {
            return end;
        }
    }
    return StepEnd::None;
}

StepEnd ReadRepliesUntil(LinkSession& session, StepWaiter& waiter,
                         std::initializer_list<std::string_view> tags, std::size_t& matched) {
    const std::size_t size = ReplySize(session.kind);
    StepEnd end = waiter.check();
    while (end == StepEnd::None) {
        const auto reply = LinkTurn(session.state).read(size);
        if (!reply) {
            // Only a failed read pauses; after a reply that matches no tag, the next read follows
            // at once.
            end = waiter.pause(session.timing.pollPause);
            continue;
        }
        if (IsMachineReply(*reply)) {
            waiter.heardMachine();
        }
        std::size_t index = 0;
        // Tags are tried in the order given, so the first matching tag's index is reported.
        for (std::string_view tag : tags) {
            if (StartsWith(*reply, tag)) {
                matched = index;
                return StepEnd::None;
            }
            ++index;
        }
        end = waiter.check();
    }
    return end;
}

}  // namespace vantorel
