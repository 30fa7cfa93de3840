// Guards the job runner's bookkeeping without a machine: what a job's end does to the
// queue (copies, removal, holds, status text, history, ink), the running job's state
// under the queue commands, progress and percent, starting rules, and the owner's
// synchronous hand-over.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "jobs/headless_owner.h"
#include "jobs/job_progress.h"
#include "jobs/job_runner.h"
#include "jobs/swath_sender.h"
#include "jobs/sync_dispatcher.h"
#include "runner_test_support.h"
#include "settings/ini.h"
#include "support/temp_dir.h"
#include "util/string_table.h"

namespace vantorel {
namespace {

using namespace test;

/// English texts while a test runs.
class EnglishTexts {
public:
    // The constructor saves the current language before switching to English, and the destructor
    // puts it back, so a test's change of language never leaks into later tests.
    EnglishTexts() : m_previous(InterfaceLanguage()) { SetInterfaceLanguage(Language::English); }
    ~EnglishTexts() { SetInterfaceLanguage(m_previous); }

private:
    Language m_previous;
};

// Records only the message ids and drops their texts; it answers every question with OK or yes, so
// no confirmation can stop a job.
class RecordingMessages final : public IUserPrompt {
public:
    void Message(int id, std::string_view = {}) override { ids.push_back(id); }
    void MessageText(std::string_view) override {}
    bool AskOkCancel(int, int) override { return true; }
    bool AskYesNo(int, int) override { return true; }
    std::vector<int> ids;
};

// --- the end of a job ----------------------------------------------------------------

struct EndRow {
    const char* name;
    int copies;  ///< of the queue entry when the job ends
    int endState;
    JobOutcome outcome;
    bool raster;
    // Plot units printed so far; it is read only for raster jobs and drives historyPercent.
    int progress;  ///< plot units printed (raster)
    // Expected:
    std::vector<int> states;  ///< the queue afterwards: the job's entry (if kept), then the next one
    // Compared only when both entries remain in the queue.
    int copiesLeft;           ///< of the job's entry when kept
    // Whether the copy of the plot in the plot folder must be gone after the end.
    bool plotCopyDeleted;
    // Whether the status sink must receive exactly the end text "Print progress:".
    bool endStatusText;
    // The percent in the end half of the history, compared to within 0.005.
    double historyPercent;
};

class QueueAtJobEnd : public ::testing::Test {
protected:
    // Paths point into a temporary home, and the plot folder is created there so a test can place
    // the job's plot copy before the end.
    QueueAtJobEnd() {
        paths = ProgramPaths::For(home.path());
        std::filesystem::create_directories(paths.g_strPlotFolder);
        JobRunnerOptions options = JobRunnerOptions::For(paths);
        options.writeHistory = history.Writer();
        runner = std::make_unique<JobRunner>(queue, params, link, prompt, ink, options);
        runner->setStatusSink(&status);
    }

    TempProgramFolder home;
    ProgramPaths paths;
    ParameterSet params;
    LinkState link;
    RecordingMessages prompt;
    InkCounters ink;
    ListQueue queue;
    RecordingStatus status;
    RecordingHistory history;
    std::unique_ptr<JobRunner> runner;
    // Declared last, so English is set after the runner is built and restored first when the
    // fixture goes.
    EnglishTexts english;
};

class JobEnd : public QueueAtJobEnd, public ::testing::WithParamInterface<EndRow> {};

TEST_P(JobEnd, LeavesTheQueueAsTheOutcomeCallsFor) {
    const EndRow& row = GetParam();
    // The job's plot is 20000 units wide: the percent of a raster job is progress / 200.
    CFileInfo job = EntryFor("job.plt", DrawAndCutPlot(20000, 400));
    // The job is first in the queue and marked working, as RunJob would leave it; next.plt sits
    // behind it in its default state.
    job.m_nCopies = row.copies;
    job.m_nState = kStateWorking;
    queue.Append(job);
    queue.Append(EntryFor("next.plt", DrawAndCutPlot(100, 100)));
    const std::filesystem::path plotCopy = paths.g_strPlotFolder / "job.plt";
    // A file at the plot copy's path lets the test see whether OnJobEnd deletes it.
    std::ofstream(plotCopy) << "IN;";
    // The job is selected before the end; every row expects the selection cleared to -1
    // afterwards.
    queue.selected = 0;

    JobRecord record(queue.entries[0]);
    record.state = row.endState;
    record.outcome = row.outcome;
    record.raster = row.raster;
    record.progress = row.progress;
    runner->OnJobEnd(record);

    EXPECT_EQ(queue.States(), row.states);
    // A queue of two means the job's entry was kept; with one, only next.plt may remain.
    const bool kept = queue.Count() == 2;
    if (kept) {
        EXPECT_EQ(queue.entries[0].m_nCopies, row.copiesLeft);
        EXPECT_EQ(queue.entries[0].m_nProgress, 0);
        EXPECT_EQ(queue.entries[0].m_plot.m_List.size(), 3u) << "the entry keeps its own plot";
    } else {
        EXPECT_EQ(queue.entries.at(0).m_strFileName, "next.plt");
    }
    EXPECT_EQ(!std::filesystem::exists(plotCopy), row.plotCopyDeleted);
    EXPECT_EQ(status.texts,
              row.endStatusText ? std::vector<std::string>{"Print progress:"} : std::vector<std::string>{});
    // Every row expects a single end half, with the entry's path and the row's percent; no start
    // half is written because RunJob was not called.
    EXPECT_EQ(queue.selected, -1);
    const auto halves = history.Halves();
    ASSERT_EQ(halves.size(), 1u);
    EXPECT_FALSE(halves[0].isStart);
    EXPECT_EQ(halves[0].path, "/plots/job.plt");
    EXPECT_NEAR(halves[0].percent, row.historyPercent, 0.005);
}

// For example, ProducerStoppedWithCopiesLeftIsHeld ends with 2 copies at progress 8128: the entry
// is kept with 1 copy and the history shows 8128 / 200 = 40.64 percent, while
// SilentMachineMidRasterKeepsTheEntryHeld with the same numbers keeps both copies, because a lost
// link counts no copy as printed.
INSTANTIATE_TEST_SUITE_P(Outcomes, JobEnd,
                         ::testing::Values(EndRow{"FinishedLastCopyRemovesEntryAndPlotCopy",
                                                  1,
                                                  0,
                                                  JobOutcome::Finished,
                                                  false,
                                                  0,
                                                  {1},
                                                  0,
                                                  true,
                                                  true,
                                                  100.0},
                                           EndRow{"FinishedWithCopiesLeftWaitsAgain",
                                                  3,
                                                  0,
                                                  JobOutcome::Finished,
                                                  false,
                                                  0,
                                                  {1, 1},
                                                  2,
                                                  false,
                                                  false,
                                                  100.0},
                                           EndRow{"FinishedRasterRecordsThePrintedShare",
                                                  1,
                                                  0,
                                                  JobOutcome::Finished,
                                                  true,
                                                  20001,
                                                  {1},
                                                  0,
                                                  true,
                                                  true,
                                                  100.0},
                                           EndRow{"MachineEndedLastCopyHoldsTheNextEntry",
                                                  1,
                                                  3,
                                                  JobOutcome::EndedByMachine,
                                                  true,
                                                  10000,
                                                  {2},
                                                  0,
                                                  true,
                                                  true,
                                                  50.0},
                                           EndRow{"ProducerStoppedWithCopiesLeftIsHeld",
                                                  2,
                                                  4,
                                                  JobOutcome::EndedByMachine,
                                                  true,
                                                  8128,
                                                  {2, 1},
                                                  1,
                                                  false,
                                                  false,
                                                  40.64},
                                           EndRow{"RemovedWhileWorkingHoldsTheNextEntry",
                                                  1,
                                                  3,
                                                  JobOutcome::Stopped,
                                                  false,
                                                  0,
                                                  {2},
                                                  0,
                                                  true,
                                                  true,
                                                  100.0},
                                           EndRow{"PauseRequestAfterTheLastSwathCountsAsFinished",
                                                  1,
                                                  5,
                                                  JobOutcome::Finished,
                                                  true,
                                                  20001,
                                                  {1},
                                                  0,
                                                  true,
                                                  true,
                                                  100.0},
                                           EndRow{"PausedInMachineAtTheEndWithCopiesWaitsAgain",
                                                  2,
                                                  6,
                                                  JobOutcome::Finished,
                                                  false,
                                                  0,
                                                  {1, 1},
                                                  1,
                                                  false,
                                                  false,
                                                  100.0},
                                           EndRow{"SilentMachineKeepsTheEntryHeldWithItsCopies",
                                                  1,
                                                  3,
                                                  JobOutcome::LinkLost,
                                                  false,
                                                  0,
                                                  {2, 1},
                                                  1,
                                                  false,
                                                  false,
                                                  0.0},
                                           EndRow{"SilentMachineMidRasterKeepsTheEntryHeld",
                                                  2,
                                                  4,
                                                  JobOutcome::LinkLost,
                                                  true,
                                                  8128,
                                                  {2, 1},
                                                  2,
                                                  false,
                                                  false,
                                                  40.64},
                                           EndRow{"UnwritableJobFilesKeepTheEntryHeld",
                                                  2,
                                                  3,
                                                  JobOutcome::FilesNotWritten,
                                                  false,
                                                  0,
                                                  {2, 1},
                                                  2,
                                                  false,
                                                  false,
                                                  0.0},
                                           EndRow{"NothingToSendRemovesTheEntry",
                                                  1,
                                                  0,
                                                  JobOutcome::NothingToSend,
                                                  false,
                                                  0,
                                                  {1},
                                                  0,
                                                  true,
                                                  true,
                                                  0.0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Both entries are called a.plt and differ only in their path; the end must remove the one that
// ran, found by its entry id.
TEST_F(QueueAtJobEnd, FindsItsEntryByIdentityNotByName) {
    CFileInfo same = EntryFor("a.plt", DrawAndCutPlot(100, 100), "/other");
    queue.Append(same);
    CFileInfo job = EntryFor("a.plt", DrawAndCutPlot(100, 100));
    job.m_nState = kStateWorking;
    queue.Append(job);

    // The record is built from the second entry, whose id differs from the first entry's.
    JobRecord record(queue.entries[1]);
    record.outcome = JobOutcome::Finished;
    runner->OnJobEnd(record);

    ASSERT_EQ(queue.Count(), 1);
    EXPECT_EQ(queue.entries[0].m_strFilePath, "/other");
    EXPECT_EQ(queue.entries[0].m_nState, kStateWaiting);
}

TEST_F(QueueAtJobEnd, EntryTakenOutWhileRunningLeavesTheOthers) {
    queue.Append(EntryFor("a.plt", DrawAndCutPlot(100, 100)));
    CFileInfo job = EntryFor("a.plt", DrawAndCutPlot(100, 100));
    // An entry id that is in no queue entry is like an entry taken out while its job ran; the end
    // must change nothing.
    job.m_nEntryId = 99;  // no longer in the queue
    JobRecord record(job);
    record.outcome = JobOutcome::Finished;
    runner->OnJobEnd(record);
    EXPECT_EQ(queue.States(), std::vector<int>{kStateWaiting});
}

TEST_F(QueueAtJobEnd, SavesTheInkCounters) {
    // The counters include a value beyond 32 bits and a negative one, so the save and LoadInkBoxes
    // must keep all 64 bits and the sign.
    ink.assign({64000000000, 1000, -5, 7});
    queue.Append(EntryFor("a.plt", DrawAndCutPlot(100, 100)));
    JobRecord record(queue.entries[0]);
    record.outcome = JobOutcome::Finished;
    runner->OnJobEnd(record);

    ParameterSet saved;
    LoadInkBoxes(paths.g_strParaFile, saved);
    EXPECT_EQ(saved.InkBox, (std::array<std::int64_t, 4>{64000000000, 1000, -5, 7}));
}

// --- the running job's state under the commands ------------------------------------

struct StateRow {
    int current;
    int requested;
    int result;
};

class RunningStateRule : public ::testing::TestWithParam<StateRow> {};

TEST_P(RunningStateRule, CommandsNeverHideWhatTheJobThreadsSet) {
    EXPECT_EQ(RunningStateAfter(GetParam().current, GetParam().requested), GetParam().result);
}

// The table shows states 3 and 4 are never left once reached, whatever is asked; a request for 3
// wins over 0, 5 and 6; 5 and 0 switch between each other and 6 goes back to 0; asking 5 on 6
// keeps 6, and asking 6 or 1 from 0 keeps 0.
INSTANTIATE_TEST_SUITE_P(Table, RunningStateRule,
                         ::testing::Values(StateRow{0, 5, 5}, StateRow{5, 0, 0}, StateRow{6, 0, 0},
                                           StateRow{0, 3, 3}, StateRow{5, 3, 3}, StateRow{6, 3, 3},
                                           StateRow{3, 5, 3}, StateRow{3, 0, 3}, StateRow{4, 0, 4},
                                           StateRow{4, 3, 4}, StateRow{4, 5, 4}, StateRow{6, 5, 6},
                                           StateRow{0, 0, 0}, StateRow{0, 6, 0}, StateRow{0, 1, 0}),
                         [](const auto& info) {
                             // Names each case from the two states, as in From5Ask0.
                             return "From" + std::to_string(info.param.current) + "Ask" +
                                    std::to_string(info.param.requested);
                         });

// --- progress -------------------------------------------------------------------------

struct ProgressRow {
    const char* name;
    int swath;
    int swathCount;
    int dotsX;
    int progress;
};

class SwathProgressRule : public ::testing::TestWithParam<ProgressRow> {};

// Every row fits trunc(min((swath + 1) × 2400, dotsX) × 3.386666673), that is, the columns sent so
// far in plot units.
TEST_P(SwathProgressRule, IsTheTruncatedPlotLengthOfTheColumnsSent) {
    const ProgressRow& row = GetParam();
    EXPECT_EQ(SwathProgress(row.swath, row.swathCount, row.dotsX), row.progress);
}

// For example, SecondOfThree gives min(2 × 2400, 5906) = 4800 dots, times 3.386666673 is
// 16256.00003, truncated to 16256, and SingleSwath gives 100 dots, 338.67, truncated to 338.
INSTANTIATE_TEST_SUITE_P(
    Swaths, SwathProgressRule,
    ::testing::Values(ProgressRow{"FirstOfThree", 0, 3, 5906, 8128},
                      ProgressRow{"SecondOfThree", 1, 3, 5906, 16256},
                      // 5906 × 3.386666673 = 20001.65
                      ProgressRow{"LastOfThree", 2, 3, 5906, 20001},
                      // X = 4800: the third swath has no columns; the progress ends at 4800 dots
                      ProgressRow{"EmptyLastSwath", 2, 3, 4800, 16256},
                      ProgressRow{"SingleSwath", 0, 1, 100, 338}),
    [](const auto& info) { return std::string(info.param.name); });

struct PercentRow {
    const char* name;
    int progress;
    // bound is a CRect with left, top, right and bottom, so its width is right minus left.
    CRect bound;
    int percent;
};

class PercentRule : public ::testing::TestWithParam<PercentRow> {};

TEST_P(PercentRule, IsTheTruncatedShareOfTheWidth) {
    EXPECT_EQ(ProgressPercent(GetParam().progress, GetParam().bound), GetParam().percent);
}

// FirstSwath gives 8128 / 20000 = 40.64%, truncated to 40; AfterAStartOffset gives 20001 over a
// width of 10000, about 200%, yet still 100, so the result never exceeds 100; a width of zero
// gives 0.
INSTANTIATE_TEST_SUITE_P(
    Shares, PercentRule,
    ::testing::Values(PercentRow{"FirstSwath", 8128, {0, 0, 20000, 400}, 40},
                      PercentRow{"LastSwathOverTheWidth", 20001, {0, 0, 20000, 400}, 100},
                      PercentRow{"AfterAStartOffset", 20001, {10000, 0, 20000, 400}, 100},
                      PercentRow{"NoWidth", 500, {0, 0, 0, 400}, 0},
                      PercentRow{"Nothing", 0, {0, 0, 20000, 400}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// "Print progress:", "completed", the number and "%" are joined without spaces in English; the
// Chinese text follows the same pattern with its own parts.
TEST(ProgressText, JoinsTheFourPartsWithoutSpaces) {
    EnglishTexts english;
    EXPECT_EQ(ProgressStatusText(40), "Print progress:completed40%");
    EXPECT_EQ(JobEndStatusText(), "Print progress:");
    // The language change stays inside this test, since the EnglishTexts guard restores the
    // earlier language when it goes.
    SetInterfaceLanguage(Language::Chinese);
    EXPECT_EQ(ProgressStatusText(7), "打印进度：已完成7%");
}

TEST(SwathSize, RowsRoundUpToWholeWordsOfAllColumns) {
    // 397 rows round up to 13 words of 32 rows, 4 bytes each, for all 2400 columns: 124800 bytes;
    // 32 rows fill exactly one word, and 0 rows need nothing.
    EXPECT_EQ(FullSwathSize(397), 13u * 4 * 2400);
    EXPECT_EQ(FullSwathSize(32), 4u * 2400);
    EXPECT_EQ(FullSwathSize(0), 0u);
}

// --- starting a job ---------------------------------------------------------------

/// A runner whose jobs need no machine: machine type 4 has nothing to send.
class Starting : public ::testing::Test {
protected:
    // With machine type 4 each job ends as NothingToSend, and an end pause of 0 lets a new start
    // follow right after an end.
    Starting() {
        params.g_nMachineType = 4;
        JobRunnerOptions options = JobRunnerOptions::For(ProgramPaths::For(home.path()));
        options.writeHistory = history.Writer();
        options.endPause = Millis{0};
        runner = std::make_unique<JobRunner>(queue, params, link, prompt, ink, options);
        // The only observer kept is ended: it records each outcome and the thread that delivered
        // it, so a test can check that ends reach the owner's thread.
        owner = std::make_unique<HeadlessJobOwner>(dispatcher, *runner,
                                                   HeadlessJobOwner::Observers{
                                                       .fileSent = {},
                                                       .progress = {},
                                                       .ended =
                                                           [this](const JobRecord& r) {
                                                               ended.push_back(r.outcome);
                                                               endThread = std::this_thread::get_id();
                                                           },
                                                   });
        // The runner reports to the owner, and the owner passes each report on through the
        // dispatcher.
        runner->setEvents(owner.get());
    }
    // The runner is reset in the destructor body, which runs before the members are destroyed, so
    // it goes while the owner and the dispatcher it reports through still exist.
    ~Starting() override { runner.reset(); }

    void WaitForTheEnd() {
        dispatcher.RunUntil([&] { return !runner->busy(); });
    }

    TempProgramFolder home;
    ParameterSet params;
    LinkState link;
    RecordingMessages prompt;
    InkCounters ink;
    ListQueue queue;
    RecordingHistory history;
    SyncDispatcher dispatcher;
    std::vector<JobOutcome> ended;
    std::thread::id endThread;
    std::unique_ptr<JobRunner> runner;
    std::unique_ptr<HeadlessJobOwner> owner;
};

TEST_F(Starting, MarksTheEntryWorkingWritesTheStartHalfAndEndsOnTheOwnersThread) {
    queue.Append(EntryFor("a.plt", DrawAndCutPlot(100, 100)));
    queue.Append(EntryFor("b.plt", DrawAndCutPlot(100, 100)));

    // Entry 1 is started, so entry 0 must stay untouched; right after the call the runner is busy,
    // the entry is working and selected, and only its id has a running state.
    runner->RunJob(1);
    EXPECT_TRUE(runner->busy());
    EXPECT_EQ(queue.States(), (std::vector<int>{kStateWaiting, kStateWorking}));
    EXPECT_EQ(queue.selected, 1);
    EXPECT_EQ(runner->RunningState(queue.entries[1].m_nEntryId), kStateWorking);
    EXPECT_FALSE(runner->RunningState(queue.entries[0].m_nEntryId).has_value());
    WaitForTheEnd();

    EXPECT_EQ(ended, std::vector<JobOutcome>{JobOutcome::NothingToSend});
    // The end was delivered by RunUntil on the test's thread, not on a job thread.
    EXPECT_EQ(endThread, std::this_thread::get_id());
    EXPECT_EQ(queue.Count(), 1);
    EXPECT_EQ(queue.entries[0].m_strFileName, "a.plt");
    const auto halves = history.Halves();
    // The history holds a start half written at RunJob, with the path of b.plt, and then the end
    // half.
    ASSERT_EQ(halves.size(), 2u);
    EXPECT_TRUE(halves[0].isStart);
    EXPECT_EQ(halves[0].path, "/plots/b.plt");
    EXPECT_FALSE(halves[1].isStart);
}

TEST_F(Starting, OnlyAWaitingEntryStarts) {
    CFileInfo held = EntryFor("a.plt", DrawAndCutPlot(100, 100));
    held.m_nState = kStateHeld;
    queue.Append(held);

    // A held entry at a valid index starts nothing and shows no message: the one message expected
    // below comes from index 5 alone.
    runner->RunJob(0);
    EXPECT_FALSE(runner->busy());
    EXPECT_EQ(queue.States(), std::vector<int>{kStateHeld});
    EXPECT_TRUE(history.Halves().empty());

    // Index 5 is outside a queue of one, which shows message 4091.
    runner->RunJob(5);
    EXPECT_EQ(prompt.ids, std::vector<int>{4091});
}

TEST_F(Starting, EmptyQueueStartsNothingAndSaysNothing) {
    // Index 0 in an empty queue starts nothing and, unlike an index beyond a non-empty queue,
    // shows no message.
    runner->RunJob(0);
    EXPECT_FALSE(runner->busy());
    EXPECT_TRUE(prompt.ids.empty());
}

TEST_F(Starting, MissingOrZeroPlotterErrorsMeanNoCorrection) {
    // An X error of zero must leave scaleX at 1.0, meaning no correction; the Y error of 500 must
    // lead to scaleY 2.0.
    params.PlotterXError = 0.0;
    params.PlotterYError = 500.0;
    runner->RunJob(0);
    EXPECT_DOUBLE_EQ(runner->scaleX(), 1.0);
    EXPECT_DOUBLE_EQ(runner->scaleY(), 2.0);
}

TEST_F(Starting, SecondStartIsRefusedUntilTheEndPauseIsOver) {
    JobRunnerOptions options = JobRunnerOptions::For(ProgramPaths::For(home.path()));
    // A runner with a 300 ms end pause replaces the fixture's one, and a new owner without
    // observers is tied to it.
    options.endPause = Millis{300};
    runner = std::make_unique<JobRunner>(queue, params, link, prompt, ink, options);
    owner = std::make_unique<HeadlessJobOwner>(dispatcher, *runner);
    runner->setEvents(owner.get());
    queue.Append(EntryFor("a.plt", DrawAndCutPlot(100, 100)));
    queue.Append(EntryFor("b.plt", DrawAndCutPlot(100, 100)));

    runner->RunJob(0);
    // Once a.plt is gone the end has been handled, but the runner stays busy through the end
    // pause, so the next start must be refused.
    dispatcher.RunUntil([&] { return queue.Count() == 1; });  // the end was handled
    runner->RunJob(0);
    EXPECT_EQ(queue.States(), std::vector<int>{kStateWaiting}) << "refused while g_bBusy is set";
    WaitForTheEnd();
    // After the pause a second start works and runs b.plt, which leaves the queue empty.
    runner->RunJob(0);
    EXPECT_EQ(queue.States(), std::vector<int>{kStateWorking});
    WaitForTheEnd();
    EXPECT_EQ(queue.Count(), 0);
}

TEST_F(Starting, RunningTheQueueToItsEndPassesHeldEntries) {
    for (const char* name : {"a.plt", "b.plt", "c.plt"}) {
        queue.Append(EntryFor(name, DrawAndCutPlot(100, 100)));
    }
    queue.entries[1].m_nState = kStateHeld;
    // a.plt runs once, b.plt is held and is passed over, and c.plt runs twice for its two copies:
    // three ends in all, and b.plt is left.
    queue.entries[2].m_nCopies = 2;

    RunQueueToEnd(*runner, queue, dispatcher);

    EXPECT_EQ(ended.size(), 3u);
    ASSERT_EQ(queue.Count(), 1);
    EXPECT_EQ(queue.entries[0].m_strFileName, "b.plt");
}

// --- the owner's hand-over -------------------------------------------------------------

TEST(Dispatcher, RunsTheTaskOnTheOwnersThreadWhileTheCallerWaits) {
    SyncDispatcher dispatcher;
    std::thread::id ranOn;
    bool returned = false;
    // Call blocks the worker until the test thread runs the task inside RunUntil; Call then
    // returns true.
    std::thread worker([&] { returned = dispatcher.Call([&] { ranOn = std::this_thread::get_id(); }); });
    // The task's thread id is still empty until the task runs, so RunUntil stops right after
    // running it.
    dispatcher.RunUntil([&] { return ranOn != std::thread::id{}; });
    worker.join();
    EXPECT_TRUE(returned);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST(Dispatcher, CancelledOrClosedCallsAreDroppedWithoutRunning) {
    SyncDispatcher dispatcher;
    std::atomic<bool> cancel{false};
    bool ran = false;
    bool returned = true;
    // Call is given a cancel flag; setting the flag while the worker waits must make Call return
    // false without running the task.
    std::thread worker([&] { returned = dispatcher.Call([&] { ran = true; }, &cancel); });
    cancel = true;
    worker.join();
    EXPECT_FALSE(returned);

    std::thread second([&] { returned = dispatcher.Call([&] { ran = true; }); });
    // Close must release a Call that is still waiting, with false, and leave nothing queued:
    // RunPending then runs 0 tasks, and neither task ever ran.
    dispatcher.Close();
    second.join();
    EXPECT_FALSE(returned);
    EXPECT_EQ(dispatcher.RunPending(), 0);
    EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace vantorel
