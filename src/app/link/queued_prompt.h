#pragma once
// Messages from worker threads shown without making the worker wait.

#include <QObject>

#include "util/user_prompt.h"

namespace vantorel {

/// `IUserPrompt` for worker threads whose owner may wait for them (the link's
/// worker, a job thread): on the thread of `context` it calls `target` directly;
/// from any other thread a message is handed to that thread by a queued call and the
/// caller goes on at once. A question from another thread cannot wait for its answer
/// (the interface thread may be waiting for that worker): it is refused, as Cancel
/// or No. Messages still queued when `context` is destroyed are dropped.
class QueuedPrompt final : public IUserPrompt {
public:
    QueuedPrompt(IUserPrompt& target, QObject& context) : m_target(target), m_context(context) {}

    void Message(int id, std::string_view detail = {}) override;
    void MessageText(std::string_view text) override;
    bool AskOkCancel(int textId, int captionId = 0) override;
    bool AskYesNo(int textId, int captionId = 0) override;

private:
    bool onContextThread() const;

    IUserPrompt& m_target;
    QObject& m_context;
};

}  // namespace vantorel
