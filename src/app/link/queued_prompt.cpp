/*
 * Passes calls to the target prompt: directly on the context object's thread, otherwise by a
 * queued call run on that thread, with the text copied into the call because the caller's
 * string_view may be gone by the time it runs.
 */
#include "link/queued_prompt.h"

#include <QThread>
#include <string>

namespace vantorel {

bool QueuedPrompt::onContextThread() const {
    return QThread::currentThread() == m_context.thread();
}

void QueuedPrompt::Message(int id, std::string_view detail) {
    if (onContextThread()) {
        m_target.Message(id, detail);
        return;
    }
    QMetaObject::invokeMethod(
        &m_context, [t = &m_target, id, d = std::string(detail)] { t->Message(id, d); },
        Qt::QueuedConnection);
}

void QueuedPrompt::MessageText(std::string_view text) {
    if (onContextThread()) {
        m_target.MessageText(text);
        return;
    }
    QMetaObject::invokeMethod(
        &m_context, [t = &m_target, s = std::string(text)] { t->MessageText(s); }, Qt::QueuedConnection);
}

// From any other thread the question is never shown, and the answer is false.
bool QueuedPrompt::AskOkCancel(int textId, int captionId) {
    return onContextThread() && m_target.AskOkCancel(textId, captionId);
}

bool QueuedPrompt::AskYesNo(int textId, int captionId) {
    return onContextThread() && m_target.AskYesNo(textId, captionId);
}

}  // namespace vantorel
