// Soaks the job runner against the simulated machine: rounds of queued jobs with
// copies over every machine type, faults of the machine drawn at random (silence, a
// dropped connection mid-transfer, "End_" early, wrong codes, garbage, a full buffer,
// slow replies, too wide), pauses, starts and deletes at random moments. After every
// step the queue may change only by the allowed transitions and never lose or
// duplicate an entry; after every job the history holds one complete record per job
// and no job took longer than its wait budget allows; after every round each file the
// runner reported as sent is in the machine's record byte for byte, and each finished
// raster job came to the machine whole.
//
//   soak_runner [--seconds S] [--seed N] [--quiet]
//
// Exit status 0 when no invariant was broken. The last line sums up the run.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "jobs/headless_owner.h"
#include "jobs/history.h"
#include "jobs/job_runner.h"
#include "jobs/sync_dispatcher.h"
#include "jobs/work_queue.h"
#include "output/ink.h"
#include "plot/hpgl_reader.h"
#include "plot/plot_state.h"
#include "runner_test_support.h"
#include "sim/sim_test_support.h"
#include "sim_record.h"
#include "simulator.h"
#include "support/temp_dir.h"

namespace vantorel {
namespace {

using Clock = std::chrono::steady_clock;
using Json = nlohmann::ordered_json;

/// How long a silent machine may keep a step of a job, in this soak.
constexpr Millis kBudget{400};
/// No job may take longer than this (plus the round's full-buffer time): the steps of
/// a small job, each bounded by the budget.
constexpr Millis kJobLimit{30000};
/// A round that has not emptied its queue by then is a hang.
constexpr Millis kRoundLimit{180000};

// A prompt that never blocks a job: every question is answered yes, and each message shown is only
// counted by its id in messages, so the runner and the queue go on without a user.
class AnswerYes final : public IUserPrompt {
public:
    void Message(int id, std::string_view) override { ++messages[id]; }
    void MessageText(std::string_view) override {}
    bool AskOkCancel(int, int) override { return true; }
    bool AskYesNo(int, int) override { return true; }
    std::map<int, int> messages;
};

// Running sums over all rounds. Each Round adds to one shared instance by reference, PrintTotals
// reports it, and main exits with 1 as soon as violations holds any entry.
struct Totals {
    std::uint64_t rounds = 0;
    std::uint64_t jobs = 0;
    std::map<std::string, std::uint64_t> outcomes;
    // Keyed by the full fault text, numbers included, for example "garbage every 3"; PrintTotals
    // later groups these by the text before the first digit.
    std::map<std::string, std::uint64_t> faults;
    std::map<std::string, std::uint64_t> commands;
    std::map<int, std::uint64_t> machineTypes;
    std::uint64_t filesCompared = 0;
    std::uint64_t rastersCompared = 0;
    std::uint64_t entriesQueued = 0;
    std::uint64_t copiesQueued = 0;
    // Measured in jobEnded from m_jobStart, which act sets when it sees a job begin.
    std::int64_t longestJobMs = 0;
    std::vector<std::string> violations;
};

// State and copy count of one queue entry at one check; snapshot keys these by entry id.
struct Snapshot {
    int state = 0;
    int copies = 0;
};

/// One round: a fresh program folder, machine, link, runner and queue.
class Round {
public:
    // The generator and the totals are held by reference, so they must outlive the round; main
    // builds a new Round for each round, so all other members start fresh.
    Round(std::mt19937_64& rng, Totals& totals, bool quiet) : m_rng(rng), m_totals(totals), m_quiet(quiet) {}

    // The order matters: the settings pick the machine type that startMachine turns into a family,
    // connecting needs the simulator's port, and buildRunner creates the queue that queueEntries
    // fills. If the simulator fails to start or connect, a violation has already been recorded and
    // the round ends here.
    void Run() {
        chooseSettings();
        if (!startMachine()) {
            return;
        }
        buildRunner();
        queueEntries();
        if (!m_quiet) {
            std::fprintf(stderr, "round %llu: machine type %d, %d entries, faults %s\n",
                         static_cast<unsigned long long>(m_totals.rounds), m_params.g_nMachineType,
                         m_queue->size(), m_faultText.c_str());
        }
        drive();
        // checkMachineRecord stops the simulator itself, so the record it reads is complete.
        checkMachineRecord();
        // The runner is destroyed before the owner because setEvents gave the runner a pointer to
        // the owner.
        m_runner.reset();
        m_owner.reset();
        m_sim->stop();
    }

private:
    // Both bounds are inclusive: Pick(0, 8) yields nine machine types and Pick(1, 3) one to three
    // copies.
    int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_rng); }
    bool Chance(double p) { return std::bernoulli_distribution(p)(m_rng); }

    // Each message carries the round number, machine type and fault text so the failing case can
    // be found again. It is printed to stderr at once, even with --quiet.
    void Violation(const std::string& what) {
        const std::string text = "round " + std::to_string(m_totals.rounds) + " (machine type " +
                                 std::to_string(m_params.g_nMachineType) + ", faults " + m_faultText +
                                 "): " + what;
        std::fprintf(stderr, "VIOLATION %s\n", text.c_str());
        m_totals.violations.push_back(text);
    }

    void chooseSettings() {
        m_params.g_nMachineType = Pick(0, 8);
        // Pen is on in 80% of rounds. Cut is forced on whenever pen is off, so every job has at
        // least one of the two; with pen on, cut is on 70% of the time.
        m_params.g_bPen = Chance(0.8);
        m_params.g_bCut = !m_params.g_bPen || Chance(0.7);
        m_params.g_nPrintType = Pick(0, 1);
        m_params.g_nCommunicateMode = 1;
        m_params.g_nLineWidth = Pick(1, 3);
        m_params.g_bAutoWork = false;
        m_device.headFirst = 0;
        m_device.headCount = Pick(1, 4);
        ++m_totals.machineTypes[m_params.g_nMachineType];
    }

    // Counts the fault and appends it to the round's description with ", ", for example "silent
    // after 12 frames, too wide".
    void fault(const std::string& name) {
        ++m_totals.faults[name];
        m_faultText += (m_faultText.empty() ? "" : ", ") + name;
    }

    // Each fault is drawn on its own, so a round may get several faults at once or none at all.
    // Working time is 0 to 30 ms per round.
    bool startMachine() {
        SimOptions o;
        o.bindAddress = "127.0.0.1";
        o.port = 0;
        o.workTime = Millis{Pick(0, 30)};
        o.prepareTime = Millis{0};
        // Never smaller than a swath: a machine that keeps answering that it has no room
        // keeps the job waiting (only silence ends a wait), as the real one would.
        o.bufferBytes = static_cast<std::uint32_t>(Pick(1 << 20, 16 << 20));
        const int type = m_params.g_nMachineType;
        // Type 0 maps to the Inkjet family, type 5 to Type5, and all other types to Cutter.
        o.family = type == 0 ? ParaFamily::Inkjet : type == 5 ? ParaFamily::Type5 : ParaFamily::Cutter;
        SimFaults& f = o.faults;
        if (Chance(0.12)) {
            f.silentAfterFrames = Pick(0, 80);
            fault("silent after " + std::to_string(*f.silentAfterFrames) + " frames");
        }
        if (Chance(0.12)) {
            f.closeAfterBlockBytes = Pick(0, 4000);
            fault("connection dropped after " + std::to_string(*f.closeAfterBlockBytes) + " block bytes");
        }
        if (Chance(0.15)) {
            f.endAfterSwaths = Pick(0, 3);
            // Half of these rounds end early with the EndTag reply and half with MsgEnd.
            f.endReply = Chance(0.5) ? MachineEndReply::EndTag : MachineEndReply::MsgEnd;
            fault(std::string(f.endReply == MachineEndReply::EndTag ? "\"End_\"" : "\"Msg_End \"") +
                  " after " + std::to_string(*f.endAfterSwaths) + " swaths");
        }
        if (Chance(0.12)) {
            f.wrongCodeEvery = Pick(2, 7);
            fault("wrong code every " + std::to_string(*f.wrongCodeEvery));
        }
        if (Chance(0.12)) {
            f.garbageEvery = Pick(2, 9);
            fault("garbage every " + std::to_string(*f.garbageEvery));
        }
        if (Chance(0.12)) {
            f.fullBufferFor = Millis{Pick(10, 300)};
            fault("full buffer for " + std::to_string(f.fullBufferFor.count()) + " ms");
        }
        if (Chance(0.12)) {
            f.replyDelay = Millis{Pick(1, 40)};
            fault("replies delayed " + std::to_string(f.replyDelay.count()) + " ms");
        }
        if (Chance(0.06)) {
            f.tooWide = true;
            fault("too wide");
        }
        // A round without faults is counted under "none", so PrintTotals can report the rounds
        // that had none.
        if (m_faultText.empty()) {
            m_faultText = "none";
            ++m_totals.faults["none"];
        }
        // Kept so that jobEnded allows a job this much extra time. For example, a full buffer for
        // 300 ms raises the limit to 30300 ms.
        m_fullBuffer = f.fullBufferFor;
        std::string error;
        m_sim = Simulator::Start(o, m_record, error);
        if (!m_sim) {
            Violation("the simulator did not start: " + error);
            return false;
        }
        return connect();
    }

    // Any installed link is first marked disconnected, closed and removed, then a new link is
    // opened to the simulator's port. drive also calls this after a job ends with LinkLost.
    bool connect() {
        if (const auto old = m_link.installedLink()) {
            m_link.g_bConnected = false;
            old->close();
            m_link.setLink(nullptr);
        }
        if (!test::ConnectToPort(m_link, m_sim->port())) {
            Violation("cannot connect to the simulator");
            return false;
        }
        return true;
    }

    // The queue shares the parameters, link and prompt with the runner. setJobControl is called
    // last, so queue commands such as OnStart, OnPause and OnDelete reach a runner that is fully
    // built.
    void buildRunner() {
        m_paths = ProgramPaths::For(m_home.path());
        std::filesystem::create_directories(m_paths.g_strPlotFolder);
        m_queue = std::make_unique<WorkQueue>(
            QueueContext{m_params, m_paths, m_editor, m_reader, m_link, m_prompt});
        JobRunnerOptions options = JobRunnerOptions::For(m_paths);
        options.timing = test::FastTiming();
        options.silentBudget = kBudget;
        options.endPause = Millis{Pick(0, 10)};
        m_runner = std::make_unique<JobRunner>(*m_queue, m_params, m_link, m_prompt, m_ink, options);
        HeadlessJobOwner::Observers observers;
        observers.fileSent = [this](const JobRecord&, const std::filesystem::path& file, int) {
            // The file's bytes are read as soon as it is reported, and the bytes, not the path,
            // are compared with the machine's record later.
            m_sent.push_back(test::ReadFileBytes(file));
        };
        // Counts the progress reports of the current job; jobEnded stores the count for a finished
        // raster job and resets it.
        observers.progress = [this](const JobRecord&) { ++m_swaths; };
        observers.ended = [this](const JobRecord& r) { jobEnded(r); };
        m_owner = std::make_unique<HeadlessJobOwner>(m_dispatcher, *m_runner, observers);
        m_runner->setEvents(m_owner.get());
        m_runner->setDevice(&m_device);
        m_queue->setJobControl(m_runner.get());
    }

    // Queues one to five entries named soak0.plt, soak1.plt and so on, each with a random plot
    // size and one to three copies. The snapshot taken after all of them are appended is the
    // baseline for the first checkQueue.
    void queueEntries() {
        const int count = Pick(1, 5);
        for (int i = 0; i < count; ++i) {
            CFileInfo e = test::EntryFor("soak" + std::to_string(i) + ".plt",
                                         test::DrawAndCutPlot(Pick(400, 24000), Pick(200, 3000)));
            e.m_nCopies = Pick(1, 3);
            m_totals.copiesQueued += static_cast<std::uint64_t>(e.m_nCopies);
            m_queue->Append(std::move(e));
        }
        m_totals.entriesQueued += static_cast<std::uint64_t>(count);
        m_before = snapshot();
    }

    // emplace keeps the first entry for an id, so a second entry with the same id is reported as a
    // duplicate and left out of the map.
    std::map<std::uint64_t, Snapshot> snapshot() {
        std::map<std::uint64_t, Snapshot> s;
        for (const CFileInfo& e : m_queue->entries()) {
            if (!s.emplace(e.m_nEntryId, Snapshot{e.m_nState, e.m_nCopies}).second) {
                Violation("entry " + std::to_string(e.m_nEntryId) + " is in the queue twice");
            }
        }
        return s;
    }

    // Any unchanged state is allowed; every other change must appear in the table. Held to working
    // is allowed only through the startedNow exception in checkQueue.
    static bool Allowed(int from, int to) {
        static const std::set<std::pair<int, int>> allowed = {
            {1, 0}, {1, 2}, {2, 1},                          // run, pause or hold, start
            {0, 5}, {5, 0}, {6, 0}, {5, 6},                  // pause and resume the running job
            {0, 3}, {5, 3}, {6, 3},                          // delete while working
            {0, 1}, {0, 2}, {3, 2}, {4, 2}, {5, 2}, {6, 2},  // a copy ended: next copy, or held
            {5, 1}, {6, 1},                                  // a pause that came after the last swath
            {0, 4}, {3, 4}, {5, 4}, {6, 4},                  // the raster producer stopped
        };
        return from == to || allowed.count({from, to}) > 0;
    }

    /// Compares the queue with the last snapshot, knowing what happened in between.
    void checkQueue() {
        // An entry may disappear only if it was deleted while waiting or held, or if its last copy
        // ended. Its copy count may only drop by one, and only after a copy that was not the last
        // ended: 3 to 2 is allowed, 3 to 1 is a violation.
        const auto now = snapshot();
        for (const auto& [id, was] : m_before) {
            const auto it = now.find(id);
            const bool deleted = m_deleted.count(id) > 0;
            const auto ended = m_lastCopyEnded.find(id);
            const bool copyEnded = m_copyEnded.count(id) > 0;
            if (it == now.end()) {
                if (!deleted && ended == m_lastCopyEnded.end()) {
                    Violation("entry " + std::to_string(id) + " (state " + std::to_string(was.state) + ", " +
                              std::to_string(was.copies) + " copies) was lost");
                }
                continue;
            }
            const Snapshot& is = it->second;
            if (is.copies != was.copies && !(copyEnded && is.copies == was.copies - 1)) {
                Violation("entry " + std::to_string(id) + " went from " + std::to_string(was.copies) +
                          " to " + std::to_string(is.copies) + " copies");
            }
            const bool startedNow =
                m_started.count(id) > 0 && was.state == kStateHeld && is.state == kStateWorking;
            if (!Allowed(was.state, is.state) && !startedNow) {
                Violation("entry " + std::to_string(id) + " went from state " + std::to_string(was.state) +
                          " to " + std::to_string(is.state));
            }
        }
        // Nothing adds entries during a round, so any id missing from the previous snapshot is a
        // violation.
        for (const auto& [id, is] : now) {
            if (m_before.count(id) == 0) {
                Violation("entry " + std::to_string(id) + " appeared from nowhere");
            }
        }
        // Each note covers only the interval up to this check, so the sets are cleared along with
        // the new baseline.
        m_before = now;
        m_deleted.clear();
        m_lastCopyEnded.clear();
        m_copyEnded.clear();
        m_started.clear();
    }

    // Checks each ended job against the time limit, where the limit is kJobLimit plus the round's
    // full-buffer time. It then notes how the job's entry may change at the next checkQueue.
    void jobEnded(const JobRecord& r) {
        ++m_totals.jobs;
        ++m_totals.outcomes[JobOutcomeName(r.outcome)];
        const auto took = std::chrono::duration_cast<Millis>(Clock::now() - m_jobStart).count();
        m_totals.longestJobMs = std::max<std::int64_t>(m_totals.longestJobMs, took);
        if (Millis{took} > kJobLimit + m_fullBuffer) {
            Violation(std::string("a job took ") + std::to_string(took) + " ms (" +
                      JobOutcomeName(r.outcome) + ")");
        }
        // After LinkLost or FilesNotWritten the entry is expected to stay in the queue, so no
        // copy-ended note is made. LinkLost also makes drive reconnect before it restarts a held
        // entry.
        const bool kept = r.outcome == JobOutcome::LinkLost || r.outcome == JobOutcome::FilesNotWritten;
        const auto was = m_before.find(r.entryId);
        if (kept) {
            m_lastOutcomeLost = r.outcome == JobOutcome::LinkLost;
        } else if (was != m_before.end()) {
            (was->second.copies <= 1 ? m_lastCopyEnded : m_copyEnded).insert(r.entryId);
        }
        if (r.raster && r.outcome == JobOutcome::Finished) {
            // Stores the swath count of a finished raster job. checkMachineRecord must find a
            // clean raster job with the same number of swaths.
            m_finishedRasters.push_back(m_swaths);
        }
        m_swaths = 0;
        checkHistory(r);
    }

    // The history must hold exactly one row per job that act counted as started, and every row
    // must have its end and percent filled in. A file job that finished or stopped must end with a
    // row at "100.00%".
    void checkHistory(const JobRecord& r) {
        const std::vector<HistoryRow> rows = LoadHistory(m_paths.g_strHistoryFile);
        if (rows.size() != m_jobsStarted) {
            Violation("the history has " + std::to_string(rows.size()) + " rows after " +
                      std::to_string(m_jobsStarted) + " jobs");
            return;
        }
        for (const HistoryRow& row : rows) {
            if (row.end.empty() || row.percent.empty()) {
                Violation("history row of " + row.path + " has no end");
            }
        }
        if (!rows.empty() && !r.raster &&
            (r.outcome == JobOutcome::Finished || r.outcome == JobOutcome::Stopped) &&
            rows.back().percent != "100.00%") {
            Violation("a finished file job was recorded with " + rows.back().percent);
        }
    }

    // Returns the index of the first row in the given state, or -1 if no row is in that state.
    int firstWithState(int state) const {
        const FileInfoList& entries = m_queue->entries();
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (entries[i].m_nState == state) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }

    /// The row of the running job when it is paused (or pausing), else -1.
    int pausedRow() const {
        const FileInfoList& entries = m_queue->entries();
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const auto state = m_runner->RunningState(entries[i].m_nEntryId);
            if (state && (*state == kStatePauseRequested || *state == kStatePausedInMachine)) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }

    /// A command on a random row at a random moment, as a user would give it.
    void randomCommand() {
        if (m_queue->size() == 0) {
            return;
        }
        const int row = Pick(0, m_queue->size() - 1);
        const CFileInfo& entry = m_queue->entries()[static_cast<std::size_t>(row)];
        const std::uint64_t id = entry.m_nEntryId;
        const int state = m_runner->RunningState(id).value_or(entry.m_nState);  // before the command
        m_queue->setSelected(row);
        const int what = Pick(0, 99);
        if (what < 40) {
            ++m_totals.commands["pause"];
            // Only a start command goes through act, because a pause command is not expected to
            // start a job.
            m_queue->OnPause();
        } else if (what < 85) {
            ++m_totals.commands["start"];
            m_started.insert(id);
            act([&] { m_queue->OnStart(); });
        } else {
            ++m_totals.commands["delete"];
            if (state == kStateWaiting || state == kStateHeld) {
                m_deleted.insert(id);
            }
            m_queue->OnDelete({row});
        }
        checkQueue();
    }

    /// Gives a command that may start a job, and notes when one started.
    template <typename Command>
    void act(Command command) {
        const bool wasRunning = m_runner->jobRunning();
        command();
        if (!wasRunning && m_runner->jobRunning()) {
            m_jobStart = Clock::now();
            ++m_jobsStarted;
        }
    }

    /// Runs the queue to its end: starts the next waiting entry whenever the runner is
    /// free, gives random commands while jobs run, and at the end restarts held entries
    /// (twice at most each, reconnecting after a lost link) and then deletes them.
    void drive() {
        // Each round gives zero to eight random commands, the first one 5 to 400 ms after the
        // round starts.
        const auto roundStart = Clock::now();
        int commandsLeft = Pick(0, 8);
        auto nextCommand = Clock::now() + Millis{Pick(5, 400)};
        std::map<std::uint64_t, int> retries;
        while (m_queue->size() > 0) {
            // On a hang the job threads are stopped and the round ends with its queue unfinished.
            // checkMachineRecord still runs after this.
            if (Clock::now() - roundStart > kRoundLimit) {
                Violation("the round did not end within " + std::to_string(kRoundLimit.count()) + " ms");
                m_runner->StopJobThreads();
                return;
            }
            // New work is given only when the runner is neither busy nor running a job; waiting
            // entries are started before held ones.
            if (!m_runner->busy() && !m_runner->jobRunning()) {
                if (const int next = firstWithState(kStateWaiting); next >= 0) {
                    act([&] { m_runner->RunJob(next); });
                    checkQueue();
                    continue;
                }
                if (const int held = firstWithState(kStateHeld); held >= 0) {
                    const std::uint64_t id = m_queue->entries()[static_cast<std::size_t>(held)].m_nEntryId;
                    m_queue->setSelected(held);
                    // A held entry is started again at most twice, while the count is 0 or 1; at
                    // the third time it is deleted, so the round always ends.
                    if (retries[id]++ < 2) {
                        if (m_lastOutcomeLost && !connect()) {
                            return;
                        }
                        m_lastOutcomeLost = false;
                        m_started.insert(id);
                        act([&] { m_queue->OnStart(); });
                    } else {
                        m_deleted.insert(id);
                        m_queue->OnDelete({held});
                    }
                    checkQueue();
                    continue;
                }
                // The runner is idle, entries remain, and none of them is waiting or held: nothing
                // in this loop could move them, so the round stops instead of spinning until the
                // round limit.
                if (m_queue->size() > 0 && firstWithState(kStateWaiting) < 0 &&
                    firstWithState(kStateHeld) < 0 && !m_runner->busy()) {
                    std::string states;
                    for (const CFileInfo& e : m_queue->entries()) {
                        states += " " + std::to_string(e.m_nState);
                    }
                    Violation("entries left in states that nothing can change:" + states);
                    return;
                }
            }
            // Pumps the dispatcher in 5 ms steps until a command is due, the runner is idle, or a
            // job sits paused after the random commands are used up.
            m_dispatcher.RunUntil(
                [&] {
                    return (commandsLeft > 0 && Clock::now() >= nextCommand) ||
                           (!m_runner->busy() && !m_runner->jobRunning()) ||
                           (commandsLeft == 0 && pausedRow() >= 0);
                },
                Millis{5});
            checkQueue();
            // Without this resume, a job paused by the last random command would hold the queue
            // until the round limit.
            if (const int paused = pausedRow(); commandsLeft == 0 && paused >= 0) {
                // A paused job waits for the user: resume it once the random commands are over.
                ++m_totals.commands["start"];
                m_started.insert(m_queue->entries()[static_cast<std::size_t>(paused)].m_nEntryId);
                m_queue->setSelected(paused);
                act([&] { m_queue->OnStart(); });
                checkQueue();
            }
            if (commandsLeft > 0 && Clock::now() >= nextCommand) {
                --commandsLeft;
                nextCommand = Clock::now() + Millis{Pick(5, 400)};
                randomCommand();
            }
        }
        // The runner's pause after the last job, then nothing may be left running.
        m_dispatcher.RunUntil([&] { return !m_runner->busy(); }, Millis{5});
    }

    /// Each file the runner reported as sent is one complete file in the machine's
    /// record, byte for byte; each finished raster job reached the machine whole.
    void checkMachineRecord() {
        // Stopping first makes the record complete. Both sides are multisets, so each sent file
        // and each finished raster is matched against one distinct job in the record: two copies
        // sent need two complete files received.
        m_sim->stop();
        std::multiset<std::string> received;
        std::multiset<std::size_t> rasters;
        for (const Json& job : m_record.lines("jobs.jsonl")) {
            const std::string outcome = job.value("outcome", "");
            const std::string kind = job.value("kind", "");
            if (kind == "raster") {
                // A raster job counts as whole only if its outcome is "finished" and none of its
                // swaths records an error; it is matched by swath count only.
                bool clean = outcome == "finished";
                for (const Json& s : job["swaths"]) {
                    clean = clean && !s.contains("error");
                }
                if (clean) {
                    rasters.insert(job["swaths"].size());
                }
            } else if (outcome.rfind("complete", 0) == 0 && job["file"].is_string()) {
                const Bytes* bytes = m_record.file(job["file"].get<std::string>());
                if (bytes != nullptr) {
                    received.emplace(bytes->begin(), bytes->end());
                }
            }
        }
        for (const std::string& sent : m_sent) {
            ++m_totals.filesCompared;
            const auto it = received.find(sent);
            if (it == received.end()) {
                Violation("a file the runner sent (" + std::to_string(sent.size()) +
                          " bytes) is not complete in the machine's record");
            } else {
                received.erase(it);
            }
        }
        for (const std::size_t swaths : m_finishedRasters) {
            ++m_totals.rastersCompared;
            const auto it = rasters.find(swaths);
            if (it == rasters.end()) {
                Violation("a finished raster job of " + std::to_string(swaths) +
                          " swaths is not whole in the machine's record");
            } else {
                rasters.erase(it);
            }
        }
    }

    // Shared with main and with every other round; the draws in one round shift all later rounds.
    std::mt19937_64& m_rng;
    Totals& m_totals;
    bool m_quiet;
    std::string m_faultText;
    // The full-buffer time of this round, or zero, added to the per-job time limit.
    Millis m_fullBuffer{0};

    test::TempDir m_home;
    ProgramPaths m_paths;
    ParameterSet m_params;
    DeviceParaState m_device;
    PlotState m_editor;
    CImportHPGL m_reader;
    LinkState m_link;
    AnswerYes m_prompt;
    InkCounters m_ink;
    SyncDispatcher m_dispatcher;
    MemoryRecord m_record;
    std::unique_ptr<Simulator> m_sim;
    std::unique_ptr<WorkQueue> m_queue;
    std::unique_ptr<JobRunner> m_runner;
    std::unique_ptr<HeadlessJobOwner> m_owner;

    // The queue as it was at the last check, keyed by entry id.
    std::map<std::uint64_t, Snapshot> m_before;
    std::set<std::uint64_t> m_deleted;        ///< deleted while waiting or held since the last check
    std::set<std::uint64_t> m_lastCopyEnded;  ///< their last copy ended since the last check
    std::set<std::uint64_t> m_copyEnded;      ///< a copy (not the last) ended since the last check
    std::set<std::uint64_t> m_started;        ///< Start was given on them since the last check
    // Set by act when a job starts; before the first start it holds the time the round was built.
    Clock::time_point m_jobStart = Clock::now();
    // Incremented by act for each job start it sees; checkHistory expects exactly this many
    // history rows.
    std::size_t m_jobsStarted = 0;
    // Set when a job ended with LinkLost; drive reconnects before the next restart of a held entry
    // and then clears it.
    bool m_lastOutcomeLost = false;
    int m_swaths = 0;
    // Contents of the files the runner reported as sent, in the order they were reported.
    std::vector<std::string> m_sent;
    std::vector<int> m_finishedRasters;
};

// Fault texts are grouped by the part before their first digit, so "garbage every 3" and "garbage
// every 7" both add to "garbage every ". A text without digits, such as "too wide", stays whole.
void PrintTotals(const Totals& t, double seconds, std::uint64_t seed) {
    std::printf("soak: seed %llu, %.0f s, %llu rounds, %llu entries with %llu copies queued, %llu jobs run\n",
                static_cast<unsigned long long>(seed), seconds, static_cast<unsigned long long>(t.rounds),
                static_cast<unsigned long long>(t.entriesQueued),
                static_cast<unsigned long long>(t.copiesQueued), static_cast<unsigned long long>(t.jobs));
    std::printf("  outcomes:");
    for (const auto& [name, n] : t.outcomes) {
        std::printf(" %s %llu;", name.c_str(), static_cast<unsigned long long>(n));
    }
    std::printf("\n  machine types:");
    for (const auto& [type, n] : t.machineTypes) {
        std::printf(" %d: %llu;", type, static_cast<unsigned long long>(n));
    }
    std::uint64_t faulty = 0;
    std::map<std::string, std::uint64_t> kinds;
    for (const auto& [name, n] : t.faults) {
        if (name != "none") {
            faulty += n;
            kinds[name.substr(0, name.find_first_of("0123456789") == std::string::npos
                                     ? name.size()
                                     : name.find_first_of("0123456789"))] += n;
        }
    }
    std::printf("\n  faults injected: %llu (rounds without: %llu):", static_cast<unsigned long long>(faulty),
                static_cast<unsigned long long>(t.faults.count("none") ? t.faults.at("none") : 0));
    for (const auto& [name, n] : kinds) {
        std::printf(" %s %llu;", name.c_str(), static_cast<unsigned long long>(n));
    }
    std::printf("\n  commands:");
    for (const auto& [name, n] : t.commands) {
        std::printf(" %s %llu;", name.c_str(), static_cast<unsigned long long>(n));
    }
    std::printf(
        "\n  checked: %llu sent files against the machine's record, %llu finished raster jobs; longest job "
        "%lld ms\n",
        static_cast<unsigned long long>(t.filesCompared), static_cast<unsigned long long>(t.rastersCompared),
        static_cast<long long>(t.longestJobMs));
    std::printf("  invariants broken: %zu\n", t.violations.size());
}

}  // namespace
}  // namespace vantorel

// Runs rounds until the given number of seconds have passed; a round started just before the limit
// still runs to its end. The seed is random unless --seed is given, and it is printed in every
// summary so the same random draws can be repeated. Interim totals are printed every five minutes.
int main(int argc, char** argv) {
    double seconds = 60;
    std::uint64_t seed = std::random_device{}();
    bool quiet = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--seconds" && i + 1 < argc) {
            // atof returns 0 for text that is not a number; then no round runs and only the
            // summary is printed.
            seconds = std::atof(argv[++i]);
        } else if (arg == "--seed" && i + 1 < argc) {
            seed = std::strtoull(argv[++i], nullptr, 10);
        } else if (arg == "--quiet") {
            quiet = true;
        } else {
            // Any unknown argument, or a flag without its value, ends the run with status 2 before
            // any round.
            std::fprintf(stderr, "usage: soak_runner [--seconds S] [--seed N] [--quiet]\n");
            return 2;
        }
    }
    std::mt19937_64 rng(seed);
    vantorel::Totals totals;
    const auto start = std::chrono::steady_clock::now();
    auto lastReport = start;
    const auto elapsed = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    while (elapsed() < seconds) {
        ++totals.rounds;
        vantorel::Round(rng, totals, quiet).Run();
        if (std::chrono::steady_clock::now() - lastReport > std::chrono::minutes(5)) {
            lastReport = std::chrono::steady_clock::now();
            vantorel::PrintTotals(totals, elapsed(), seed);
            std::fflush(stdout);
        }
    }
    vantorel::PrintTotals(totals, elapsed(), seed);
    // Status 1 when any invariant was broken in any round.
    return totals.violations.empty() ? 0 : 1;
}
