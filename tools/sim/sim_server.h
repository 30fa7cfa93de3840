#pragma once
// The simulated machine on TCP: one listening socket and one connection at a time.
// A new connection replaces the old one, as when the cable is re-plugged. The
// connection is served on a thread of its own; every wait (for bytes, for a reply's
// delay, for room to send) ends at once when the connection is replaced or the run
// stops.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "sim_machine.h"
#include "sim_options.h"

namespace vantorel {

/// A pipe whose read end becomes readable for good once `wake` was called: the
/// stop signal that `poll` waits on beside a socket.
class Waker {
public:
    Waker();
    ~Waker();
    Waker(const Waker&) = delete;
    Waker& operator=(const Waker&) = delete;

    bool valid() const { return m_read >= 0; }
    void wake();
    int fd() const { return m_read; }

private:
    int m_read = -1;
    int m_write = -1;
};

class SimServer {
public:
    SimServer(SimMachine& machine, const SimOptions& options);
    ~SimServer();
    SimServer(const SimServer&) = delete;
    SimServer& operator=(const SimServer&) = delete;

    /// Binds the address and port of the options and listens. False, with `error`,
    /// when the address is not an IPv4 address or cannot be used.
    bool listen(std::string& error);
    /// The port listened on (the one chosen by the system when the options say 0).
    std::uint16_t port() const { return m_port; }
    /// Starts accepting connections on a thread of its own.
    void start();
    /// Ends the connection, stops accepting and joins every thread; the machine is
    /// not touched afterwards. Idempotent. Any thread but the server's own.
    void stop();

private:
    enum class StopReason { None = 0, Replaced = 1, RunEnded = 2 };
    struct Connection {
        int fd = -1;
        std::string peer;
        Waker waker;
        std::atomic<int> reason{0};
        std::thread thread;
    };

    void acceptLoop();
    void endConnection(StopReason reason);
    void serve(Connection& connection);
    bool sendReplies(Connection& connection, const SimActions& actions, std::string& why);
    bool sendBytes(Connection& connection, ByteView bytes, std::string& why);
    /// Waits up to `timeoutMs` (-1: without end) for `events` on the socket; false
    /// when the connection is to stop (its waker fired).
    enum class Wait { Ready, TimedOut, Stopped, Failed };
    Wait waitFor(Connection& connection, short events, int timeoutMs);
    static std::string reasonText(const Connection& connection);

    SimMachine& m_machine;
    const SimOptions& m_options;
    int m_listen = -1;
    std::uint16_t m_port = 0;
    Waker m_stop;
    std::thread m_acceptThread;
    std::unique_ptr<Connection> m_current;  // accept thread only
    std::mutex m_stopMutex;
    bool m_stopped = false;
};

}  // namespace vantorel
