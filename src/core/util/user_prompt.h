#pragma once
// How the core speaks to the user: messages by string id, never by calling widgets.

#include <string>
#include <string_view>

namespace vantorel {

/// The user-facing channel of the core. The GUI implements it with message boxes
/// (marshalled to its thread); the command-line tools print; tests record.
/// Implementations must accept calls from any thread.
class IUserPrompt {
public:
    virtual ~IUserPrompt() = default;

    /// A modal message with the text of string `id`, followed by `detail` when not
    /// empty (for example a path after 4096 "Successfully saved to").
    virtual void Message(int id, std::string_view detail = {}) = 0;

    /// A message whose text is not in the string table (UTF-8).
    virtual void MessageText(std::string_view text) = 0;

    /// An OK/Cancel question with text `textId` and caption `captionId`
    /// (0 = the program's title). True for OK.
    virtual bool AskOkCancel(int textId, int captionId = 0) = 0;

    /// A Yes/No question (for example 4095 "File already exist,replace it or not?").
    virtual bool AskYesNo(int textId, int captionId = 0) = 0;
};

/// Answers every question with a fixed answer and drops messages. For tools that
/// run without a user.
class SilentPrompt final : public IUserPrompt {
public:
    explicit SilentPrompt(bool answer = true) : m_answer(answer) {}
    void Message(int, std::string_view) override {}
    void MessageText(std::string_view) override {}
    bool AskOkCancel(int, int) override { return m_answer; }
    bool AskYesNo(int, int) override { return m_answer; }

private:
    bool m_answer;
};

}  // namespace vantorel
