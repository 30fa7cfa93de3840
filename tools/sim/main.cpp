// vantorel-sim: a cutter/plotter on TCP that answers the program as the machine
// does, records what it receives and misbehaves on request.

#include <arpa/inet.h>
#include <signal.h>

#include <CLI/CLI.hpp>
#include <csignal>
#include <cstdio>
#include <iostream>

#include "core_version.h"
#include "sim_para.h"
#include "simulator.h"

namespace {

using namespace vantorel;

// Help and version output also ends with 0; a bad argument or an unreadable parameter block gives
// 2, and a simulator that cannot start gives 1.
constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

bool isLoopback(const std::string& address) {
    in_addr a{};
    return ::inet_pton(AF_INET, address.c_str(), &a) == 1 && (ntohl(a.s_addr) >> 24) == 127;
}

// A count option that is set only when given.
void addCount(CLI::App& app, const char* name, std::optional<std::uint64_t>& target, const char* help,
              std::uint64_t least) {
    // The optional stays empty unless the option is given. least is 0 for the thresholds and 1 for
    // the every-N counts, so no zero reaches the later modulo by N. Given twice, the last value
    // wins.
    app.add_option_function<std::uint64_t>(
           name, [&target](std::uint64_t v) { target = v; }, help)
        ->check(CLI::Range(least, std::numeric_limits<std::uint64_t>::max()))
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
}

// Durations are limited to 0 to 86400000 ms, one day. When the option is repeated, the last value
// wins.
void addMillis(CLI::App& app, const char* name, Millis& target, const char* help) {
    app.add_option_function<std::uint32_t>(
           name, [&target](std::uint32_t v) { target = Millis{v}; }, help)
        ->check(CLI::Range(0u, 86400000u))
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
}

}  // namespace

int main(int argc, char** argv) {
    SimOptions options;
    std::string familyName = "inkjet";
    std::string tagName = "v33";
    std::string endReplyName = "end";
    std::string paraFile;

    CLI::App app{"vantorel-sim: a simulated cutting machine or plotter on TCP for Vantorel"};
    app.set_version_flag("-V,--version", std::string("vantorel-sim ") + coreVersion());
    app.add_option("--bind", options.bindAddress, "IPv4 address to listen on")->capture_default_str();
    // With 0, the port actually taken is printed below from sim->port(), not from options.port.
    app.add_option("--port", options.port, "TCP port; 0 picks a free one")->capture_default_str();
    app.add_option("--out", options.outDir, "folder for the records (created when missing)")->required();
    app.add_option("--buffer", options.bufferBytes, "free space of the receive buffer, bytes")
        ->capture_default_str()
        ->check(CLI::Range(1u, 0xFFFFFFFFu));
    // The option is kept so that count() below can tell whether a block file was given.
    auto* blockOption = app.add_option("--param-block", paraFile, "72-byte parameter block to start with");
    app.add_option("--machine-family", familyName, "layout of the parameter block")
        ->capture_default_str()
        ->check(CLI::IsMember({"inkjet", "cutter", "type5"}));
    app.add_option("--version-tag", tagName, "how \"Msg_Read\" is answered: old, new or v33")
        ->capture_default_str()
        ->check(CLI::IsMember({"old", "new", "v33"}));
    addMillis(app, "--work-ms", options.workTime, "busy time after a file or a swath (default 1500)");
    addMillis(app, "--prepare-ms", options.prepareTime, "wait before answering code 11 (default 500)");

    auto* faults = app.add_option_group("Faults on purpose");
    addCount(*faults, "--silent-after", options.faults.silentAfterFrames,
             "answer nothing once N frames have arrived", 0);
    addCount(*faults, "--close-after-bytes", options.faults.closeAfterBlockBytes,
             "close the connection after N bytes of a long block", 0);
    addCount(*faults, "--end-after-swaths", options.faults.endAfterSwaths,
             "end each raster job on its own after K swaths", 0);
    faults
        ->add_option("--end-reply", endReplyName,
                     "how the job is ended: end (\"End_\") or msg-end (\"Msg_End \")")
        ->capture_default_str()
        ->check(CLI::IsMember({"end", "msg-end"}));
    faults->add_flag("--too-wide", options.faults.tooWide,
                     "report every graphic too wide (status 3; test prints status 1)");
    addCount(*faults, "--wrong-code-every", options.faults.wrongCodeEvery,
             "answer every N-th command frame with another code", 1);
    addCount(*faults, "--garbage-every", options.faults.garbageEvery,
             "answer every N-th frame with three bytes of garbage", 1);
    addMillis(*faults, "--full-buffer-ms", options.faults.fullBufferFor,
              "report a full buffer for this long from each job's first free-space question");
    addMillis(*faults, "--reply-delay-ms", options.faults.replyDelay, "wait this long before every reply");

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // CLI11 prints the help, the version or the error. It gives 0 for help and version, and
        // anything else becomes the usage exit code.
        return app.exit(e) == 0 ? kExitOk : kExitUsage;
    }
    // The IsMember checks above limit the names to the listed ones before these results are
    // dereferenced.
    options.family = *ParaFamilyFromName(familyName);
    options.versionTag = *VersionTagFromName(tagName);
    // Any name but "msg-end" means the "End_" reply.
    options.faults.endReply = endReplyName == "msg-end" ? MachineEndReply::MsgEnd : MachineEndReply::EndTag;
    std::string error;
    // Without --param-block, paraBlock stays empty, and the machine starts from its family's
    // default block.
    if (blockOption->count() > 0) {
        options.paraBlock = LoadParaBlockFile(paraFile, error);
        if (!options.paraBlock) {
            std::cerr << "vantorel-sim: " << error << "\n";
            return kExitUsage;
        }
    }

    // The signals are taken by sigwait below; every thread started from here on
    // inherits the mask.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // Ignoring SIGPIPE makes a write to a closed socket fail with an error instead of ending the
    // process.
    std::signal(SIGPIPE, SIG_IGN);  // a reader that went away is not a reason to die

    auto sim = Simulator::Start(options, error);
    if (!sim) {
        std::cerr << "vantorel-sim: " << error << "\n";
        return kExitFailed;
    }
    // The warning is printed only after a successful start and does not stop the run.
    if (!isLoopback(options.bindAddress)) {
        std::cerr << "vantorel-sim: warning: " << options.bindAddress
                  << " is not a loopback address; anyone who reaches it can send jobs and change the "
                     "parameter block\n";
    }
    std::printf("vantorel-sim listening on %s:%u, recording into %s\n", options.bindAddress.c_str(),
                static_cast<unsigned>(sim->port()), options.outDir.c_str());
    // The flush makes the listening line appear at once even when stdout is a pipe, where it would
    // otherwise sit in the buffer.
    std::fflush(stdout);

    int received = 0;
    // The thread blocks until one of the three masked signals arrives. received names it for the
    // closing message, and stop then runs once.
    sigwait(&stopSignals, &received);
    sim->stop();
    std::printf("vantorel-sim stopped (%s), records in %s\n", strsignal(received), options.outDir.c_str());
    return kExitOk;
}
