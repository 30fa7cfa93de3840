/*
 * Guards the installed link and its turn lock with one mutex; the reading accessors check the
 * connected flag first and return empty while it is clear.
 */
#include "link/link_state.h"

namespace vantorel {

std::shared_ptr<ILink> LinkState::link() const {
    if (!g_bConnected.load(std::memory_order_acquire)) {
        return nullptr;
    }
    std::lock_guard lock(m_linkMutex);
    return m_link;
}

std::shared_ptr<ILink> LinkState::installedLink() const {
    std::lock_guard lock(m_linkMutex);
    return m_link;
}

void LinkState::setLink(std::shared_ptr<ILink> link) {
    std::lock_guard lock(m_linkMutex);
    // Each new link gets its own turn lock; removing the link drops it.
    m_turns = link ? std::make_shared<std::mutex>() : nullptr;
    m_link = std::move(link);
}

LinkState::Turnstile LinkState::turnstile() const {
    if (!g_bConnected.load(std::memory_order_acquire)) {
        return {};
    }
    std::lock_guard lock(m_linkMutex);
    return Turnstile{m_link, m_turns};
}

}  // namespace vantorel
