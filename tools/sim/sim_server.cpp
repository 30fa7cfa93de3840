/*
 * Serves the simulated machine over TCP, one client at a time. `listen` binds the IPv4 socket, and
 * `start` runs `acceptLoop` on its own thread, which polls the listening socket beside the stop
 * pipe. Each accepted socket first ends the previous connection by waking its waker and joining
 * its thread, then gets a new `Connection` whose thread runs `serve`. `serve` alternates the
 * machine's `step`, sending replies with their delays, and waiting for bytes that it feeds back to
 * the machine. Every wait also polls the connection's waker, so a replacement or `stop` interrupts
 * it at once.
 */
#include "sim_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace vantorel {

namespace {

// Each `recv` takes at most this many bytes, and `feed` gets them in pieces of that size or
// smaller.
constexpr std::size_t kReceiveChunk = 64 * 1024;
constexpr int kAcceptRetryMs = 100;  // after running out of descriptors

std::string peerText(const sockaddr_in& address) {
    char text[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &address.sin_addr, text, sizeof text);
    return std::string(text) + ":" + std::to_string(ntohs(address.sin_port));
}

}  // namespace

Waker::Waker() {
    int fds[2];
    // Non-blocking, so `wake` never blocks on a full pipe. The read end is never drained, so it
    // stays readable after the first wake. On failure both ends stay -1 and `valid` is false.
    if (::pipe2(fds, O_NONBLOCK | O_CLOEXEC) == 0) {
        m_read = fds[0];
        m_write = fds[1];
    }
}

Waker::~Waker() {
    // Both ends are set together, so checking the read end is enough.
    if (m_read >= 0) {
        ::close(m_read);
        ::close(m_write);
    }
}

void Waker::wake() {
    if (m_write >= 0) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t n = ::write(m_write, &byte, 1);  // a full pipe is awake already
    }
}

SimServer::SimServer(SimMachine& machine, const SimOptions& options)
    : m_machine(machine), m_options(options) {}

SimServer::~SimServer() {
    stop();
}

bool SimServer::listen(std::string& error) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // A port of 0 lets the system pick one, which is read back below.
    address.sin_port = htons(m_options.port);
    if (::inet_pton(AF_INET, m_options.bindAddress.c_str(), &address.sin_addr) != 1) {
        error = "not an IPv4 address: " + m_options.bindAddress;
        return false;
    }
    // A failed stop pipe is reported before any socket exists, so nothing needs closing.
    if (!m_stop.valid()) {
        error = std::string("cannot create a pipe: ") + std::strerror(errno);
        return false;
    }
    m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listen < 0) {
        error = std::string("cannot create a socket: ") + std::strerror(errno);
        return false;
    }
    const int on = 1;
    ::setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (::bind(m_listen, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(m_listen, 4) != 0) {
        error = "cannot listen on " + m_options.bindAddress + ":" + std::to_string(m_options.port) + ": " +
                std::strerror(errno);
        ::close(m_listen);
        m_listen = -1;
        return false;
    }
    // Reads the port actually bound; with port 0 this is the one the system picked, and `port()`
    // returns it.
    sockaddr_in bound{};
    socklen_t length = sizeof bound;
    ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&bound), &length);
    m_port = ntohs(bound.sin_port);
    return true;
}

void SimServer::start() {
    // Requires a successful `listen`, because the loop polls `m_listen`.
    m_acceptThread = std::thread([this] { acceptLoop(); });
}

void SimServer::stop() {
    // The mutex and flag make `stop` idempotent and keep concurrent callers from joining the same
    // thread twice.
    std::lock_guard lock(m_stopMutex);
    if (m_stopped) {
        return;
    }
    m_stopped = true;
    // Waking comes before the join so that the accept thread's poll returns. That thread ends the
    // current connection itself before exiting, so no server thread touches the machine after the
    // join.
    m_stop.wake();
    if (m_acceptThread.joinable()) {
        m_acceptThread.join();
    }
    // Closed only after the join, so the accept thread never polls a closed descriptor.
    if (m_listen >= 0) {
        ::close(m_listen);
        m_listen = -1;
    }
}

void SimServer::acceptLoop() {
    for (;;) {
        // Rebuilt on every pass because `poll` overwrites `revents`.
        pollfd fds[2] = {{m_listen, POLLIN, 0}, {m_stop.fd(), POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            continue;  // EINTR
        }
        // The stop pipe is checked first, so no pending connection is accepted after `stop`.
        if (fds[1].revents != 0) {
            break;
        }
        if ((fds[0].revents & POLLIN) == 0) {
            continue;
        }
        sockaddr_in address{};
        socklen_t length = sizeof address;
        const int fd =
            ::accept4(m_listen, reinterpret_cast<sockaddr*>(&address), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            // When descriptors or memory run out, the connection stays queued and the listening
            // socket stays readable. Pausing up to 100 ms, still woken by stop, avoids spinning.
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                pollfd wait{m_stop.fd(), POLLIN, 0};
                ::poll(&wait, 1, kAcceptRetryMs);
            }
            continue;
        }
        const int on = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);  // each reply goes out at once
        // The old connection's thread is joined before the new one starts, so the machine is only
        // ever driven by one thread.
        endConnection(StopReason::Replaced);
        auto connection = std::make_unique<Connection>();
        // Without a working waker the connection's waits could not be interrupted, so the socket
        // is refused.
        if (!connection->waker.valid()) {
            ::close(fd);
            continue;
        }
        connection->fd = fd;
        connection->peer = peerText(address);
        // The reference stays valid after the move because the heap object does not move. It lives
        // until `endConnection` joins the thread and resets it.
        Connection& c = *connection;
        m_current = std::move(connection);
        c.thread = std::thread([this, &c] { serve(c); });
    }
    // Reached only after stop; the last connection ends with the RunEnded reason.
    endConnection(StopReason::RunEnded);
}

void SimServer::endConnection(StopReason reason) {
    if (!m_current) {
        return;
    }
    // Stored before waking, with release ordering, so the serve thread's acquire load in
    // `reasonText` sees it once the waker fires.
    m_current->reason.store(static_cast<int>(reason), std::memory_order_release);
    m_current->waker.wake();
    // Joined before `reset` so the `Connection` is not destroyed while `serve` still uses it.
    m_current->thread.join();
    m_current.reset();
}

std::string SimServer::reasonText(const Connection& connection) {
    switch (static_cast<StopReason>(connection.reason.load(std::memory_order_acquire))) {
        case StopReason::Replaced:
            return "replaced by a new connection";
        case StopReason::RunEnded:
            return "the run ended";
        case StopReason::None:
            break;
    }
    return "stopped";
}

SimServer::Wait SimServer::waitFor(Connection& connection, short events, int timeoutMs) {
    pollfd fds[2] = {{connection.fd, events, 0}, {connection.waker.fd(), POLLIN, 0}};
    // With no events (a reply's delay) or a closed socket, only the waker is polled, so the wait
    // lasts the full timeout unless woken.
    const int nfds = connection.fd >= 0 && events != 0 ? 2 : 1;
    pollfd* first = nfds == 2 ? fds : fds + 1;
    int rc = 0;
    do {
        rc = ::poll(first, static_cast<nfds_t>(nfds), timeoutMs);
    } while (rc < 0 && errno == EINTR);
    if (rc < 0) {
        return Wait::Failed;
    }
    // Checked before the timeout and readiness results, so a stop wins even when the socket is
    // ready too.
    if (fds[1].revents != 0) {
        return Wait::Stopped;
    }
    if (rc == 0) {
        return Wait::TimedOut;
    }
    return Wait::Ready;  // also on an error or hang-up: the next call tells
}

bool SimServer::sendBytes(Connection& connection, ByteView bytes, std::string& why) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // `MSG_NOSIGNAL` makes a peer that has gone away give an error instead of a SIGPIPE that
        // would end the process.
        const ssize_t n = ::send(connection.fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
            continue;
        }
        // The socket is non-blocking: when its buffer is full, the loop waits without a timeout
        // for room or a stop, then retries.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
            const Wait w = waitFor(connection, POLLOUT, -1);
            if (w == Wait::Stopped) {
                why = reasonText(connection);
                return false;
            }
            continue;
        }
        why = std::string("sending failed: ") + std::strerror(errno);
        return false;
    }
    return true;
}

bool SimServer::sendReplies(Connection& connection, const SimActions& actions, std::string& why) {
    for (const SimReply& reply : actions.replies) {
        // Each delay runs before its reply, so two replies of 50 ms each take at least 100 ms in
        // all.
        if (reply.delay.count() > 0 &&
            waitFor(connection, 0, static_cast<int>(reply.delay.count())) == Wait::Stopped) {
            why = reasonText(connection);
            return false;
        }
        if (!sendBytes(connection, reply.bytes, why)) {
            return false;
        }
    }
    return true;
}

void SimServer::serve(Connection& connection) {
    m_machine.connectionOpened(connection.peer);
    std::vector<std::uint8_t> buffer(kReceiveChunk);
    std::string why = "closed by the system";
    // Tells `step` that a full `frameSettle` period passed with no new bytes since the machine
    // last acted or was fed.
    bool settled = false;
    for (;;) {
        SimActions actions;
        // `step` runs before every wait, so the machine can act on its own state without new
        // input.
        const SimMachine::Progress progress = m_machine.step(settled, actions);
        if (!sendReplies(connection, actions, why)) {
            break;
        }
        if (actions.close) {
            why = "closed by the machine on purpose";
            break;
        }
        // After acting, the loop asks the machine again at once instead of waiting, since more may
        // be ready.
        if (progress == SimMachine::Progress::Acted) {
            settled = false;
            continue;
        }
        // Settle waits at most `frameSettle` milliseconds; any other progress waits until bytes
        // arrive or a stop.
        const int timeout =
            progress == SimMachine::Progress::Settle ? static_cast<int>(m_options.frameSettle.count()) : -1;
        const Wait w = waitFor(connection, POLLIN, timeout);
        if (w == Wait::Stopped) {
            why = reasonText(connection);
            break;
        }
        // No bytes within the settle time, so the next `step` is told the input has settled.
        if (w == Wait::TimedOut) {
            settled = true;
            continue;
        }
        if (w == Wait::Failed) {
            why = std::string("waiting failed: ") + std::strerror(errno);
            break;
        }
        // Also reached on socket error or hang-up: `recv` returns 0 when the peer closed, or a
        // negative error.
        const ssize_t n = ::recv(connection.fd, buffer.data(), buffer.size(), 0);
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
            continue;
        }
        if (n <= 0) {
            why = n == 0 ? "closed by the system" : std::string("receiving failed: ") + std::strerror(errno);
            break;
        }
        m_machine.feed(ByteView(buffer.data(), static_cast<std::size_t>(n)));
        settled = false;
    }
    ::shutdown(connection.fd, SHUT_RDWR);
    ::close(connection.fd);
    connection.fd = -1;
    // The text is whichever reason ended the loop; the initial value covers a peer that closed.
    m_machine.connectionClosed(why);
}

}  // namespace vantorel
