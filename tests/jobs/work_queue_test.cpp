// The queue commands: state changes of Start, Pause and Delete (also on the running
// job, which only the runner's record holds), moves, copies, rows, preview and edit.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "queue_test_support.h"

namespace vantorel::test {
namespace {

// The three queue commands the transition table drives through the selected entry.
enum class Command { Start, Pause, Delete };

// One row of the transition table. The test queues the target at position 0 and a waiting follower
// at position 1. When `runnerState` is set, it also marks the target as the runner's job before
// running `command`.
struct TransitionRow {
    const char* name;
    Command command;
    int state;                         ///< the selected entry's state in the queue
    // When set, `control.runningId` names the target and `control.runningState` holds this value,
    // so the command has to act through the runner's record instead of only the queue entry.
    std::optional<int> runnerState;    ///< set: the entry is the running job, in this state
    std::optional<int> expectedState;  ///< the entry's state afterwards; nothing: removed
    std::optional<int> forwarded;      ///< the state handed to the runner, if any
    int expectedFollower;              ///< the waiting entry behind it afterwards
};

class QueueTransitionTest : public QueueTest, public ::testing::WithParamInterface<TransitionRow> {};

// Each row asserts five things: whether the target is still there and in which state, the
// follower's state, at most one forwarded state, and that no message box appeared.
TEST_P(QueueTransitionTest, CommandOnSelectedEntry) {
    const TransitionRow& row = GetParam();
    // The identity returned by `Append` lets the checks tell the target from the follower even
    // after a removal shifts positions.
    const std::uint64_t target = queue().Append(EntryNamed("target.plt", row.state));
    queue().Append(EntryNamed("follower.plt", kStateWaiting));
    if (row.runnerState) {
        control.runningId = target;
        control.runningState = *row.runnerState;
    }
    // Selecting position 0 makes Start and Pause act on the target. Delete gets its rows passed
    // explicitly instead.
    queue().setSelected(0);

    switch (row.command) {
        case Command::Start:
            queue().OnStart();
            break;
        case Command::Pause:
            queue().OnPause();
            break;
        case Command::Delete:
            queue().OnDelete({0});
            break;
    }

    // An expected state means the entry must survive the command. Deleting a working, paused or
    // ended entry marks it and keeps it in the queue instead of removing it.
    if (row.expectedState) {
        ASSERT_EQ(queue().size(), 2);
        EXPECT_EQ(queue().entries()[0].m_nEntryId, target);
        EXPECT_EQ(queue().entries()[0].m_nState, *row.expectedState);
    } else {
        ASSERT_EQ(queue().size(), 1);
        EXPECT_NE(queue().entries()[0].m_nEntryId, target);
    }
    // `back()` is the follower in both branches: position 1 when two entries remain, position 0
    // after the target was removed.
    EXPECT_EQ(queue().entries().back().m_nState, row.expectedFollower);
    // Each forwarded record pairs the entry identity with the state handed to the runner. A row
    // without `forwarded` proves that nothing reached the runner.
    if (row.forwarded) {
        ASSERT_EQ(control.forwarded.size(), 1u);
        EXPECT_EQ(control.forwarded[0].first, target);
        EXPECT_EQ(control.forwarded[0].second, *row.forwarded);
    } else {
        EXPECT_TRUE(control.forwarded.empty());
    }
    EXPECT_TRUE(prompt.messages.empty());
}

// Short names keep the follower column narrow; the state columns use raw numbers, named by the row
// names. For example, in DeleteRunningEndsRunner the target is 0 in the queue and 0 in the runner;
// afterwards the queue holds 3, the runner is handed 3, and the follower is held.
constexpr int W = kStateWaiting;
constexpr int H = kStateHeld;

// clang-format off
const TransitionRow kTransitions[] = {
    {"StartHeldBecomesWaiting",            Command::Start,  2, {},  1,  {}, W},
    {"StartWaitingStays",                  Command::Start,  1, {},  1,  {}, W},
    {"StartPauseRequestedWorksAgain",      Command::Start,  5, {},  0,  {}, W},
    {"StartPausedInMachineWorksAgain",     Command::Start,  6, {},  0,  {}, W},
    {"StartEndedStays",                    Command::Start,  3, {},  3,  {}, W},
    {"StartProducerStoppedStays",          Command::Start,  4, {},  4,  {}, W},
    {"StartRunningPausedResumesRunner",    Command::Start,  5, 6,   0,  0,  W},
    {"StartRunningWorkingLeavesRunner",    Command::Start,  0, 0,   0,  {}, W},
    {"PauseWorkingRequestsPause",          Command::Pause,  0, {},  5,  {}, W},
    {"PauseWaitingHolds",                  Command::Pause,  1, {},  2,  {}, W},
    {"PauseHeldStays",                     Command::Pause,  2, {},  2,  {}, W},
    {"PauseEndedStays",                    Command::Pause,  3, {},  3,  {}, W},
    {"PausePausedStays",                   Command::Pause,  6, {},  6,  {}, W},
    {"PauseRunningRequestsPauseInRunner",  Command::Pause,  0, 0,   5,  5,  W},
    {"PauseRunningAlreadyPausedInMachine", Command::Pause,  0, 6,   0,  {}, W},
    {"DeleteWaitingRemoves",               Command::Delete, 1, {},  {}, {}, W},
    {"DeleteHeldRemoves",                  Command::Delete, 2, {},  {}, {}, W},
    {"DeleteWorkingEndsAndHoldsNext",      Command::Delete, 0, {},  3,  {}, H},
    {"DeletePauseRequestedEnds",           Command::Delete, 5, {},  3,  {}, H},
    {"DeletePausedInMachineEnds",          Command::Delete, 6, {},  3,  {}, H},
    {"DeleteEndedKeepsAndHoldsNext",       Command::Delete, 3, {},  3,  {}, H},
    {"DeleteProducerStoppedHoldsNext",     Command::Delete, 4, {},  4,  {}, H},
    {"DeleteRunningEndsRunner",            Command::Delete, 0, 0,   3,  3,  H},
    {"DeleteRunningPausedEndsRunner",      Command::Delete, 0, 6,   3,  3,  H},
    {"DeleteRunningEndedByMachineHolds",   Command::Delete, 0, 3,   0,  {}, H},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(StateByCommand, QueueTransitionTest, ::testing::ValuesIn(kTransitions),
                         [](const auto& info) { return std::string(info.param.name); });

// With the automatic start off, Start calls `runJob` once with the selected position, 1. Once
// `g_bAutoWork` is on, a second Start adds no call, and the recorded calls stay `{1}`.
TEST_F(QueueTest, StartRunsTheSelectedEntryUnlessTheTimerStartsEntries) {
    queue().Append(EntryNamed("a.plt"));
    queue().Append(EntryNamed("b.plt", kStateHeld));
    queue().setSelected(1);
    queue().OnStart();
    EXPECT_EQ(control.runJobCalls, std::vector<int>{1});
    params.g_bAutoWork = true;
    queue().OnStart();
    EXPECT_EQ(control.runJobCalls, std::vector<int>{1});
}

// The runner's record names entry 0, and Start and Pause go to entries 1 and 2. So nothing is
// forwarded, the runner keeps its paused state, and only the selected entries change: the held one
// waits and the waiting one is held.
TEST_F(QueueTest, CommandsOnAnotherEntryLeaveTheRunningJobAlone) {
    const std::uint64_t running = queue().Append(EntryNamed("running.plt", kStateWorking));
    queue().Append(EntryNamed("held.plt", kStateHeld));
    queue().Append(EntryNamed("waiting.plt", kStateWaiting));
    control.runningId = running;
    // The runner's state deliberately differs from the queue's working state, so any accidental
    // write to either one would show.
    control.runningState = kStatePausedInMachine;

    queue().setSelected(1);
    queue().OnStart();
    queue().setSelected(2);
    queue().OnPause();

    EXPECT_TRUE(control.forwarded.empty());
    EXPECT_EQ(control.runningState, kStatePausedInMachine);
    EXPECT_EQ(queue().entries()[0].m_nState, kStateWorking);
    EXPECT_EQ(queue().entries()[1].m_nState, kStateWaiting);
    EXPECT_EQ(queue().entries()[2].m_nState, kStateHeld);
}

// On an empty queue or with nothing selected, Start and Pause stay silent. A selection past the
// end of a non-empty queue shows 4091 once for each of the three commands and never starts a job.
TEST_F(QueueTest, StartAndPauseWithoutEntry) {
    queue().OnStart();  // nothing selected
    queue().OnPause();  // empty queue
    EXPECT_TRUE(prompt.messages.empty());
    queue().Append(EntryNamed("a.plt"));
    queue().setSelected(3);
    queue().OnStart();
    queue().OnPause();
    queue().OnMenuPause();
    EXPECT_EQ(prompt.messages, (std::vector<int>{4091, 4091, 4091}));
    EXPECT_TRUE(control.runJobCalls.empty());
}

// The menu's Pause goes the same way as the panel button, holding a waiting entry like the
// PauseWaitingHolds row.
TEST_F(QueueTest, MenuPauseDoesWhatThePanelButtonDoes) {
    queue().Append(EntryNamed("a.plt"));
    queue().setSelected(0);
    queue().OnMenuPause();
    EXPECT_EQ(queue().entries()[0].m_nState, kStateHeld);
}

// The rows arrive unsorted as {3, 2}. Exactly d and c go, together with their copies in the plot
// folder. The other copies stay, and one confirmation question (4160, 4161) covers the whole
// deletion.
TEST_F(QueueTest, DeleteTwoWaitingEntriesRemovesExactlyThoseAndTheirCopies) {
    for (const char* name : {"a.plt", "b.plt", "c.plt", "d.plt", "e.plt"}) {
        queue().Append(EntryNamed(name));
        home.WriteFile(std::string("plot/") + name, "IN;");
    }
    queue().OnDelete({3, 2});
    EXPECT_EQ(Names(), (std::vector<std::string>{"a.plt", "b.plt", "e.plt"}));
    for (const char* name : {"a.plt", "b.plt", "e.plt"}) {
        EXPECT_TRUE(std::filesystem::exists(paths.g_strPlotFolder / name)) << name;
    }
    for (const char* name : {"c.plt", "d.plt"}) {
        EXPECT_FALSE(std::filesystem::exists(paths.g_strPlotFolder / name)) << name;
    }
    EXPECT_EQ(prompt.questions, (std::vector<std::pair<int, int>>{{4160, 4161}}));
}

// Rows {0, 1, 3} refer to positions before anything is removed. Waiting a and d are removed, and
// working entry 1 stays as ended. Then c, the next waiting entry, is held. If positions shifted
// after the first removal, 3 would point past the three entries left.
TEST_F(QueueTest, DeleteMixedSelectionTakesPositionsBeforeTheRemovals) {
    queue().Append(EntryNamed("a.plt"));
    queue().Append(EntryNamed("working.plt", kStateWorking));
    queue().Append(EntryNamed("c.plt"));
    queue().Append(EntryNamed("d.plt"));
    queue().OnDelete({0, 1, 3});
    EXPECT_EQ(Names(), (std::vector<std::string>{"working.plt", "c.plt"}));
    EXPECT_EQ(queue().entries()[0].m_nState, kStateEnded);
    EXPECT_EQ(queue().entries()[1].m_nState, kStateHeld);
}

// Empty rows ask no question. A question answered with no leaves the single entry in place.
TEST_F(QueueTest, DeleteCancelledOrWithoutRowsChangesNothing) {
    queue().Append(EntryNamed("a.plt"));
    queue().OnDelete({});
    EXPECT_TRUE(prompt.questions.empty());
    prompt.answer = false;
    queue().OnDelete({0});
    EXPECT_EQ(prompt.questions.size(), 1u);
    EXPECT_EQ(queue().size(), 1);
}

// Deleting the runner's job keeps it in the queue and tells the runner to end (`runningState`
// becomes ended). Only the next waiting entry is held, so rows 0 and 1 both show the pause text
// and row 2 still shows waiting.
TEST_F(QueueTest, DeletedRunningEntryStaysWithPauseAndHoldsTheNextWaitingOne) {
    const std::uint64_t running = queue().Append(EntryNamed("running.plt", kStateWorking));
    queue().Append(EntryNamed("next.plt"));
    queue().Append(EntryNamed("later.plt"));
    control.runningId = running;
    queue().OnDelete({0});
    const QueueRows rows = queue().RefreshList();
    ASSERT_EQ(rows.rows.size(), 3u);
    EXPECT_EQ(rows.rows[0].stateTextId, kTextPause);
    EXPECT_EQ(rows.rows[1].stateTextId, kTextPause);
    EXPECT_EQ(rows.rows[2].stateTextId, kTextWaiting);
    EXPECT_EQ(control.runningState, kStateEnded);
}

// One move case over the queue a, b, c: the selection before, the order expected afterwards, and
// where the selection should end up.
struct MoveRow {
    const char* name;
    bool up;
    int select;
    std::vector<std::string> expected;
    int expectedSelect;
};

class QueueMoveTest : public QueueTest, public ::testing::WithParamInterface<MoveRow> {};

// The selection follows the moved entry. A move at either end, or with no selection (-1), changes
// neither the order nor the selection.
TEST_P(QueueMoveTest, MovesWithinBounds) {
    const MoveRow& row = GetParam();
    for (const char* name : {"a", "b", "c"}) {
        queue().Append(EntryNamed(name));
    }
    queue().setSelected(row.select);
    if (row.up) {
        queue().OnMoveUp();
    } else {
        queue().OnMoveDown();
    }
    EXPECT_EQ(Names(), row.expected);
    EXPECT_EQ(queue().selected(), row.expectedSelect);
}

// clang-format off
const MoveRow kMoves[] = {
    {"UpFirstDoesNothing",     true,  0,  {"a", "b", "c"}, 0},
    {"UpMiddle",               true,  1,  {"b", "a", "c"}, 0},
    {"UpLast",                 true,  2,  {"a", "c", "b"}, 1},
    {"UpWithoutSelection",     true,  -1, {"a", "b", "c"}, -1},
    {"DownLastDoesNothing",    false, 2,  {"a", "b", "c"}, 2},
    {"DownFirst",              false, 0,  {"b", "a", "c"}, 1},
    {"DownWithoutSelection",   false, -1, {"a", "b", "c"}, -1},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Bounds, QueueMoveTest, ::testing::ValuesIn(kMoves),
                         [](const auto& info) { return std::string(info.param.name); });

// Identities grow with each append and stay with their entries. After b moves up, `FindById` finds
// b at 0 and a at 1.
TEST_F(QueueTest, MovedEntriesKeepTheirIdentity) {
    const std::uint64_t a = queue().Append(EntryNamed("a"));
    const std::uint64_t b = queue().Append(EntryNamed("b"));
    EXPECT_LT(a, b);
    queue().setSelected(1);
    queue().OnMoveUp();
    EXPECT_EQ(queue().FindById(a), 1);
    EXPECT_EQ(queue().FindById(b), 0);
}

// `answer` is what the copies dialog returns; no value means the dialog was cancelled.
struct CopiesRow {
    const char* name;
    std::optional<int> answer;
    CopiesOutcome expected;
    int expectedCopies;
};

class QueueCopiesTest : public QueueTest, public ::testing::WithParamInterface<CopiesRow> {};

// The dialog is first shown the current 3 copies. The rows accept 1 and 100, refuse 0, 101 and -2,
// and every refused or cancelled answer leaves the 3.
TEST_P(QueueCopiesTest, DialogNumberWithinOneToHundred) {
    const CopiesRow& row = GetParam();
    CFileInfo entry = EntryNamed("a.plt");
    entry.m_nCopies = 3;
    queue().Append(entry);
    queue().setSelected(0);
    int shown = 0;
    // The lambda records the number it is shown and returns the row's answer, in place of the
    // user's input.
    const CopiesOutcome outcome = queue().OnSetCopies([&](int current) {
        shown = current;
        return row.answer;
    });
    EXPECT_EQ(shown, 3);
    EXPECT_EQ(outcome, row.expected);
    EXPECT_EQ(queue().entries()[0].m_nCopies, row.expectedCopies);
}

// clang-format off
const CopiesRow kCopies[] = {
    {"ZeroRefused",     0,   CopiesOutcome::Refused,   3},
    {"OneAccepted",     1,   CopiesOutcome::Set,       1},
    {"HundredAccepted", 100, CopiesOutcome::Set,       100},
    {"HundredOneRefused", 101, CopiesOutcome::Refused, 3},
    {"NegativeRefused", -2,  CopiesOutcome::Refused,   3},
    {"Cancelled",       {},  CopiesOutcome::Cancelled, 3},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Bounds, QueueCopiesTest, ::testing::ValuesIn(kCopies),
                         [](const auto& info) { return std::string(info.param.name); });

// Without a selection the dialog is never asked. The outcome is NoSelection, and message 4089 is
// shown instead.
TEST_F(QueueTest, CopiesWithoutSelectionShows4089) {
    queue().Append(EntryNamed("a.plt"));
    bool asked = false;
    EXPECT_EQ(queue().OnSetCopies([&](int) {
        asked = true;
        return std::optional<int>(5);
    }),
              CopiesOutcome::NoSelection);
    EXPECT_FALSE(asked);
    EXPECT_EQ(prompt.messages, std::vector<int>{4089});
}

TEST_F(QueueTest, RowsRoundLengthAndWidthToMillimetres) {
    CFileInfo entry = EntryNamed("shirt.plt", kStateWorking, 1234, 1219);
    entry.m_nCopies = 4;
    queue().Append(entry);
    queue().Append(EntryNamed("half.plt", kStateHeld, 1220, 20));
    queue().setSelected(1);
    const QueueRows list = queue().RefreshList();
    ASSERT_EQ(list.rows.size(), 2u);
    const QueueRow& row = list.rows[0];
    EXPECT_EQ(row.fileName, "shirt.plt");
    EXPECT_EQ(row.lengthMM, 31);  // 30.85
    EXPECT_EQ(row.widthMM, 30);   // 30.475
    EXPECT_EQ(row.copies, 4);
    EXPECT_EQ(row.stateTextId, kTextWorking);
    EXPECT_EQ(row.filePath, "/plots");
    EXPECT_EQ(list.rows[1].lengthMM, 31);  // 30.5 rounds up
    EXPECT_EQ(list.rows[1].widthMM, 1);    // 0.5
    EXPECT_EQ(list.rows[1].stateTextId, kTextPause);
    EXPECT_EQ(list.selected, 1);
}

// Preview on an empty queue returns nothing and shows 4097. With entry 1 selected, it returns 1
// and marks only that entry. Clearing the selection returns nothing and clears the mark without a
// second message.
TEST_F(QueueTest, PreviewMarksTheSelectedEntryAndSetsItsStartOffset) {
    EXPECT_EQ(queue().OnPreview(), std::nullopt);
    EXPECT_EQ(prompt.messages, std::vector<int>{4097});
    queue().Append(EntryNamed("a.plt"));
    queue().Append(EntryNamed("b.plt"));
    queue().setSelected(1);
    EXPECT_EQ(queue().OnPreview(), 1);
    EXPECT_FALSE(queue().entries()[0].m_bSelected);
    EXPECT_TRUE(queue().entries()[1].m_bSelected);
    // The offset takes millimetres and stores plot units truncated: 12.99 × 40 = 519.6, stored as
    // 519. The queued rectangle stays equal to the bound.
    EXPECT_TRUE(queue().SetStartOffset(1, 12.99));
    EXPECT_EQ(queue().entries()[1].m_nStartOffset, 519);  // 519.6 truncated
    EXPECT_EQ(queue().entries()[1].m_rcQueued, queue().entries()[1].m_rcBound);
    queue().setSelected(-1);
    EXPECT_EQ(queue().OnPreview(), std::nullopt);
    EXPECT_FALSE(queue().entries()[1].m_bSelected);
    EXPECT_EQ(prompt.messages.size(), 1u);
}

// Edit opens the entry's source file, not the queue copy under the plot folder. It removes the
// entry from the queue and clears the selection. The editor's plot is replaced by what the source
// file holds, while the queue copy stays on disk.
TEST_F(QueueTest, EditOpensTheSourceFileAndKeepsTheQueueCopy) {
    TempDir sources;
    sources.WriteFile("part.plt", "IN;SP2;PU0,0;PD400,0,400,400;");
    CFileInfo entry = EntryNamed("part.plt");
    entry.m_strFilePath = sources.path().string();
    queue().Append(entry);
    home.WriteFile("plot/part.plt", "IN;");
    queue().Append(EntryNamed("other.plt"));
    editor.g_CurPlot.m_List.push_back(PathOf(3, {{5, 5}, {9, 9}}));
    editor.g_nSelCount = 1;
    editor.g_pSelIndex = {0};

    // The editor starts with one pen-3 path and one selected index. With nothing selected in the
    // queue, Edit returns nothing and leaves that editor state alone.
    EXPECT_EQ(queue().OnEdit(), std::nullopt);  // nothing selected
    queue().setSelected(0);
    const std::optional<EditorFile> opened = queue().OnEdit();

    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->m_strFilePath, sources.path().string());
    EXPECT_EQ(opened->m_strFileName, "part.plt");
    EXPECT_EQ(Names(), std::vector<std::string>{"other.plt"});
    EXPECT_EQ(queue().selected(), -1);
    ASSERT_EQ(editor.g_CurPlot.m_List.size(), 1u);
    // The earlier pen-3 path is gone; the one path left has pen 2, the pen the source file selects
    // with `SP2`.
    EXPECT_EQ(editor.g_CurPlot.m_List[0].m_nPenNo, 2);
    EXPECT_EQ(editor.g_nSelCount, 0);
    // The selection count is reset to 0 while the index list keeps its single element, so code
    // reading the selection has to go by `g_nSelCount`.
    EXPECT_EQ(editor.g_pSelIndex.size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(paths.g_strPlotFolder / "part.plt"));
}

// There are two entries named a.plt. Finding and removing by name take the first one only, while
// `StoreIntoAllByName` writes into every entry with that name and returns how many it changed,
// here 2.
TEST_F(QueueTest, RunnerHelpersFindStoreAndRemoveByName) {
    const std::uint64_t a1 = queue().Append(EntryNamed("a.plt"));
    queue().Append(EntryNamed("b.plt"));
    const std::uint64_t a2 = queue().Append(EntryNamed("a.plt"));
    EXPECT_EQ(queue().FindFirstByName("a.plt"), 0);
    EXPECT_EQ(queue().FindFirstByName("c.plt"), std::nullopt);

    CFileInfo record = *queue().LoadEntry(0);
    record.m_nCopies = 7;
    record.m_nState = kStateHeld;
    EXPECT_EQ(queue().StoreIntoAllByName(record), 2);
    EXPECT_EQ(queue().entries()[2].m_nCopies, 7);
    // The stored record carries a1's identity, yet the second a.plt keeps its own a2. Storing by
    // name replaces the contents but not the identity.
    EXPECT_EQ(queue().entries()[2].m_nEntryId, a2);
    EXPECT_EQ(queue().entries()[1].m_nCopies, 1);

    // Position 3 is one past the end, so both storing and loading fail instead of throwing.
    EXPECT_FALSE(queue().StoreEntry(3, record));
    EXPECT_EQ(queue().LoadEntry(3), std::nullopt);

    EXPECT_TRUE(queue().RemoveFirstByName("a.plt"));
    EXPECT_EQ(queue().FindById(a1), std::nullopt);
    EXPECT_EQ(queue().FindById(a2), 1);
    EXPECT_FALSE(queue().RemoveFirstByName("c.plt"));
}

}  // namespace
}  // namespace vantorel::test
