#pragma once
// Message boxes for the core's messages, shown on the GUI thread whoever asks.

#include <QPointer>
#include <QWidget>

#include "util/user_prompt.h"

namespace vantorel {

/// `IUserPrompt` with modal message boxes. Texts come from the string table in the
/// interface language; the caption is the program's name unless a caption id is given.
/// Any thread may call: from a worker the call is handed to the GUI thread and waits
/// there until the box is closed (the GUI thread must be running its event loop).
class QtUserPrompt final : public IUserPrompt {
public:
    explicit QtUserPrompt(QWidget* parent = nullptr);

    /// The window the boxes are centred on (may be set once the main window exists).
    void setParentWidget(QWidget* parent) { m_parent = parent; }

    void Message(int id, std::string_view detail = {}) override;
    void MessageText(std::string_view text) override;
    bool AskOkCancel(int textId, int captionId = 0) override;
    bool AskYesNo(int textId, int captionId = 0) override;

private:
    QPointer<QWidget> m_parent;
};

}  // namespace vantorel
