#pragma once
// A prompt for dialog tests: notes every message instead of showing it, and answers
// questions with a fixed answer.

#include <string>
#include <string_view>
#include <vector>

#include "util/user_prompt.h"

namespace vantorel::test {

class RecordingPrompt final : public IUserPrompt {
public:
    explicit RecordingPrompt(bool answer = true) : m_answer(answer) {}

    void Message(int id, std::string_view detail = {}) override {
        ids.push_back(id);
        texts.emplace_back(detail);
    }
    void MessageText(std::string_view text) override {
        ids.push_back(0);
        texts.emplace_back(text);
    }
    bool AskOkCancel(int textId, int) override {
        ids.push_back(textId);
        texts.emplace_back();
        return m_answer;
    }
    bool AskYesNo(int textId, int) override { return AskOkCancel(textId, 0); }

    void clear() {
        ids.clear();
        texts.clear();
    }

    std::vector<int> ids;            ///< 0 for a text without an id
    std::vector<std::string> texts;  ///< the text of MessageText, the detail of Message

private:
    bool m_answer;
};

}  // namespace vantorel::test
