#pragma once
// A machine on the loopback interface: listens on a free TCP port and serves the
// first connection with a test's script on a thread of its own.

#include <cstdint>
#include <functional>
#include <thread>

#include "link/frames.h"

namespace vantorel::test {

class LoopbackMachine {
public:
    /// Listens with `backlog`; when `serve` is set, accepts one connection and runs
    /// `serve` on its descriptor, then closes it.
    explicit LoopbackMachine(std::function<void(int fd)> serve, int backlog = 1);
    ~LoopbackMachine();
    LoopbackMachine(const LoopbackMachine&) = delete;
    LoopbackMachine& operator=(const LoopbackMachine&) = delete;

    std::uint16_t port() const { return m_port; }
    static constexpr std::uint32_t kAddress = 0x7F000001;  // 127.0.0.1, host order

private:
    int m_listen = -1;
    std::uint16_t m_port = 0;
    std::thread m_thread;
};

/// Reads exactly `n` bytes; false when the connection ends first.
bool ReadExactly(int fd, std::size_t n, Bytes& out);
/// Sends all of `bytes` (no SIGPIPE).
bool SendAll(int fd, ByteView bytes);
/// Reads until the other side closes.
void DrainUntilClosed(int fd);
/// A port on which nothing listens (bound once, then released).
std::uint16_t UnusedPort();

}  // namespace vantorel::test
