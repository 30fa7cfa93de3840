#pragma once
// vantorel-sim as a child process on a free loopback port, recording into a fresh
// temporary folder, stopped when the test is done: end-to-end tests in one line.
//
//     test::SimProcess sim({"--machine-family", "cutter"});
//     LinkState state;
//     ASSERT_TRUE(sim.ConnectLink(state, timing));

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "link/link_state.h"
#include "link/link_timing.h"
#include "support/temp_dir.h"

namespace vantorel::test {

/// The simulator built with this tree.
std::filesystem::path SimExecutable();

class SimProcess {
public:
    /// Starts `vantorel-sim --bind 127.0.0.1 --port 0 --out <temp>/out` followed by
    /// `args`, and waits until it listens. Throws std::runtime_error when it does not
    /// come up (its error is on stderr).
    explicit SimProcess(std::vector<std::string> args = {});
    ~SimProcess();
    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;

    std::uint16_t port() const { return m_port; }
    /// The record folder.
    const std::filesystem::path& out() const { return m_out; }
    pid_t pid() const { return m_pid; }

    /// Opens a LAN link to the simulator and installs it in `state` (connected).
    bool ConnectLink(LinkState& state, const LinkTiming& timing = {}) const;

    /// Sends `signal` (SIGTERM by default) and waits for the end; the exit status
    /// (128 + signal number when killed). Waits at most 10 s, then kills.
    /// Idempotent; the destructor stops a running simulator.
    int Stop(int signal = 15);

    /// The JSON lines of a file of the record folder; empty when it does not exist.
    /// Frames and files are recorded before the reply that follows them goes out, but
    /// an ended raster job (its line in jobs.jsonl and its picture) only after its
    /// last reply: call `Stop` first to read a raster job's record.
    std::vector<nlohmann::json> JsonLines(const std::string& name) const;
    /// The whole of a JSON file of the record folder; null when missing or broken.
    nlohmann::json JsonFile(const std::string& name) const;

private:
    TempDir m_dir;
    std::filesystem::path m_out;
    pid_t m_pid = -1;
    int m_stdout = -1;
    std::uint16_t m_port = 0;
    int m_status = 0;
};

}  // namespace vantorel::test
