/*
 * Runs the simulator as a child process for end-to-end tests and gives each test its port, its
 * record folder and its exit status. The constructor spawns the child with its stdout on a pipe,
 * reads until a full line arrives and takes the listening port from it. Without a port it kills
 * the child and throws. Stop signals the child, reaps it within a deadline and closes the pipe,
 * and the destructor calls it. The JSON readers only look into m_out, which the TempDir member
 * keeps until the object is destroyed.
 */
#include "support/sim_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <stdexcept>
#include <string_view>
#include <thread>

#include "link/lan_link.h"

extern char** environ;

namespace vantorel::test {

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kStartLimit = std::chrono::seconds(10);
constexpr auto kStopLimit = std::chrono::seconds(10);
constexpr std::uint32_t kLoopback = 0x7F000001;  // 127.0.0.1, host order

// The port of the simulator's first line "vantorel-sim listening on ADDRESS:PORT, …".
std::uint16_t portOfReadyLine(std::string_view line) {
    constexpr std::string_view kMarker = "listening on ";
    const auto at = line.find(kMarker);
    if (at == std::string_view::npos) {
        return 0;
    }
    const auto colon = line.find(':', at + kMarker.size());
    if (colon == std::string_view::npos) {
        return 0;
    }
    unsigned port = 0;
    for (std::size_t i = colon + 1; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i) {
        port = port * 10 + static_cast<unsigned>(line[i] - '0');
    }
    return port > 0 && port <= 65535 ? static_cast<std::uint16_t>(port) : 0;
}

}  // namespace

std::filesystem::path SimExecutable() {
    return VANTOREL_SIM_EXE;
}

// m_out can be built from m_dir here because m_dir is declared first and is therefore constructed
// first.
SimProcess::SimProcess(std::vector<std::string> args) : m_out(m_dir.path() / "out") {
    std::vector<std::string> argv = {
        SimExecutable().string(), "--bind", "127.0.0.1", "--port", "0", "--out", m_out.string()};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> cargv;
    for (std::string& a : argv) {
        cargv.push_back(a.data());
    }
    cargv.push_back(nullptr);

    int fds[2];
    // O_CLOEXEC keeps both pipe ends out of the child, except the copy that the dup2 action puts
    // on its stdout, since a descriptor made by dup2 does not carry the flag.
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        throw std::runtime_error("cannot create a pipe");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    const int rc = ::posix_spawn(&m_pid, cargv[0], &actions, nullptr, cargv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    m_stdout = fds[0];
    if (rc != 0) {
        m_pid = -1;
        throw std::runtime_error("cannot start " + argv[0]);
    }

    std::string line;
    const auto deadline = Clock::now() + kStartLimit;
    // The remaining time is recomputed each round, so the whole wait stays within kStartLimit.
    // More than one line may be collected, and the port is then searched for in all of it.
    while (line.find('\n') == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd p{m_stdout, POLLIN, 0};
        char chunk[256];
        if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) {
            break;
        }
        const ssize_t n = ::read(m_stdout, chunk, sizeof chunk);
        if (n <= 0) {
            break;  // it ended
        }
        line.append(chunk, static_cast<std::size_t>(n));
    }
    m_port = portOfReadyLine(line);
    if (m_port == 0) {
        Stop(SIGKILL);
        throw std::runtime_error("vantorel-sim did not come up; it said: " + line);
    }
}

SimProcess::~SimProcess() {
    Stop();
}

// Only the first call after a start signals and waits. Later calls find m_pid at -1 and return the
// stored status.
int SimProcess::Stop(int signal) {
    if (m_pid > 0) {
        ::kill(m_pid, signal);
        const auto deadline = Clock::now() + kStopLimit;
        int status = 0;
        pid_t done = 0;
        // Polls with WNOHANG every 5 ms, so a child that ignores the signal gets at most
        // kStopLimit before the SIGKILL below.
        while ((done = ::waitpid(m_pid, &status, WNOHANG)) == 0 && Clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (done == 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, &status, 0);
        }
        // SIGTERM (15) gives 143 and SIGKILL (9) gives 137, unless the child exited by itself with
        // a code.
        m_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        m_pid = -1;
    }
    if (m_stdout >= 0) {
        ::close(m_stdout);
        m_stdout = -1;
    }
    return m_status;
}

bool SimProcess::ConnectLink(LinkState& state, const LinkTiming& timing) const {
    const LanConnectResult connected = ConnectLan(kLoopback, m_port, timing);
    if (!connected.link) {
        return false;
    }
    state.m_socket = connected.socket;
    state.setLink(connected.link);
    state.g_bConnected = true;
    return true;
}

// With exceptions off, a broken line becomes a discarded value instead of throwing. A missing file
// fails the first getline and gives an empty vector.
std::vector<nlohmann::json> SimProcess::JsonLines(const std::string& name) const {
    std::vector<nlohmann::json> lines;
    std::ifstream in(m_out / name);
    std::string text;
    while (std::getline(in, text)) {
        lines.push_back(nlohmann::json::parse(text, nullptr, false));
    }
    return lines;
}

nlohmann::json SimProcess::JsonFile(const std::string& name) const {
    std::ifstream in(m_out / name);
    if (!in) {
        return nullptr;
    }
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    return j.is_discarded() ? nlohmann::json(nullptr) : j;
}

}  // namespace vantorel::test
