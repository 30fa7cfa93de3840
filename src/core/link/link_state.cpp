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
    m_link = std::move(link);
}

}  // namespace vantorel
