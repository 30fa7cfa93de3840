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

    /// The open link with the lock of its write-and-read turns: held for one turn so
    /// that two threads talking at once (a test print while a job runs) never take
    /// each other's replies. Each installed link has its own lock, so a turn still
    /// running on a replaced link does not hold up the new one. Empty when no link
    /// is open.
    struct Turnstile {
        std::shared_ptr<ILink> link;
        std::shared_ptr<std::mutex> turns;
    };
    Turnstile turnstile() const;

private:
    mutable std::mutex m_linkMutex;
    std::shared_ptr<ILink> m_link;
    std::shared_ptr<std::mutex> m_turns;
};

}  // namespace vantorel
