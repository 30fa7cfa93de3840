#include "loopback_machine.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace vantorel::test {

namespace {

int listenOnLoopback(int backlog, std::uint16_t& port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(LoopbackMachine::kAddress);
    // Port 0 lets the system pick a free port. getsockname reads it back into `port` in host
    // order.
    a.sin_port = 0;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, backlog) != 0) {
        throw std::runtime_error("cannot listen on loopback");
    }
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    port = ntohs(a.sin_port);
    return fd;
}

}  // namespace

LoopbackMachine::LoopbackMachine(std::function<void(int fd)> serve, int backlog) {
    m_listen = listenOnLoopback(backlog, m_port);
    if (serve) {
        m_thread = std::thread([this, serve = std::move(serve)] {
            const int fd = ::accept(m_listen, nullptr, nullptr);
            if (fd >= 0) {
                serve(fd);
                ::close(fd);
            }
        });
    }
}

LoopbackMachine::~LoopbackMachine() {
    ::shutdown(m_listen, SHUT_RDWR);  // wakes an accept that is still waiting
    if (m_thread.joinable()) {
        m_thread.join();
    }
    ::close(m_listen);
}

bool ReadExactly(int fd, std::size_t n, Bytes& out) {
    out.assign(n, 0);
    std::size_t got = 0;
    while (got < n) {
        const ssize_t r = ::recv(fd, out.data() + got, n - got, 0);
        // An interrupted recv is retried. A return of 0 means the peer closed before n bytes
        // arrived, and that gives false.
        if (r < 0 && errno == EINTR) {
            continue;
        }
        if (r <= 0) {
            return false;
        }
        got += static_cast<std::size_t>(r);
    }
    return true;
}

bool SendAll(int fd, ByteView bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // The loop keeps sending after a partial send. MSG_NOSIGNAL turns a send to a closed peer
        // into a failed return.
        const ssize_t r = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (r <= 0) {
            return false;
        }
        sent += static_cast<std::size_t>(r);
    }
    return true;
}

void DrainUntilClosed(int fd) {
    std::uint8_t buffer[4096];
    while (::recv(fd, buffer, sizeof buffer, 0) > 0) {
    }
}

// It binds only to learn a free port and closes the socket right away, so a connect to that port
// finds no listener.
std::uint16_t UnusedPort() {
    std::uint16_t port = 0;
    const int fd = listenOnLoopback(1, port);
    ::close(fd);
    return port;
}

}  // namespace vantorel::test
