// Guards whole jobs against the simulated machine on loopback: for every machine type
// and the settings that change its output, the machine receives exactly the files and
// the raster the type calls for, in order and byte for byte, and the queue ends empty;
// the machine's faults end or hold the job as they should, never hang and never lose
// the entry; pause, removal while working and shutdown reach the running job.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "jobs/headless_owner.h"
#include "jobs/job_progress.h"
#include "jobs/job_runner.h"
#include "output/job_files.h"
#include "runner_test_support.h"
#include "sim/sim_test_support.h"
#include "sim_record.h"
#include "simulator.h"
#include "support/temp_dir.h"

namespace vantorel {
namespace {

using namespace test;
using Json = nlohmann::ordered_json;

constexpr Millis kShortBudget{400};

class RunnerAgainstSim : public ::testing::Test {
protected:
    RunnerAgainstSim() {
        paths = ProgramPaths::For(home.path());
        params.g_nCommunicateMode = 1;  // LAN
        device.headFirst = 0;
        device.headCount = 1;
    }
    ~RunnerAgainstSim() override {
        runner.reset();  // its job thread may still talk to the owner and the machine
        owner.reset();
        if (sim) {
            sim->stop();
        }
    }

    /// Starts the machine (quick: short working time, no preparation wait), connects,
    /// and builds the runner with the settings as they are now.
    void Start(const std::function<void(SimOptions&)>& tweak = {}) {
        SimOptions options;
        options.bindAddress = "127.0.0.1";
        options.port = 0;
        options.workTime = Millis{20};
        options.prepareTime = Millis{0};
        if (tweak) {
            tweak(options);
        }
        std::string error;
        sim = Simulator::Start(options, record, error);
        ASSERT_TRUE(sim) << error;
        ASSERT_TRUE(ConnectToPort(link, sim->port()));
        JobRunnerOptions runnerOptions = JobRunnerOptions::For(paths);
        runnerOptions.timing = FastTiming();
        runnerOptions.silentBudget = budget;
        runnerOptions.endPause = Millis{5};
        runnerOptions.writeHistory = history.Writer();
        runner = std::make_unique<JobRunner>(queue, params, link, prompt, ink, runnerOptions);
        HeadlessJobOwner::Observers observers;
        observers.fileSent = [this](const JobRecord&, const std::filesystem::path& file, int) {
            sent.push_back(file.filename().string());
        };
        observers.progress = [this](const JobRecord& r) {
            progress.push_back(r.progress.load());
            if (onProgress) {
                onProgress(r);
            }
        };
        observers.ended = [this](const JobRecord& r) { outcomes.push_back(r.outcome); };
        owner = std::make_unique<HeadlessJobOwner>(dispatcher, *runner, observers);
        runner->setEvents(owner.get());
        runner->setDevice(&device);
        runner->setStatusSink(&status);
    }

    std::uint64_t Queue(const std::string& name, CPlotData plot, int copies = 1) {
        CFileInfo e = EntryFor(name, std::move(plot));
        e.m_nCopies = copies;
        return queue.Append(std::move(e));
    }

    /// Stops the machine so that its record is complete, and returns its jobs.
    std::vector<Json> MachineJobs() {
        sim->stop();
        return record.lines("jobs.jsonl");
    }
    bool MachineFrameMeans(const std::string& text) {
        for (const Json& line : record.lines("frames.jsonl")) {
            if (line.value("meaning", "").find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
    std::string ReceivedFile(const Json& job) {
        const Bytes* bytes = record.file(job["file"].get<std::string>());
        return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("<missing>");
    }

    Millis budget = kShortBudget;
    TempProgramFolder home;
    ProgramPaths paths;
    ParameterSet params;
    DeviceParaState device;
    LinkState link;
    RecordingPrompt prompt;
    InkCounters ink;
    ListQueue queue;
    RecordingStatus status;
    RecordingHistory history;
    SyncDispatcher dispatcher;
    MemoryRecord record;
    std::unique_ptr<Simulator> sim;
    std::unique_ptr<JobRunner> runner;
    std::unique_ptr<HeadlessJobOwner> owner;
    std::vector<std::string> sent;
    std::vector<int> progress;
    std::vector<JobOutcome> outcomes;
    std::function<void(const JobRecord&)> onProgress;
};

// A plot 500 mm long and 10 mm wide: three swaths of a 10-byte band.
CPlotData JobPlot() {
    return DrawAndCutPlot(20000, 400);
}

// --- every machine type ------------------------------------------------------------

/// What the machine is to receive, in order.
enum class Part { Knife, Drawing, PenFile, Raster };

struct TypeRow {
    const char* name;
    int machineType;
    bool pen;
    bool cut;
    int printType;
    bool compensation;
    bool sendByPen;
    std::vector<Part> parts;
    JobOutcome outcome;
};

class EveryMachineType : public RunnerAgainstSim, public ::testing::WithParamInterface<TypeRow> {};

TEST_P(EveryMachineType, MachineReceivesWhatTheTypeCallsForInOrder) {
    const TypeRow& row = GetParam();
    params.g_nMachineType = row.machineType;
    params.g_bPen = row.pen;
    params.g_bCut = row.cut;
    params.g_nPrintType = row.printType;
    params.g_bCompensation = row.compensation;
    params.g_nAngleRadius = 80;
    params.g_bSendByPenNo = row.sendByPen;
    ASSERT_NO_FATAL_FAILURE(Start());
    Queue("job.plt", JobPlot());

    // The files the job is to send, prepared independently with the same settings.
    TempDir expectedDir;
    const JobFilePaths expectedFiles{expectedDir.path() / "Hidpt.chv", expectedDir.path() / "Cutpt.chv"};
    CPlotData expectedPlot = JobPlot();
    CRect expectedBound = GetPlotRect(expectedPlot);
    const PreparedJob expected = PrepareJobOutput(row.machineType, params, kKnifeVibrating, expectedPlot,
                                                  expectedBound, 0, expectedFiles);
    ASSERT_TRUE(expected.files);

    RunQueueToEnd(*runner, queue, dispatcher);

    EXPECT_EQ(queue.Count(), 0);
    EXPECT_EQ(outcomes, std::vector<JobOutcome>{row.outcome});
    const std::vector<Json> jobs = MachineJobs();
    ASSERT_EQ(jobs.size(), row.parts.size());
    const RasterGeometry g = ComputeRasterGeometry(expectedBound, RasterSettings::From(params));
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        const Json& job = jobs[i];
        SCOPED_TRACE("machine job " + std::to_string(i + 1));
        EXPECT_TRUE(job["outcome"] == "complete" || job["outcome"] == "finished") << job.dump();
        if (row.parts[i] == Part::Raster) {
            EXPECT_EQ(job["kind"], "raster");
            ASSERT_EQ(job["swaths"].size(), static_cast<std::size_t>(g.S));
            int groups = 0;
            for (int s = 0; s < g.S; ++s) {
                groups += g.columnGroups(s);
            }
            EXPECT_EQ(job["picture"]["columns"], 16 * groups);
            EXPECT_EQ(job["announced"]["bytesPerColumn"], g.B);
            // Types 1, 6 and 8 announce the length with the raster header.
            EXPECT_EQ(job["announced"].contains("lengthMm"), row.machineType != 0 && row.machineType != 3);
            continue;
        }
        const std::uint16_t code = row.parts[i] == Part::Knife ? 3 : row.parts[i] == Part::Drawing ? 1 : 9;
        EXPECT_EQ(job["code"], code);
        const std::filesystem::path& file = code == 3 ? expectedFiles.cutpt : expectedFiles.hidpt;
        EXPECT_EQ(ReceivedFile(job), ReadFileBytes(file));
        EXPECT_EQ(job["announced"].contains("lengthMm"), row.machineType != 3);
    }
    EXPECT_EQ(MachineFrameMeans("prepare for an inkjet raster job"),
              row.machineType == 6 && !row.parts.empty() && row.parts.back() == Part::Raster);

    const bool raster = !row.parts.empty() && row.parts.back() == Part::Raster;
    if (raster) {
        EXPECT_EQ(progress, (std::vector<int>{8128, 16256, 20001}));
        ASSERT_GE(status.texts.size(), 2u);
        EXPECT_EQ(status.texts[status.texts.size() - 2], ProgressStatusText(100));
        EXPECT_EQ(status.texts.back(), JobEndStatusText());
        EXPECT_LT(ink[0], 0) << "the heads in use were charged";
        ParameterSet saved;
        LoadInkBoxes(paths.g_strParaFile, saved);
        EXPECT_EQ(saved.InkBox[0], ink[0]);
    } else {
        EXPECT_TRUE(progress.empty());
    }
    const auto halves = history.Halves();
    ASSERT_EQ(halves.size(), 2u);
    EXPECT_TRUE(halves[0].isStart);
    EXPECT_DOUBLE_EQ(halves[1].percent, row.outcome == JobOutcome::NothingToSend ? 0.0 : 100.0);
    EXPECT_TRUE(prompt.ids().empty());
}

using P = Part;
INSTANTIATE_TEST_SUITE_P(
    Types, EveryMachineType,
    ::testing::Values(
        TypeRow{"Type0InkjetRaster", 0, false, false, 0, false, false, {P::Raster}, JobOutcome::Finished},
        TypeRow{"Type1KnifeThenRaster",
                1,
                true,
                true,
                0,
                false,
                false,
                {P::Knife, P::Raster},
                JobOutcome::Finished},
        TypeRow{
            "Type1CompensatedKnifeOnly", 1, false, true, 0, true, false, {P::Knife}, JobOutcome::Finished},
        TypeRow{"Type1RasterOnly", 1, true, false, 0, false, false, {P::Raster}, JobOutcome::Finished},
        TypeRow{"Type2CombinedFile", 2, true, true, 0, false, false, {P::Drawing}, JobOutcome::Finished},
        TypeRow{"Type2CompensatedCombinedFile",
                2,
                true,
                true,
                0,
                true,
                false,
                {P::Drawing},
                JobOutcome::Finished},
        TypeRow{"Type3KnifeThenRasterWithoutLengths",
                3,
                true,
                true,
                0,
                false,
                false,
                {P::Knife, P::Raster},
                JobOutcome::Finished},
        TypeRow{"Type4NothingToSend", 4, true, true, 0, false, false, {}, JobOutcome::NothingToSend},
        TypeRow{"Type5DrawingThenKnife",
                5,
                true,
                true,
                0,
                false,
                false,
                {P::Drawing, P::Knife},
                JobOutcome::Finished},
        TypeRow{
            "Type5ByPenNumber", 5, true, true, 0, false, true, {P::Drawing, P::Knife}, JobOutcome::Finished},
        TypeRow{"Type5KnifeOnly", 5, false, true, 0, false, false, {P::Knife}, JobOutcome::Finished},
        TypeRow{"Type6KnifeThenRaster",
                6,
                true,
                true,
                0,
                false,
                false,
                {P::Knife, P::Raster},
                JobOutcome::Finished},
        TypeRow{"Type6KnifeThenPenFile",
                6,
                true,
                true,
                1,
                true,
                false,
                {P::Knife, P::PenFile},
                JobOutcome::Finished},
        TypeRow{"Type6OtherPrintTypeSendsTheKnifeFileOnly",
                6,
                true,
                true,
                2,
                false,
                false,
                {P::Knife},
                JobOutcome::Finished},
        TypeRow{"Type6OtherPrintTypeWithoutCuttingHasNothing",
                6,
                true,
                false,
                2,
                false,
                false,
                {},
                JobOutcome::NothingToSend},
        TypeRow{
            "Type6CompensatedKnifeOnly", 6, false, true, 0, true, false, {P::Knife}, JobOutcome::Finished},
        TypeRow{"Type7NothingToSend", 7, true, true, 0, false, false, {}, JobOutcome::NothingToSend},
        TypeRow{"Type8KnifeThenRaster",
                8,
                true,
                true,
                0,
                true,
                false,
                {P::Knife, P::Raster},
                JobOutcome::Finished},
        TypeRow{"Type8KnifeThenPenFile",
                8,
                true,
                true,
                1,
                false,
                false,
                {P::Knife, P::PenFile},
                JobOutcome::Finished},
        TypeRow{"Type8OtherPrintTypeSendsTheKnifeFileOnly",
                8,
                true,
                true,
                3,
                false,
                false,
                {P::Knife},
                JobOutcome::Finished}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RunnerAgainstSim, CopiesRunOneAfterAnotherAndTheQueueEndsEmpty) {
    params.g_nMachineType = 5;
    params.g_bPen = true;
    params.g_bCut = true;
    ASSERT_NO_FATAL_FAILURE(Start());
    Queue("a.plt", JobPlot(), 2);
    Queue("b.plt", DrawAndCutPlot(4000, 4000));

    RunQueueToEnd(*runner, queue, dispatcher);

    EXPECT_EQ(queue.Count(), 0);
    EXPECT_EQ(outcomes.size(), 3u);
    EXPECT_EQ(sent, (std::vector<std::string>{"Hidpt.chv", "Cutpt.chv", "Hidpt.chv", "Cutpt.chv", "Hidpt.chv",
                                              "Cutpt.chv"}));
    const auto jobs = MachineJobs();
    ASSERT_EQ(jobs.size(), 6u);
    EXPECT_EQ(jobs[0]["announced"]["lengthMm"], 500);
    EXPECT_EQ(jobs[2]["announced"]["lengthMm"], 500);
    EXPECT_EQ(jobs[4]["announced"]["lengthMm"], 100);
}

TEST_F(RunnerAgainstSim, LengthOfWholeSwathsEndsWithAnEmptySwath) {
    params.g_nMachineType = 0;
    ASSERT_NO_FATAL_FAILURE(Start());
    // Right edge 16255: X = trunc(16254 × 0.29527559 + 1) = 4800 dots, three swaths.
    Queue("job.plt", DrawAndCutPlot(16254, 400));

    RunQueueToEnd(*runner, queue, dispatcher);

    EXPECT_EQ(outcomes, std::vector<JobOutcome>{JobOutcome::Finished});
    EXPECT_EQ(progress, (std::vector<int>{8128, 16256, 16256}));
    const auto jobs = MachineJobs();
    ASSERT_EQ(jobs.size(), 1u);
    ASSERT_EQ(jobs[0]["swaths"].size(), 3u);
    EXPECT_EQ(jobs[0]["swaths"][2]["columnGroups"], 0);
    EXPECT_EQ(jobs[0]["picture"]["columns"], 4800);
}

TEST_F(RunnerAgainstSim, StartOffsetCutsEveryCopyOnceAndLeavesTheEntryWhole) {
    params.g_nMachineType = 5;
    params.g_bCut = true;
    ASSERT_NO_FATAL_FAILURE(Start());
    CFileInfo entry = EntryFor("job.plt", JobPlot());
    entry.m_nStartOffset = 10000;
    entry.m_nCopies = 2;
    queue.Append(entry);
    TempDir expectedDir;
    const JobFilePaths expectedFiles{expectedDir.path() / "Hidpt.chv", expectedDir.path() / "Cutpt.chv"};
    CPlotData expectedPlot = JobPlot();
    CRect expectedBound = GetPlotRect(expectedPlot);
    ASSERT_TRUE(
        PrepareJobOutput(5, params, kKnifeVibrating, expectedPlot, expectedBound, 10000, expectedFiles)
            .files);
    ASSERT_EQ(expectedBound.left, 10000);

    runner->RunJob(0);
    dispatcher.RunUntil([&] { return !runner->busy(); });
    ASSERT_EQ(queue.Count(), 1);
    EXPECT_EQ(queue.entries[0].m_rcBound, entry.m_rcBound) << "the queued entry keeps its whole plot";
    EXPECT_EQ(queue.entries[0].m_plot.m_List.size(), entry.m_plot.m_List.size());
    RunQueueToEnd(*runner, queue, dispatcher);

    EXPECT_EQ(queue.Count(), 0);
    const auto jobs = MachineJobs();
    ASSERT_EQ(jobs.size(), 2u);
    for (const Json& job : jobs) {
        EXPECT_EQ(ReceivedFile(job), ReadFileBytes(expectedFiles.cutpt));
    }
}

// --- faults ----------------------------------------------------------------------------

struct FaultRow {
    const char* name;
    int machineType;
    std::function<void(SimOptions&)> faults;
    int copies;
    bool nextEntry;  ///< a waiting entry behind the job
    JobOutcome outcome;
    std::vector<int> states;  ///< the queue afterwards
    std::vector<int> messages;
};

class MachineFault : public RunnerAgainstSim, public ::testing::WithParamInterface<FaultRow> {};

TEST_P(MachineFault, EndsOrHoldsTheJobAndKeepsTheEntry) {
    const FaultRow& row = GetParam();
    params.g_nMachineType = row.machineType;
    params.g_bPen = true;
    params.g_bCut = true;
    ASSERT_NO_FATAL_FAILURE(Start(row.faults));
    Queue("job.plt", JobPlot(), row.copies);
    if (row.nextEntry) {
        CFileInfo next = EntryFor("next.plt", JobPlot());
        next.m_nState = kStateWaiting;
        queue.Append(next);
    }

    runner->RunJob(0);
    dispatcher.RunUntil([&] { return !runner->busy(); });

    EXPECT_EQ(outcomes, std::vector<JobOutcome>{row.outcome});
    EXPECT_EQ(queue.States(), row.states);
    EXPECT_EQ(prompt.ids(), row.messages);
    if (row.outcome == JobOutcome::LinkLost) {
        EXPECT_EQ(queue.entries.at(0).m_strFileName, "job.plt") << "the entry is kept";
        EXPECT_EQ(queue.entries.at(0).m_nCopies, row.copies);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, MachineFault,
    ::testing::Values(FaultRow{"SilentMachineOnAFileJob",
                               5,
                               [](SimOptions& o) { o.faults.silentAfterFrames = 0; },
                               1,
                               true,
                               JobOutcome::LinkLost,
                               {2, 1},
                               {}},
                      FaultRow{"LinkDroppedInsideAFile",
                               5,
                               [](SimOptions& o) { o.faults.closeAfterBlockBytes = 20; },
                               2,
                               false,
                               JobOutcome::LinkLost,
                               {2},
                               {}},
                      FaultRow{"SilentMachineWhileAskingForIdle",
                               5,
                               [](SimOptions& o) { o.faults.silentAfterFrames = 9; },
                               1,
                               false,
                               JobOutcome::LinkLost,
                               {2},
                               {}},
                      // Raster header, then the first swath's space question and announcement.
                      FaultRow{"SilentMachineMidRaster",
                               0,
                               [](SimOptions& o) { o.faults.silentAfterFrames = 3; },
                               1,
                               false,
                               JobOutcome::LinkLost,
                               {2},
                               {}},
                      FaultRow{"EndTagMidRasterHoldsTheNextEntry",
                               0,
                               [](SimOptions& o) {
                                   o.faults.endAfterSwaths = 1;
                                   o.faults.endReply = MachineEndReply::EndTag;
                               },
                               1,
                               true,
                               JobOutcome::EndedByMachine,
                               {2},
                               {}},
                      FaultRow{"MsgEndMidRasterHoldsTheNextEntry",
                               0,
                               [](SimOptions& o) {
                                   o.faults.endAfterSwaths = 1;
                                   o.faults.endReply = MachineEndReply::MsgEnd;
                               },
                               1,
                               true,
                               JobOutcome::EndedByMachine,
                               {2},
                               {}},
                      FaultRow{"EndMidRasterWithCopiesLeftHoldsTheEntry",
                               1,
                               [](SimOptions& o) { o.faults.endAfterSwaths = 2; },
                               3,
                               false,
                               JobOutcome::EndedByMachine,
                               {2},
                               {}},
                      FaultRow{"TooWideRasterGoesOn",
                               0,
                               [](SimOptions& o) { o.faults.tooWide = true; },
                               1,
                               false,
                               JobOutcome::Finished,
                               {},
                               {4092}},
                      FaultRow{"TooWideFilesGoOn",
                               5,
                               [](SimOptions& o) { o.faults.tooWide = true; },
                               1,
                               false,
                               JobOutcome::Finished,
                               {},
                               {4092, 4092}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RunnerAgainstSim, UnwritableJobFilesEndTheJobWithAMessageAndSendNothing) {
    params.g_nMachineType = 5;
    params.g_bPen = true;
    params.g_bCut = true;
    std::filesystem::create_directories(paths.g_strHidptFile);  // a folder where the file goes
    ASSERT_NO_FATAL_FAILURE(Start());
    Queue("job.plt", JobPlot());

    RunQueueToEnd(*runner, queue, dispatcher);

    EXPECT_EQ(outcomes, std::vector<JobOutcome>{JobOutcome::FilesNotWritten});
    EXPECT_EQ(prompt.ids(), std::vector<int>{4090});
    EXPECT_EQ(queue.States(), std::vector<int>{kStateHeld});
    EXPECT_TRUE(MachineJobs().empty());
}

TEST_F(RunnerAgainstSim, StartAfterAFaultRunsTheHeldEntryAgain) {
    params.g_nMachineType = 5;
    params.g_bCut = true;
    ASSERT_NO_FATAL_FAILURE(Start([](SimOptions& o) { o.faults.closeAfterBlockBytes = 20; }));
    Queue("job.plt", JobPlot());
    RunQueueToEnd(*runner, queue, dispatcher);
    ASSERT_EQ(queue.States(), std::vector<int>{kStateHeld});

    // The machine is back: a new connection, and the user starts the held entry.
    sim->stop();
    MemoryRecord second;
    SimOptions options;
    options.bindAddress = "127.0.0.1";
    options.port = 0;
    options.workTime = Millis{20};
    std::string error;
    auto machine = Simulator::Start(options, second, error);
    ASSERT_TRUE(machine) << error;
    ASSERT_TRUE(ConnectToPort(link, machine->port()));
    queue.entries[0].m_nState = kStateWaiting;
    RunQueueToEnd(*runner, queue, dispatcher);
    machine->stop();

    EXPECT_EQ(queue.Count(), 0);
    const auto jobs = second.lines("jobs.jsonl");
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0]["outcome"], "complete");
}

// --- the user's commands on the running job ------------------------------------------

// A plot 1500 mm long: eight swaths.
CPlotData LongPlot() {
    return DrawAndCutPlot(60000, 400);
}

TEST_F(RunnerAgainstSim, PauseReachesTheMachineAndStartResumesTheSameSwath) {
    params.g_nMachineType = 0;
    ASSERT_NO_FATAL_FAILURE(Start());
    const std::uint64_t id = Queue("long.plt", LongPlot());
    onProgress = [&](const JobRecord&) {
        if (progress.size() == 2) {
            runner->SetRunningState(id, kStatePauseRequested);
        }
    };
    bool sawPaused = false;

    runner->RunJob(0);
    dispatcher.RunUntil([&] {
        if (runner->RunningState(id) == kStatePausedInMachine) {
            sawPaused = true;
            runner->SetRunningState(id, kStateWorking);
        }
        return !runner->busy();
    });

    EXPECT_TRUE(sawPaused);
    EXPECT_EQ(outcomes, std::vector<JobOutcome>{JobOutcome::Finished});
    EXPECT_EQ(progress.size(), 8u);
    EXPECT_EQ(queue.Count(), 0);
    EXPECT_TRUE(MachineFrameMeans("pause the raster job"));
    const auto jobs = MachineJobs();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0]["swaths"].size(), 8u);
    EXPECT_EQ(jobs[0]["outcome"], "finished");
}

TEST_F(RunnerAgainstSim, RemovalWhileWorkingStopsTheMachineAndHoldsTheNextEntry) {
    params.g_nMachineType = 0;
    ASSERT_NO_FATAL_FAILURE(Start());
    const std::uint64_t id = Queue("long.plt", LongPlot());
    Queue("next.plt", JobPlot());
    onProgress = [&](const JobRecord&) {
        if (progress.size() == 2) {
            runner->SetRunningState(id, kStateEnded);
        }
    };

    runner->RunJob(0);
    dispatcher.RunUntil([&] { return !runner->busy(); });

    EXPECT_EQ(outcomes, std::vector<JobOutcome>{JobOutcome::Stopped});
    EXPECT_EQ(queue.States(), std::vector<int>{kStateHeld});
    EXPECT_EQ(queue.entries[0].m_strFileName, "next.plt");
    const auto jobs = MachineJobs();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0]["outcome"], "stopped by the system");
    EXPECT_LT(jobs[0]["swaths"].size(), 8u);
}

TEST_F(RunnerAgainstSim, ShutdownEndsAJobThatWaitsForASilentMachine) {
    budget = Millis{60000};
    params.g_nMachineType = 5;
    params.g_bCut = true;
    ASSERT_NO_FATAL_FAILURE(Start([](SimOptions& o) { o.faults.silentAfterFrames = 0; }));
    Queue("job.plt", JobPlot());
    runner->RunJob(0);
    dispatcher.RunUntil([&] { return MachineFrameMeans("silent on purpose"); });

    const auto before = std::chrono::steady_clock::now();
    runner.reset();
    const auto took = std::chrono::steady_clock::now() - before;

    EXPECT_LT(took, std::chrono::seconds(10)) << "the wait was cancelled, not sat out";
    EXPECT_TRUE(outcomes.empty());
    EXPECT_EQ(queue.States(), std::vector<int>{kStateWorking}) << "the entry stays in the queue";
}

}  // namespace
}  // namespace vantorel
