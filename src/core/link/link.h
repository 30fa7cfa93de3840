#pragma once
// The one interface every transport to the machine implements: USB, TCP, and the
// scripted peers of the tests.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace vantorel {

/// The two links of g_nCommunicateMode.
enum class LinkKind { Usb = 0, Lan = 1 };

/// Outcome of a block write. `ok` false means the call failed; `written` is what the
/// link took all the same (a USB transfer that timed out part-way reports its part).
struct WriteResult {
    bool ok = false;
    std::size_t written = 0;
};

/// One open link to the machine. Frames and replies are raw bytes; the protocol code
/// builds them (frames.h) and decides what a reply means. An implementation must
/// accept calls from any thread and must let `close` run while another thread is
/// inside a read or write (that call then fails); after `close` every call fails.
class ILink {
public:
    virtual ~ILink() = default;

    virtual LinkKind kind() const = 0;

    /// Writes one short frame (a command or announcement, at most a few hundred
    /// bytes). True when the whole frame went out.
    virtual bool writeFrame(std::span<const std::uint8_t> frame) = 0;

    /// Reads one reply of at most `buffer.size()` bytes into `buffer` (one USB bulk
    /// read, or one recv on TCP). The number of bytes read (0 is possible on USB), or
    /// nothing when the read failed, timed out or the link is gone.
    virtual std::optional<std::size_t> readReply(std::span<std::uint8_t> buffer) = 0;

    /// Writes a long block (a whole file or swath) in one call. USB reports what the
    /// device took, which may be less than asked; TCP sends everything or fails.
    virtual WriteResult writeBlock(std::span<const std::uint8_t> block) = 0;

    /// Closes the link. Idempotent; wakes a call blocked in another thread.
    virtual void close() = 0;
};

}  // namespace vantorel
