#pragma once
// One run of the simulated machine: its record, the machine and the TCP server,
// started together and stopped together with everything recorded. `vantorel-sim`
// is this plus a command line; tests run it in-process.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "sim_machine.h"
#include "sim_options.h"
#include "sim_record.h"
#include "sim_server.h"

namespace vantorel {

/// The block kept in `folder`/state.json by an earlier run, when it belongs to
/// `family` (a machine remembers its parameters when switched off).
std::optional<ParaBytes> LoadStoredParaBlock(const std::filesystem::path& folder, ParaFamily family);

/// A 72-byte parameter block file; nothing, with `error`, for any other size.
std::optional<ParaBytes> LoadParaBlockFile(const std::filesystem::path& file, std::string& error);

class Simulator {
public:
    /// Records into `options.outDir` (created when needed); starts with the block of
    /// the options, else the stored one, else the family's default. Nothing, with
    /// `error`, when the folder or the address cannot be used.
    static std::unique_ptr<Simulator> Start(SimOptions options, std::string& error);
    /// The same with a record of the caller's, which must outlive the run.
    static std::unique_ptr<Simulator> Start(SimOptions options, SimRecord& record, std::string& error);

    ~Simulator();
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    std::uint16_t port() const { return m_server->port(); }
    const SimOptions& options() const { return m_options; }
    /// Ends the connection and the run; open jobs are recorded as they stand.
    /// Idempotent. Any thread.
    void stop();

private:
    Simulator(SimOptions options, std::unique_ptr<SimRecord> owned, SimRecord& record);

    SimOptions m_options;
    std::unique_ptr<SimRecord> m_ownedRecord;
    SteadyClock m_clock;
    std::unique_ptr<SimMachine> m_machine;
    std::unique_ptr<SimServer> m_server;
    std::mutex m_stopMutex;
    bool m_stopped = false;
};

}  // namespace vantorel
