#pragma once
// Helpers of the window tests: a prompt that records and answers, and small plots.

#include <mutex>
#include <string>
#include <vector>

#include "plot/plot_data.h"
#include "support/plot_path.h"
#include "util/user_prompt.h"

namespace vantorel::test {

/// Records message ids (and details) and answers questions with `answer`. Any thread.
class RecordingPrompt final : public IUserPrompt {
public:
    void Message(int id, std::string_view detail) override {
        std::lock_guard lock(m_mutex);
        m_messages.push_back(id);
        m_details.emplace_back(detail);
    }
    void MessageText(std::string_view text) override {
        std::lock_guard lock(m_mutex);
        m_messages.push_back(-1);
        m_details.emplace_back(text);
    }
    bool AskOkCancel(int id, int) override { return ask(id); }
    bool AskYesNo(int id, int) override { return ask(id); }

    std::vector<int> messages() const {
        std::lock_guard lock(m_mutex);
        return m_messages;
    }
    std::vector<std::string> details() const {
        std::lock_guard lock(m_mutex);
        return m_details;
    }
    std::vector<int> questions() const {
        std::lock_guard lock(m_mutex);
        return m_questions;
    }
    bool answer = true;

private:
    bool ask(int id) {
        std::lock_guard lock(m_mutex);
        m_questions.push_back(id);
        return answer;
    }
    mutable std::mutex m_mutex;
    std::vector<int> m_messages;
    std::vector<std::string> m_details;
    std::vector<int> m_questions;
};

}  // namespace vantorel::test
