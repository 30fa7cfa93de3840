/*
 * A TCP transport to the machine. ConnectLan runs the connect in non-blocking mode so that poll
 * can bound it by the connect limit, then turns blocking back on and hands the descriptor to a
 * LanLink. The LanLink constructor sets receive and send time-outs, so its blocking recv and send
 * calls time out. close only shuts the socket down, which wakes a call blocked in another thread.
 * The descriptor itself is closed in the destructor, and m_closed makes each later call fail at
 * once.
 */
#include "link/lan_link.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>

namespace vantorel {

namespace {

bool setBlocking(int fd, bool blocking) {
    const int flags = ::fcntl(fd, F_GETFL, 0);
    if (flags < 0) {
        return false;
    }
    const int wanted = blocking ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK);
    return ::fcntl(fd, F_SETFL, wanted) == 0;
}

bool setTimeouts(int fd, Millis timeout) {
    timeval tv{};
    // Example: 2500 ms gives tv_sec 2 and tv_usec 500000.
    tv.tv_sec = static_cast<time_t>(timeout.count() / 1000);
    tv.tv_usec = static_cast<suseconds_t>((timeout.count() % 1000) * 1000);
    return ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv) == 0 &&
           ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv) == 0;
}

// Waits for a non-blocking connect to finish; true when it succeeded in time.
bool waitConnected(int fd, Millis timeout) {
    pollfd p{fd, POLLOUT, 0};
    int rc = 0;
    do {
        rc = ::poll(&p, 1, static_cast<int>(timeout.count()));
    } while (rc < 0 && errno == EINTR);
    // rc is 0 when the limit passed with no event, so a slow connect fails here.
    if (rc != 1 || (p.revents & POLLOUT) == 0) {
        return false;
    }
    // A refused connection also makes the socket writable; its error tells.
    int error = 0;
    socklen_t len = sizeof error;
    return ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len) == 0 && error == 0;
}

}  // namespace

LanLink::LanLink(int socket, Millis ioTimeout) : m_socket(socket) {
    setTimeouts(m_socket, ioTimeout);
}

LanLink::~LanLink() {
    ::close(m_socket);
}

bool LanLink::writeFrame(std::span<const std::uint8_t> frame) {
    const WriteResult r = sendAll(frame);
    return r.ok;
}

std::optional<std::size_t> LanLink::readReply(std::span<std::uint8_t> buffer) {
    if (m_closed.load(std::memory_order_acquire) || buffer.empty()) {
        return std::nullopt;
    }
    ssize_t got = 0;
    do {
        // One recv yields whatever has arrived, up to the buffer size; the protocol code judges
        // whether that is a whole reply.
        got = ::recv(m_socket, buffer.data(), buffer.size(), 0);
    } while (got < 0 && errno == EINTR);
    if (got <= 0) {  // error, time-out, or the peer closed the connection
        return std::nullopt;
    }
    return static_cast<std::size_t>(got);
}

WriteResult LanLink::writeBlock(std::span<const std::uint8_t> block) {
    return sendAll(block);
}

WriteResult LanLink::sendAll(std::span<const std::uint8_t> bytes) {
    WriteResult result;
    if (m_closed.load(std::memory_order_acquire)) {
        return result;
    }
    while (result.written < bytes.size()) {
        // MSG_NOSIGNAL turns a write to a closed peer into an error return instead of a SIGPIPE.
        // send may take only part of the data, hence the loop resuming at result.written.
        const ssize_t sent =
            ::send(m_socket, bytes.data() + result.written, bytes.size() - result.written, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) {
            continue;
        }
        if (sent <= 0) {
            // On failure the count sent so far stays in result.written, with ok false.
            return result;
        }
        result.written += static_cast<std::size_t>(sent);
    }
    result.ok = true;
    return result;
}

void LanLink::close() {
    // exchange lets only the first caller shut the socket down, even when several threads call
    // close at once.
    if (!m_closed.exchange(true, std::memory_order_acq_rel)) {
        ::shutdown(m_socket, SHUT_RDWR);
    }
}

LanConnectResult ConnectLan(std::uint32_t remoteIp, std::uint16_t port, const LinkTiming& timing) {
    LanConnectResult result;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return result;
    }
    result.socket = fd;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(remoteIp);
    // Each step runs only when the previous one succeeded. EINPROGRESS is the normal answer of a
    // non-blocking connect, and waitConnected then reads the outcome.
    const bool connected = setBlocking(fd, false) &&
                           (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 ||
                            errno == EINPROGRESS) &&
                           waitConnected(fd, timing.connectTimeout) && setBlocking(fd, true);
    if (!connected) {
        ::close(fd);
        return result;
    }
    result.link = std::make_shared<LanLink>(fd, timing.lanIoTimeout);
    return result;
}

}  // namespace vantorel
