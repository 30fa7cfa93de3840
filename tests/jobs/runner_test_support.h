#pragma once
// What the job runner tests share: a queue kept in a plain list, recorders for the
// status text and the history, and plots with drawing and cutting lines.

#include <mutex>
#include <string>
#include <vector>

#include "jobs/job_events.h"
#include "jobs/job_runner.h"
#include "jobs/runner_queue.h"

namespace vantorel::test {

/// The queue as a plain list, with a running entry identity.
class ListQueue final : public IRunnerQueue {
public:
    std::uint64_t Append(CFileInfo entry) {
        entry.m_nEntryId = ++m_lastId;
        entry.m_nIndex = Count();
        entries.push_back(std::move(entry));
        return m_lastId;
    }

    int Count() const override { return static_cast<int>(entries.size()); }
    const CFileInfo* Entry(int position) const override {
        return position >= 0 && position < Count() ? &entries[static_cast<std::size_t>(position)] : nullptr;
    }
    void Store(int position, const CFileInfo& entry) override {
        entries.at(static_cast<std::size_t>(position)) = entry;
    }
    void Remove(int position) override { entries.erase(entries.begin() + position); }
    void SetSelect(int position) override { selected = position; }
    void Changed() override { ++changes; }

    std::vector<int> States() const {
        std::vector<int> out;
        for (const CFileInfo& e : entries) {
            out.push_back(e.m_nState);
        }
        return out;
    }

    FileInfoList entries;
    int selected = -1;
    int changes = 0;

private:
    std::uint64_t m_lastId = 0;
};

class RecordingStatus final : public IJobStatusSink {
public:
    void SetStatusText(const std::string& text) override { texts.push_back(text); }
    std::vector<std::string> texts;
};

/// Each history half as the runner hands it over.
struct HistoryHalf {
    std::string path;
    bool isStart = false;
    double percent = 0.0;
};

class RecordingHistory {
public:
    HistoryWriter Writer() {
        return [this](const std::string& path, bool isStart, double percent) {
            std::lock_guard lock(m_mutex);
            halves.push_back({path, isStart, percent});
        };
    }
    std::vector<HistoryHalf> Halves() const {
        std::lock_guard lock(m_mutex);
        return halves;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<HistoryHalf> halves;
};

inline CMNPolyline Line(int pen, PointList points) {
    CMNPolyline e;
    e.m_nPenNo = pen;
    e.m_ptList = std::move(points);
    return e;
}

/// A plot `length` plot units long (x) and `width` wide (y): a knife rectangle (pen
/// 2) around it and a drawing diagonal (pen 1) across it.
inline CPlotData DrawAndCutPlot(int32_t length, int32_t width) {
    CPlotData plot;
    plot.m_List.push_back(Line(2, {{0, 0}, {length, 0}, {length, width}, {0, width}, {0, 0}}));
    plot.m_List.push_back(Line(1, {{0, 0}, {length, width}}));
    plot.m_List.push_back(
        Line(3, {{length / 4, width / 4}, {length / 2, width / 4}, {length / 2, width / 2}}));
    return plot;
}

/// A waiting entry for `plot`, named `name` in `folder`.
inline CFileInfo EntryFor(const std::string& name, CPlotData plot, const std::string& folder = "/plots") {
    CFileInfo e;
    e.m_strFileName = name;
    e.m_strFilePath = folder;
    e.m_rcBound = GetPlotRect(plot);
    e.m_rcQueued = e.m_rcBound;
    e.m_plot = std::move(plot);
    return e;
}

}  // namespace vantorel::test
