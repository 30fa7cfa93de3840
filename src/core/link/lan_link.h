#pragma once
// The LAN link: a TCP client to the machine's port (1024 unless a setting says
// otherwise), connected without blocking for longer than the connect limit, then
// used with blocking reads and writes that time out.

#include <atomic>
#include <cstdint>
#include <memory>

#include "link/link.h"
#include "link/link_timing.h"

namespace vantorel {

/// The machine's listening port.
inline constexpr std::uint16_t kMachinePort = 1024;

/// One connected TCP socket. `close` shuts the socket down (waking a blocked call in
/// another thread); the descriptor itself is released when the last holder lets go.
class LanLink final : public ILink {
public:
    /// Takes over a connected, blocking socket.
    LanLink(int socket, Millis ioTimeout);
    ~LanLink() override;
    LanLink(const LanLink&) = delete;
    LanLink& operator=(const LanLink&) = delete;

    LinkKind kind() const override { return LinkKind::Lan; }
    bool writeFrame(std::span<const std::uint8_t> frame) override;
    std::optional<std::size_t> readReply(std::span<std::uint8_t> buffer) override;
    WriteResult writeBlock(std::span<const std::uint8_t> block) override;
    void close() override;

    int socket() const { return m_socket; }

private:
    WriteResult sendAll(std::span<const std::uint8_t> bytes);

    const int m_socket;
    std::atomic<bool> m_closed{false};
};

/// Result of `ConnectLan`: the link, and the descriptor that was created (kept as
/// `m_socket` even when the connection failed and it was closed again; -1 when no
/// socket could be created).
struct LanConnectResult {
    std::shared_ptr<LanLink> link;
    int socket = -1;
};

/// `OpenLanLink`'s transport part: a TCP socket to `remoteIp` (host byte order) and
/// `port`, connect without blocking, wait at most `timing.connectTimeout` for it to
/// complete, then blocking mode with send and receive time-outs of
/// `timing.lanIoTimeout`. No link when anything fails; no message.
LanConnectResult ConnectLan(std::uint32_t remoteIp, std::uint16_t port, const LinkTiming& timing);

}  // namespace vantorel
