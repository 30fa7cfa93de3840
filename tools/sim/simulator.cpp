/*
 * Builds and tears down one run. The constructor settles the parameter block, then builds the
 * machine over the record and clock, and the server over the machine. `Start` builds, listens and
 * starts accepting, and a failed listen leaves the run marked as stopped. `stop` stops the server
 * before finishing the machine.
 */
#include "simulator.h"

#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

#include "sim_para.h"

namespace vantorel {

// A missing or unparsable file gives nothing, because parsing without exceptions yields a
// non-object. So do missing or non-string fields and another family's block. Otherwise the result
// of the hex conversion is returned.
std::optional<ParaBytes> LoadStoredParaBlock(const std::filesystem::path& folder, ParaFamily family) {
    std::ifstream in(folder / "state.json", std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    const nlohmann::ordered_json state = nlohmann::ordered_json::parse(in, nullptr, false);
    if (!state.is_object() || !state.contains("family") || !state.contains("block") ||
        !state["family"].is_string() || !state["block"].is_string() ||
        state["family"].get<std::string>() != ParaFamilyName(family)) {
        return std::nullopt;
    }
    return ParaBlockFromHex(state["block"].get<std::string>());
}

std::optional<ParaBytes> LoadParaBlockFile(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot read the parameter block file " + file.string();
        return std::nullopt;
    }
    // The whole file is read so its exact size can be checked; 71 or 73 bytes are refused alike.
    const Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() != kParaBlockSize) {
        error = "the parameter block file " + file.string() + " holds " + std::to_string(bytes.size()) +
                " bytes, not " + std::to_string(kParaBlockSize);
        return std::nullopt;
    }
    ParaBytes block{};
    std::copy(bytes.begin(), bytes.end(), block.begin());
    return block;
}

Simulator::Simulator(SimOptions options, std::unique_ptr<SimRecord> owned, SimRecord& record)
    : m_options(std::move(options)), m_ownedRecord(std::move(owned)) {
    // A block given in the options wins; otherwise the stored one is tried.
    if (!m_options.paraBlock) {
        m_options.paraBlock = LoadStoredParaBlock(m_options.outDir, m_options.family);
    }
    // The machine and server keep references to `m_options`, so they are built only after it is
    // final.
    m_machine = std::make_unique<SimMachine>(m_options, record, m_clock);
    m_server = std::make_unique<SimServer>(*m_machine, m_options);
}

std::unique_ptr<Simulator> Simulator::Start(SimOptions options, std::string& error) {
    auto record = FolderRecord::Open(options.outDir, error);
    if (!record) {
        return nullptr;
    }
    // The reference is taken before the record's ownership moves into the simulator.
    SimRecord& ref = *record;
    std::unique_ptr<Simulator> sim(new Simulator(std::move(options), std::move(record), ref));
    if (!sim->m_server->listen(error)) {
        // The destructor's `stop` then skips stopping a server and finishing a machine that never
        // ran.
        sim->m_stopped = true;  // nothing ran
        return nullptr;
    }
    sim->m_server->start();
    return sim;
}

std::unique_ptr<Simulator> Simulator::Start(SimOptions options, SimRecord& record, std::string& error) {
    std::unique_ptr<Simulator> sim(new Simulator(std::move(options), nullptr, record));
    if (!sim->m_server->listen(error)) {
        sim->m_stopped = true;  // nothing ran
        return nullptr;
    }
    sim->m_server->start();
    return sim;
}

Simulator::~Simulator() {
    stop();
}

void Simulator::stop() {
    std::lock_guard lock(m_stopMutex);
    if (m_stopped) {
        return;
    }
    m_stopped = true;
    // The server stops first, which joins the accept and connection threads, so `finish` runs with
    // no other thread inside the machine.
    m_server->stop();
    m_machine->finish();
}

}  // namespace vantorel
