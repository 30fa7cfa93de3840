#pragma once
// The one link state of the process: whether a link is open, which USB index and
// which socket it uses, and the link object itself.

#include <atomic>
#include <memory>
#include <mutex>

#include "link/link.h"

namespace vantorel {

/// Owned once by the program (the main window) and built fresh by each test.
/// The flags are written only by the link controller (link_controller.h) on the
/// thread that owns it; worker threads read them and talk through `link()`.
class LinkState {
public:
    /// True while a link is open.
    std::atomic<bool> g_bConnected{false};
    /// Index 0..9 of the USB device that was opened.
    std::atomic<int> g_nUsbIndex{0};
    /// Descriptor of the LAN socket; keeps its value after the socket is closed
    /// (-1 before the first LAN open).
    std::atomic<int> m_socket{-1};

    /// The open link while `g_bConnected` is set, otherwise null. Any thread; the
    /// returned object stays usable (its calls fail once it is closed) even when the
    /// controller replaces it meanwhile.
    std::shared_ptr<ILink> link() const;
    /// The installed link object whether or not the flag is set (for closing it).
    std::shared_ptr<ILink> installedLink() const;
    /// Installs or removes (null) the link object. Controller only.
    void setLink(std::shared_ptr<ILink> link);

    /// Held for one write-and-read turn, so that two threads talking at once (a test
    /// print while a job runs) never take each other's replies.
    std::mutex& ioMutex() const { return m_ioMutex; }

private:
    mutable std::mutex m_linkMutex;
    std::shared_ptr<ILink> m_link;
    mutable std::mutex m_ioMutex;
};

}  // namespace vantorel
