// vantorel-cli send FILE... [--lan HOST[:PORT] | --usb] [--machine-type N] [--copies N] [--pen 0|1] [--cut 0|1]:
// queues the files as the program's queue does, connects to the machine, runs the
// queue to its end with the job runner and prints what happens. Exit 0 when every
// job finished, 1 otherwise, 2 on a usage error, an unreadable file or no link.

#include <netdb.h>
#include <sys/socket.h>

#include <arpa/inet.h>

#include <charconv>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "cli_command.h"
#include "cli_environment.h"
#include "jobs/headless_owner.h"
#include "jobs/job_progress.h"
#include "jobs/job_runner.h"
#include "jobs/work_queue.h"
#include "link/device_para.h"
#include "link/libusb_backend.h"
#include "link/link_config.h"
#include "link/link_controller.h"
#include "plot/hpgl_reader.h"
#include "plot/plot_state.h"

namespace vantorel::cli {

namespace {

constexpr int kExitSendFailed = 1;  ///< a job did not finish
constexpr int kExitSendUsage = 2;   ///< usage error, unreadable file, or no link

// Numbers are kept as text so that RunSend can check them with ParseInt and answer with its own
// message and exit code 2.
struct SendOptions {
    std::vector<std::string> files;
    std::string lan;
    bool usb = false;
    std::string machineType;
    std::string copies;
    std::string pen;  ///< g_bPen override, "0" or "1"
    std::string cut;  ///< g_bCut override, "0" or "1"
};

// Accepts only text that is wholly a decimal int within [low, high]. For example "12x" fails
// because `end` stops at 'x', "-1" with low 0 fails the range test, and empty text fails in
// from_chars.
std::optional<int> ParseInt(const std::string& text, int low, int high) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size() || value < low || value > high) {
        return std::nullopt;
    }
    return value;
}

/// HOST[:PORT]: a dotted IPv4 address or a host name (IPv4), and the port (default
/// the configured one). The address in host byte order, first dotted number highest.
std::optional<std::uint32_t> ResolveHost(const std::string& host) {
    // A dotted literal is parsed directly by inet_pton, so no name lookup is made for it.
    in_addr parsed{};
    if (inet_pton(AF_INET, host.c_str(), &parsed) == 1) {
        return ntohl(parsed.s_addr);
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    // Only the first IPv4 result of the lookup is used.
    if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) {
        return std::nullopt;
    }
    const std::uint32_t address =
        ntohl(reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr);
    freeaddrinfo(found);
    return address;
}

/// Prints the job's lines: one per file sent, one per swath, one at its end.
class SendReport {
public:
    // The ended lambda captures `this`, so the report must outlive whoever calls the observers. In
    // RunSend the report is declared before the block that holds the owner.
    HeadlessJobOwner::Observers Observers() {
        HeadlessJobOwner::Observers o;
        o.fileSent = [](const JobRecord& r, const std::filesystem::path& file, int kind) {
            // A kind outside 0..2 is printed as a drawing file.
            static const char* const kKinds[] = {"drawing file", "knife file", "pen file"};
            std::cout << r.file.m_strFileName << ": sent " << file.filename().string() << " ("
                      << kKinds[kind >= 0 && kind <= 2 ? kind : 0] << ")" << std::endl;
        };
        o.progress = [](const JobRecord& r) {
            const int progress = r.progress.load();
            std::cout << r.file.m_strFileName << ": printed " << progress << " plot units, "
                      << ProgressPercent(progress, r.file.m_rcBound) << "%" << std::endl;
        };
        o.ended = [this](const JobRecord& r) {
            // Finished and NothingToSend count as success. Any other outcome clears m_allFinished,
            // and no later job can set it again.
            const bool done = r.outcome == JobOutcome::Finished || r.outcome == JobOutcome::NothingToSend;
            m_allFinished = m_allFinished && done;
            ++m_jobs;
            std::cout << r.file.m_strFileName << ": " << JobOutcomeName(r.outcome) << " (state "
                      << r.state.load() << ")" << std::endl;
        };
        return o;
    }
    bool allFinished() const { return m_allFinished; }
    int jobs() const { return m_jobs; }

private:
    bool m_allFinished = true;
    int m_jobs = 0;
};

// Argument checks come first: files present, no extra arguments, and not both `--lan` and `--usb`.
// Then the settings are loaded and overridden, the files are checked and the link opened. After
// that the queue is built and run, and the link is closed.
int RunSend(const SendOptions& opt, const std::vector<std::string>& extras) {
    StderrPrompt prompt;
    prompt.setContext("send");
    if (opt.files.empty()) {
        prompt.MessageText("no file to send");
        return kExitSendUsage;
    }
    if (!extras.empty()) {
        prompt.MessageText("unknown argument: " + extras.front());
        return kExitSendUsage;
    }
    if (opt.usb && !opt.lan.empty()) {
        prompt.MessageText("--lan and --usb exclude each other");
        return kExitSendUsage;
    }
    CliEnvironment env = CliEnvironment::Load();
    ParameterSet& params = env.params;
    LoadInkBoxes(env.paths.g_strParaFile, params);
    LinkConfig config = LoadLinkConfig(env.paths.g_strParaFile);
    if (!opt.machineType.empty()) {
        // The machine type overrides the setting only for this run, since params is the loaded
        // copy.
        const auto type = ParseInt(opt.machineType, 0, 8);
        if (!type) {
            prompt.MessageText("--machine-type takes 0..8, not " + opt.machineType);
            return kExitSendUsage;
        }
        params.g_nMachineType = *type;
    }
    // `--pen` and `--cut` share one loop over (name, text, flag) tuples. A non-empty text must be
    // "0" or "1" and sets the matching flag in params.
    for (const auto& [name, text, flag] : {std::tuple{"--pen", &opt.pen, &params.g_bPen},
                                            std::tuple{"--cut", &opt.cut, &params.g_bCut}}) {
        if (text->empty()) {
            continue;
        }
        const auto on = ParseInt(*text, 0, 1);
        if (!on) {
            prompt.MessageText(std::string(name) + " takes 0 or 1, not " + *text);
            return kExitSendUsage;
        }
        *flag = *on == 1;
    }
    std::optional<int> copies;
    // The assignment inside the condition stores the parsed count. nullopt outside
    // kMinCopies..kMaxCopies gives the usage error, and an empty option leaves `copies` empty.
    if (!opt.copies.empty() && !(copies = ParseInt(opt.copies, kMinCopies, kMaxCopies))) {
        prompt.MessageText("--copies takes 1..100, not " + opt.copies);
        return kExitSendUsage;
    }
    // `--usb` selects mode 0 and `--lan` mode 1. With neither, the mode and address from the
    // settings stay.
    if (opt.usb) {
        params.g_nCommunicateMode = 0;
    } else if (!opt.lan.empty()) {
        params.g_nCommunicateMode = 1;
        // Splits at the last colon: "plotter:9100" gives host "plotter" and port 9100. Without a
        // colon, config.lanPort keeps its configured value.
        const std::size_t colon = opt.lan.rfind(':');
        const std::string host = colon == std::string::npos ? opt.lan : opt.lan.substr(0, colon);
        if (colon != std::string::npos) {
            const auto port = ParseInt(opt.lan.substr(colon + 1), 1, 65535);
            if (!port) {
                prompt.MessageText("bad port in --lan " + opt.lan);
                return kExitSendUsage;
            }
            config.lanPort = static_cast<std::uint16_t>(*port);
        }
        const auto address = ResolveHost(host);
        if (!address) {
            prompt.MessageText("cannot resolve " + host);
            return kExitSendUsage;
        }
        params.m_dwRemoteIP = *address;
    }
    // Every file is checked before the link is opened, so a missing file fails without touching
    // the machine.
    for (const std::string& file : opt.files) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(file, ec)) {
            prompt.MessageText("cannot read " + file);
            return kExitSendUsage;
        }
    }

    // The link as the program opens it, with the machine's parameter block read.
    LinkState link;
    DeviceParaState device;
    LibusbBackend usb;
    LinkController controller(link, params, device, usb, prompt, env.paths.g_strParaFile, config);
    controller.OnConnect();
    // OnConnect reports success only through link.g_bConnected, which is read here.
    if (!link.g_bConnected.load()) {
        prompt.MessageText(std::string("cannot connect to the machine over ") +
                           (params.g_nCommunicateMode == 0 ? "USB" : "LAN"));
        return kExitSendUsage;
    }

    PlotState editor;
    CImportHPGL reader;
    WorkQueue queue(QueueContext{params, env.paths, editor, reader, link, prompt});
    for (const std::string& file : opt.files) {
        const std::filesystem::path path = std::filesystem::absolute(file);
        // QueueFile may add more than one entry for a file. Every entry added since `first` gets
        // the copy count, and without `--copies` the loop does not run.
        const int first = queue.size();
        queue.QueueFile(path.parent_path(), path.filename().string());
        for (int p = first; copies && p < queue.size(); ++p) {
            // Entries are changed on a copy that is stored back through StoreEntry.
            CFileInfo entry = queue.entries()[static_cast<std::size_t>(p)];
            entry.m_nCopies = *copies;
            queue.StoreEntry(p, entry);
        }
    }

    InkCounters ink(params.InkBox);
    JobRunnerOptions options = JobRunnerOptions::For(env.paths);
    options.silentBudget = config.silentBudget;
    SyncDispatcher dispatcher;
    SendReport report;
    int left = 0;
    {
        // Runner and owner live in this block, so they are destroyed before OnDisconnect.
        // setJobControl(nullptr) unhooks the queue before the runner goes away.
        JobRunner runner(queue, params, link, prompt, ink, options);
        HeadlessJobOwner owner(dispatcher, runner, report.Observers());
        runner.setEvents(&owner);
        runner.setDevice(&device);
        queue.setJobControl(&runner);
        RunQueueToEnd(runner, queue, dispatcher);
        queue.setJobControl(nullptr);
        // Entries still queued after RunQueueToEnd make the exit code 1, even when every ended job
        // finished.
        left = queue.size();
    }
    controller.OnDisconnect();
    if (left > 0) {
        std::cout << left << (left == 1 ? " entry" : " entries") << " left in the queue" << std::endl;
    }
    return report.allFinished() && left == 0 ? kExitOk : kExitSendFailed;
}

}  // namespace

void AddCommand_send(CLI::App& app, int& exitCode) {
    // The options are held in a shared_ptr so that the callback, which runs during parsing after
    // this function has returned, can still reach them.
    auto opt = std::make_shared<SendOptions>();
    CLI::App* cmd = app.add_subcommand(
        "send", "Queue the files, send them to the machine job by job and print how each job ended");
    cmd->add_option("FILE", opt->files, "Plot files (HPGL), queued in this order");
    cmd->add_option("--lan", opt->lan,
                    "The machine on the network: HOST[:PORT] (default port from the settings)");
    cmd->add_flag("--usb", opt->usb, "The machine on USB");
    cmd->add_option("--machine-type", opt->machineType, "Machine type 0..8 instead of the setting");
    cmd->add_option("--copies", opt->copies, "Copies of each file, 1..100");
    cmd->add_option("--pen", opt->pen, "Drawing on (1) or off (0) instead of the setting");
    cmd->add_option("--cut", opt->cut, "Cutting on (1) or off (0) instead of the setting");
    cmd->allow_extras();
    // allow_extras keeps unknown arguments out of the parser's errors. remaining() hands them to
    // RunSend, which reports the first one with exit code 2.
    cmd->callback([opt, cmd, &exitCode] { exitCode = RunSend(*opt, cmd->remaining()); });
}

}  // namespace vantorel::cli
