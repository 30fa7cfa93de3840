// Guards the job runner against the machine's faults and the user's commands on the
// running job, through the simulated machine on loopback: a silent machine, a dropped
// link, "End_" or "Msg_End " in the middle of a raster, a graphic too wide and job files
// that cannot be written end or hold the job as they should, never hang and never lose
// the entry; pause, removal while working and shutdown reach the running job.

#include <gtest/gtest.h>

#include <chrono>

#include "runner_sim_fixture.h"

namespace vantorel {
namespace {

using namespace test;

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
    // The machine type and the pen and cut switches are written into params before Start, so the
    // runner and the simulator are built with them.
    params.g_nMachineType = row.machineType;
    params.g_bPen = true;
    params.g_bCut = true;
    // Start takes the row's fault setter, so each row starts the simulator with its own fault
    // already set.
    ASSERT_NO_FATAL_FAILURE(Start(row.faults));
    Queue("job.plt", JobPlot(), row.copies);
    // A waiting entry behind the job lets a row check whether the job's end holds it (the state 2
    // in some rows) or leaves it alone.
    if (row.nextEntry) {
        CFileInfo next = EntryFor("next.plt", JobPlot());
        next.m_nState = kStateWaiting;
        queue.Append(next);
    }

    // RunJob(0) only starts the job; the runner's reports arrive through the dispatcher, so the
    // test pumps it until busy() turns false.
    runner->RunJob(0);
    dispatcher.RunUntil([&] { return !runner->busy(); });

    // Exactly one outcome is expected: a missing end report or a second one both fail here.
    EXPECT_EQ(outcomes, std::vector<JobOutcome>{row.outcome});
    EXPECT_EQ(queue.States(), row.states);
    EXPECT_EQ(prompt.ids(), row.messages);
    // On a lost link the job's entry must still be first, under its own name and with its copy
    // count unchanged, so that no copy is counted as printed.
    if (row.outcome == JobOutcome::LinkLost) {
        EXPECT_EQ(queue.entries.at(0).m_strFileName, "job.plt") << "the entry is kept";
        EXPECT_EQ(queue.entries.at(0).m_nCopies, row.copies);
    }
}

// Each row gives its name, the machine type, the fault setter, the copies, whether a next entry
// waits, then the expected outcome, queue states and message ids; the last lambda turns the row
// name into the instance name, as in
// Faults/MachineFault.EndsOrHoldsTheJobAndKeepsTheEntry/TooWideFilesGoOn.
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
                                   // The machine ends the job after its first swath and answers
                                   // with the "End_" tag.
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
                                   // Same as the row above, but the machine answers with "Msg_End
                                   // "; both rows expect the same outcome and queue, so the runner
                                   // must treat both replies alike.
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

// A directory is created at the path where the job file goes, so writing that file fails; the job
// must then end with message 4090, hold its entry and send nothing to the machine.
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
    // An empty job list in the simulator's record proves that nothing reached the machine once the
    // files failed.
    EXPECT_TRUE(MachineJobs().empty());
}

TEST_F(RunnerAgainstSim, StartAfterAFaultRunsTheHeldEntryAgain) {
    params.g_nMachineType = 5;
    params.g_bCut = true;
    ASSERT_NO_FATAL_FAILURE(Start([](SimOptions& o) { o.faults.closeAfterBlockBytes = 20; }));
    Queue("job.plt", JobPlot());
    RunQueueToEnd(*runner, queue, dispatcher);
    // The first run must leave the entry held; the rest of the test only makes sense from that
    // state.
    ASSERT_EQ(queue.States(), std::vector<int>{kStateHeld});

    // The machine is back: a new connection, and the user starts the held entry.
    sim->stop();
    // A separate record collects only what the second machine logs, so the single job counted
    // below cannot be one from the failed run.
    MemoryRecord second;
    SimOptions options;
    options.bindAddress = "127.0.0.1";
    // Port 0 lets the system pick a free port, which is then read back through machine->port() for
    // the connection.
    options.port = 0;
    options.workTime = Millis{20};
    std::string error;
    auto machine = Simulator::Start(options, second, error);
    ASSERT_TRUE(machine) << error;
    ASSERT_TRUE(ConnectToPort(link, machine->port()));
    // The test sets the held entry back to waiting itself, because RunJob starts only waiting
    // entries.
    queue.entries[0].m_nState = kStateWaiting;
    RunQueueToEnd(*runner, queue, dispatcher);
    machine->stop();

    // An empty queue shows that the entry's one copy finished and the entry was removed.
    EXPECT_EQ(queue.Count(), 0);
    const auto jobs = second.lines("jobs.jsonl");
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0]["outcome"], "complete");
}

// --- the user's commands on the running job ------------------------------------------

// A plot 1500 mm long: eight swaths.
CPlotData LongPlot() {
    // 60000 plot units at 8128 units per full swath (see SwathProgress) is 7.38, so the plot needs
    // eight swaths.
    return DrawAndCutPlot(60000, 400);
}

TEST_F(RunnerAgainstSim, PauseReachesTheMachineAndStartResumesTheSameSwath) {
    params.g_nMachineType = 0;
    ASSERT_NO_FATAL_FAILURE(Start());
    const std::uint64_t id = Queue("long.plt", LongPlot());
    // The progress callback fires once per swath; when the second swath is reported, the test asks
    // for a pause on the running job.
    onProgress = [&](const JobRecord&) {
        if (progress.size() == 2) {
            runner->SetRunningState(id, kStatePauseRequested);
        }
    };
    bool sawPaused = false;

    runner->RunJob(0);
    dispatcher.RunUntil([&] {
        // The test watches the running state between dispatcher rounds; once the machine reports
        // the pause, setting Working again acts as the user's start.
        if (runner->RunningState(id) == kStatePausedInMachine) {
            sawPaused = true;
            runner->SetRunningState(id, kStateWorking);
        }
        return !runner->busy();
    });

    EXPECT_TRUE(sawPaused);
    EXPECT_EQ(outcomes, std::vector<JobOutcome>{JobOutcome::Finished});
    // Eight progress reports for eight swaths show that the resumed job neither repeated nor
    // skipped a swath.
    EXPECT_EQ(progress.size(), 8u);
    EXPECT_EQ(queue.Count(), 0);
    // The simulator must have received a frame that it reads as a raster pause, not merely a delay
    // on the runner's side.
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
            // Setting the Ended state at the second swath is how a removal while working reaches
            // the runner.
            runner->SetRunningState(id, kStateEnded);
        }
    };

    runner->RunJob(0);
    dispatcher.RunUntil([&] { return !runner->busy(); });

    EXPECT_EQ(outcomes, std::vector<JobOutcome>{JobOutcome::Stopped});
    // Only next.plt remains, and it is held: the removed job's entry is gone, and the entry behind
    // it does not start by itself.
    EXPECT_EQ(queue.States(), std::vector<int>{kStateHeld});
    EXPECT_EQ(queue.entries[0].m_strFileName, "next.plt");
    const auto jobs = MachineJobs();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0]["outcome"], "stopped by the system");
    // Fewer than eight swaths in the machine's record show that the job stopped before the end of
    // the plot.
    EXPECT_LT(jobs[0]["swaths"].size(), 8u);
}

TEST_F(RunnerAgainstSim, ShutdownEndsAJobThatWaitsForASilentMachine) {
    budget = Millis{60000};
    params.g_nMachineType = 5;
    params.g_bCut = true;
    ASSERT_NO_FATAL_FAILURE(Start([](SimOptions& o) { o.faults.silentAfterFrames = 0; }));
    Queue("job.plt", JobPlot());
    runner->RunJob(0);
    // The test pumps until the simulator reports that it has fallen silent, so the runner is
    // waiting on a machine that will not answer.
    dispatcher.RunUntil([&] { return MachineFrameMeans("silent on purpose"); });

    const auto before = std::chrono::steady_clock::now();
    // Destroying the runner while it waits is the shutdown; the time it takes is measured around
    // this call alone.
    runner.reset();
    const auto took = std::chrono::steady_clock::now() - before;

    EXPECT_LT(took, std::chrono::seconds(10)) << "the wait was cancelled, not sat out";
    // Shutdown delivers no outcome, so the entry is neither finished nor held.
    EXPECT_TRUE(outcomes.empty());
    EXPECT_EQ(queue.States(), std::vector<int>{kStateWorking}) << "the entry stays in the queue";
}

}  // namespace
}  // namespace vantorel
