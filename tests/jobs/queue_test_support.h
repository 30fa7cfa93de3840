#pragma once
// The queue model on a fresh program folder, with a recording prompt and a runner fake.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "jobs/job_control.h"
#include "jobs/work_queue.h"
#include "link/link_state.h"
#include "plot/hpgl_reader.h"
#include "plot/plot_state.h"
#include "settings/parameter_set.h"
#include "settings/program_paths.h"
#include "support/temp_dir.h"
#include "util/user_prompt.h"

namespace vantorel::test {

/// Records every message and answers questions with `answer`.
class QueuePrompt final : public IUserPrompt {
public:
    void Message(int id, std::string_view) override {
        messages.push_back(id);
        if (onMessage) {
            onMessage();
        }
    }
    void MessageText(std::string_view text) override { texts.emplace_back(text); }
    bool AskOkCancel(int textId, int captionId) override {
        questions.emplace_back(textId, captionId);
        return answer;
    }
    bool AskYesNo(int textId, int captionId) override { return AskOkCancel(textId, captionId); }

    bool answer = true;
    std::function<void()> onMessage;  ///< runs inside a message, as a modal box's event loop would
    std::vector<int> messages;
    std::vector<std::string> texts;
    std::vector<std::pair<int, int>> questions;  ///< (text, caption)
};

/// A runner with at most one running entry whose state the test sets.
class FakeJobControl final : public IJobControl {
public:
    void RunJob(int position) override { runJobCalls.push_back(position); }
    std::optional<int> RunningState(std::uint64_t entryId) const override {
        if (runningId != 0 && entryId == runningId) {
            return runningState;
        }
        return std::nullopt;
    }
    void SetRunningState(std::uint64_t entryId, int state) override {
        forwarded.emplace_back(entryId, state);
        if (entryId == runningId) {
            runningState = state;
        }
    }

    std::uint64_t runningId = 0;  ///< 0: no job runs
    int runningState = kStateWorking;
    std::vector<int> runJobCalls;
    std::vector<std::pair<std::uint64_t, int>> forwarded;
};

inline CMNPolyline PathOf(int pen, PointList points) {
    CMNPolyline e;
    e.m_nPenNo = pen;
    e.m_ptList = std::move(points);
    return e;
}

/// A waiting entry named `name` whose plot is one pen-2 line to (right, bottom).
inline CFileInfo EntryNamed(const std::string& name, int state = kStateWaiting, int32_t right = 4000,
                            int32_t bottom = 2000) {
    CFileInfo e;
    e.m_strFileName = name;
    e.m_strFilePath = "/plots";
    e.m_nState = state;
    e.m_plot.m_List.push_back(PathOf(2, {{0, 0}, {right - 1, bottom - 1}}));
    e.m_rcBound = GetPlotRect(e.m_plot);
    e.m_rcQueued = e.m_rcBound;
    return e;
}

/// A fresh program folder with its plot folder, the settings, the editor, the link
/// (down) and the queue model wired to a fake runner.
class QueueTest : public ::testing::Test {
protected:
    QueueTest() { std::filesystem::create_directories(paths.g_strPlotFolder); }

    /// The queue, created on first use (creation empties the plot folder).
    WorkQueue& queue() {
        if (!m_queue) {
            m_queue = std::make_unique<WorkQueue>(QueueContext{params, paths, editor, reader, link, prompt});
            m_queue->setJobControl(&control);
            m_queue->setRowsChangedHandler([this] { ++rowsChanged; });
        }
        return *m_queue;
    }

    /// The file names of the queue, in order.
    std::vector<std::string> Names() {
        std::vector<std::string> names;
        for (const CFileInfo& e : queue().entries()) {
            names.push_back(e.m_strFileName);
        }
        return names;
    }

    TempProgramFolder home;
    ProgramPaths paths = ProgramPaths::For(home.path());
    ParameterSet params;
    PlotState editor;
    CImportHPGL reader;
    LinkState link;
    QueuePrompt prompt;
    FakeJobControl control;
    int rowsChanged = 0;

private:
    std::unique_ptr<WorkQueue> m_queue;
};

}  // namespace vantorel::test
