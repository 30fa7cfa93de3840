#pragma once
// What the end-to-end tests against the simulator share: short link timings, a
// prompt that records, a client link to a port on loopback.

#include <mutex>
#include <vector>

#include "link/exchange.h"
#include "link/lan_link.h"
#include "link/link_state.h"

namespace vantorel::test {

/// The program's waits, shortened so that a silent machine costs a second or two.
inline LinkTiming FastTiming() {
    LinkTiming t;
    t.connectTimeout = Millis{2000};
    t.lanIoTimeout = Millis{1000};
    t.pollPause = Millis{2};
    t.rasterAnnouncePause = Millis{10};
    t.prepareRasterWait = Millis{20};
    return t;
}

/// How long a step accepts a silent machine in these tests.
inline constexpr Millis kSilentBudget{1500};

class RecordingPrompt final : public IUserPrompt {
public:
    void Message(int id, std::string_view = {}) override {
        std::lock_guard lock(m_mutex);
        m_ids.push_back(id);
    }
    void MessageText(std::string_view) override {}
    bool AskOkCancel(int, int) override { return true; }
    bool AskYesNo(int, int) override { return true; }
    std::vector<int> ids() const {
        std::lock_guard lock(m_mutex);
        return m_ids;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<int> m_ids;
};

/// Opens a LAN link to 127.0.0.1:`port` and installs it in `state`.
inline bool ConnectToPort(LinkState& state, std::uint16_t port, const LinkTiming& timing = FastTiming()) {
    const LanConnectResult connected = ConnectLan(0x7F000001, port, timing);
    if (!connected.link) {
        return false;
    }
    state.m_socket = connected.socket;
    state.setLink(connected.link);
    state.g_bConnected = true;
    return true;
}

}  // namespace vantorel::test
