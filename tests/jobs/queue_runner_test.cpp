// The queue model with the real job runner: Start, Pause and Delete reach the running
// job through its own record, other entries change only in the queue, the history gets
// both halves, and the timer starts what it picked up.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "jobs/headless_owner.h"
#include "jobs/history.h"
#include "jobs/job_runner.h"
#include "jobs/sync_dispatcher.h"
#include "output/ink.h"
#include "queue_test_support.h"

namespace vantorel::test {
namespace {

/// Machine type 4 sends nothing: a started job waits on its thread until the owner
/// handles its end, so the test decides when the job is over.
class QueueWithRunnerTest : public QueueTest {
protected:
    QueueWithRunnerTest() {
        params.g_nMachineType = 4;
        JobRunnerOptions options = JobRunnerOptions::For(paths);
        options.endPause = Millis{0};
        options.writeHistory = [this](const std::string& path, bool isStart, double percent) {
            WriteHistory(paths.g_strHistoryFile, path, isStart, percent);
        };
        runner = std::make_unique<JobRunner>(queue(), params, link, prompt, ink, options);
        owner = std::make_unique<HeadlessJobOwner>(dispatcher, *runner);
        runner->setEvents(owner.get());
        queue().setJobControl(runner.get());
    }

    void HandleTheJobEnd() {
        dispatcher.RunUntil([&] { return !runner->busy(); });
    }

    std::vector<int> States() {
        std::vector<int> states;
        for (const CFileInfo& e : queue().entries()) {
            states.push_back(e.m_nState);
        }
        return states;
    }

    InkCounters ink;
    SyncDispatcher dispatcher;
    std::unique_ptr<JobRunner> runner;
    std::unique_ptr<HeadlessJobOwner> owner;
};

TEST_F(QueueWithRunnerTest, CommandsReachTheRunningJobAndOnlyIt) {
    queue().Append(EntryNamed("a.plt"));
    queue().Append(EntryNamed("b.plt"));
    const std::uint64_t a = queue().entries()[0].m_nEntryId;
    queue().setSelected(0);

    queue().OnStart();
    ASSERT_TRUE(runner->busy());
    EXPECT_EQ(runner->RunningState(a), kStateWorking);

    queue().OnPause();
    EXPECT_EQ(runner->RunningState(a), kStatePauseRequested);
    EXPECT_EQ(queue().RefreshList().rows[0].stateTextId, kTextPause);
    queue().OnStart();
    EXPECT_EQ(runner->RunningState(a), kStateWorking);

    queue().setSelected(1);
    queue().OnPause();  // another entry: the running job goes on
    EXPECT_EQ(runner->RunningState(a), kStateWorking);
    queue().OnStart();  // waiting again; the runner is busy and starts nothing
    EXPECT_EQ(States(), (std::vector<int>{kStateWorking, kStateWaiting}));

    queue().OnDelete({0});
    EXPECT_EQ(runner->RunningState(a), kStateEnded);
    EXPECT_EQ(States(), (std::vector<int>{kStateEnded, kStateHeld}));

    HandleTheJobEnd();
    EXPECT_EQ(Names(), std::vector<std::string>{"b.plt"});
    EXPECT_EQ(States(), std::vector<int>{kStateHeld});
    const std::vector<HistoryRow> history = LoadHistory(paths.g_strHistoryFile);
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history[0].path, "/plots/a.plt");
    EXPECT_FALSE(history[0].start.empty());
    EXPECT_FALSE(history[0].end.empty());
    EXPECT_FALSE(history[0].percent.empty());
}

TEST_F(QueueWithRunnerTest, TimerRunsWhatItPickedUpFromTheAutomaticFolder) {
    params.g_strAutoPath = (home.path() / "auto").string();
    home.WriteFile("auto/a.plt", "IN;SP2;PU0,0;PD400,0;");
    link.g_bConnected = true;
    params.g_bAutoWork = true;

    EXPECT_FALSE(queue().OnTimer());  // seen; taken at the next scan
    EXPECT_TRUE(queue().OnTimer());
    ASSERT_TRUE(runner->busy());
    EXPECT_EQ(States(), std::vector<int>{kStateWorking});
    HandleTheJobEnd();
    EXPECT_EQ(queue().size(), 0);
    EXPECT_FALSE(queue().OnTimer());
    EXPECT_FALSE(runner->busy());
}

// A pause that reaches a job with nothing to send (machine type 4) comes too late: the
// job is over, and its entry must not stay "paused" where nothing can run or remove it.
struct LatePauseRow {
    const char* name;
    int copies;
    std::vector<int> states;  ///< the queue after the job's end
    int copiesLeft;           ///< of the first entry, when one is left
};

void PrintTo(const LatePauseRow& row, std::ostream* os) {
    *os << row.name;
}

class LatePause : public QueueWithRunnerTest, public ::testing::WithParamInterface<LatePauseRow> {};

TEST_P(LatePause, CountsTheJobAsDone) {
    CFileInfo entry = EntryNamed("a.plt");
    entry.m_nCopies = GetParam().copies;
    queue().Append(entry);
    queue().setSelected(0);
    queue().OnStart();
    ASSERT_TRUE(runner->jobRunning());
    queue().setSelected(0);
    queue().OnPause();
    ASSERT_EQ(runner->RunningState(queue().entries()[0].m_nEntryId), kStatePauseRequested);

    HandleTheJobEnd();
    EXPECT_EQ(States(), GetParam().states);
    if (!GetParam().states.empty()) {
        EXPECT_EQ(queue().entries()[0].m_nCopies, GetParam().copiesLeft);
    }
}

INSTANTIATE_TEST_SUITE_P(NothingToSend, LatePause,
                         ::testing::Values(LatePauseRow{"LastCopyIsRemoved", 1, {}, 0},
                                           LatePauseRow{"NextCopyWaits", 3, {kStateWaiting}, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantorel::test
