#pragma once
// Small builders shared by the output tests: paths of a pen, circles, a recording prompt.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "plot/plot_data.h"
#include "util/user_prompt.h"

namespace vantorel::test {

inline CMNPolyline PathOf(int pen, PointList points) {
    CMNPolyline e;
    e.m_nPenNo = pen;
    e.m_ptList = std::move(points);
    return e;
}

inline CMNPolyline CircleOf(int pen, CPoint centre, int32_t radius) {
    CMNPolyline e;
    e.m_nType = kElementCircle;
    e.m_nPenNo = pen;
    e.m_Arc.m_ptCenter = centre;
    e.m_Arc.m_nRadius = radius;
    return e;
}

inline CPlotData PlotOf(std::vector<CMNPolyline> elements) {
    CPlotData plot;
    plot.m_List = std::move(elements);
    return plot;
}

/// Records every message and answers questions with a fixed answer.
class RecordingPrompt final : public IUserPrompt {
public:
    struct Entry {
        int id = 0;  ///< 0 for a text message
        std::string text;
    };

    explicit RecordingPrompt(bool answer = true) : m_answer(answer) {}

    void Message(int id, std::string_view detail) override { messages.push_back({id, std::string(detail)}); }
    void MessageText(std::string_view text) override { messages.push_back({0, std::string(text)}); }
    bool AskOkCancel(int id, int) override {
        questions.push_back(id);
        return m_answer;
    }
    bool AskYesNo(int id, int) override {
        questions.push_back(id);
        return m_answer;
    }

    std::vector<Entry> messages;
    std::vector<int> questions;

private:
    bool m_answer;
};

}  // namespace vantorel::test
