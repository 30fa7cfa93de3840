/*
 * Turns the user's link commands and USB plug events into changes of the shared LinkState.
 * Connecting closes any installed link and opens a USB or TCP link according to
 * g_nCommunicateMode: 0 for USB, any other value for LAN. The new link is installed and
 * g_bConnected is set; the device parameters are then read and the view text updated. The USB
 * watcher is made on the first USB open and forwards its events to m_sink. A change of link kind
 * is refused while connected and is saved to the parameter file at once.
 */
#include "link/link_controller.h"

#include "link/lan_link.h"
#include "link/usb_link.h"

namespace vantorel {

namespace {

constexpr int kTextConnected = 2000;
constexpr int kTextDisconnected = 2001;
constexpr int kTextUsb = 2002;
constexpr int kTextLan = 2003;
constexpr int kMessageWatchFailed = 4102;
constexpr int kMessageCableIn = 4103;
constexpr int kMessageCableOut = 4104;

}  // namespace

LinkKind LinkKindForMode(int g_nCommunicateMode) {
    return g_nCommunicateMode == 0 ? LinkKind::Usb : LinkKind::Lan;
}

LinkController::LinkController(LinkState& state, ParameterSet& params, DeviceParaState& device,
                               IUsbBackend& usb, IUserPrompt& prompt, std::filesystem::path paraFile,
                               LinkConfig config, LinkTiming timing, IClock& clock)
    : m_state(state),
      m_params(params),
      m_device(device),
      m_usb(usb),
      m_prompt(prompt),
      m_paraFile(std::move(paraFile)),
      m_config(std::move(config)),
      m_timing(timing),
      m_clock(clock) {}

LinkController::~LinkController() {
    if (m_watcher) {
        m_watcher->Stop();
    }
}

bool LinkController::OpenUsbLink() {
    if (!m_watcher) {
        m_watcher =
            std::make_unique<UsbWatcher>(m_usb, m_config.acceptedUsbIds(), m_timing, [this](int event) {
                if (m_sink) {
                    m_sink(event);
                }
            });
    }
    if (!m_watcher->Start()) {
        // A watcher that fails to start only costs plug notifications; the device is still opened.
        m_prompt.Message(kMessageWatchFailed);
    }
    const auto accepted = m_config.acceptedUsbIds();
    UsbOpenResult opened = OpenUsbDevice(m_usb, accepted, m_timing.usbTimeout);
    // The index is recorded even when no link came of it.
    if (opened.index >= 0) {
        m_state.g_nUsbIndex.store(opened.index, std::memory_order_release);
    }
    if (!opened.link) {
        return false;
    }
    m_state.setLink(std::move(opened.link));
    m_state.g_bConnected.store(true, std::memory_order_release);
    return true;
}

bool LinkController::OpenLanLink() {
    LanConnectResult connected = ConnectLan(m_params.m_dwRemoteIP, m_config.lanPort, m_timing);
    // The descriptor number is published even when the connect failed and the socket was closed
    // again.
    if (connected.socket >= 0) {
        m_state.m_socket.store(connected.socket, std::memory_order_release);
    }
    if (!connected.link) {
        return false;
    }
    m_state.setLink(std::move(connected.link));
    m_state.g_bConnected.store(true, std::memory_order_release);
    return true;
}

void LinkController::closeLink() {
    // g_bConnected is cleared before the close. link->close then wakes any call blocked in the
    // link before it is uninstalled.
    m_state.g_bConnected.store(false, std::memory_order_release);
    if (auto link = m_state.installedLink()) {
        link->close();
    }
    m_state.setLink(nullptr);
}

void LinkController::CloseUsbLink() {
    closeLink();
}

void LinkController::CloseLanLink() {
    closeLink();
}

void LinkController::OnConnect() {
    if (m_params.g_nCommunicateMode != 0) {
        CloseLanLink();
        // closeLink has just cleared g_bConnected, so the open follows unless another thread set
        // the flag in between.
        if (!m_state.g_bConnected.load(std::memory_order_acquire)) {
            OpenLanLink();
        }
    } else {
        CloseUsbLink();
        if (!m_state.g_bConnected.load(std::memory_order_acquire)) {
            OpenUsbLink();
        }
    }
    // The device parameters are read whether or not the open succeeded, for machine types that map
    // to a parameter family.
    if (const auto family = ParaFamilyForMachineType(m_params.g_nMachineType)) {
        LinkSession s = session();
        ReadDevicePara(s, m_device, m_params, *family);
    }
    if (m_state.g_bConnected.load(std::memory_order_acquire)) {
        showState(kTextConnected);
    }
}

void LinkController::OnDisconnect() {
    if (m_params.g_nCommunicateMode != 0) {
        CloseLanLink();
    } else {
        CloseUsbLink();
    }
    showState(kTextDisconnected);
}

void LinkController::OnSelectUsb() {
    // Nothing changes while a link is open or when USB is already chosen.
    if (m_params.g_nCommunicateMode == 0 || m_state.g_bConnected.load(std::memory_order_acquire)) {
        return;
    }
    m_params.g_nCommunicateMode = 0;
    SavePara(m_paraFile, m_params);
    showKind(kTextUsb);
}

void LinkController::OnSelectLan(const std::function<void()>& showNetworkDialog) {
    // The network dialog is shown even when the link kind cannot change.
    if (showNetworkDialog) {
        showNetworkDialog();
    }
    if (m_params.g_nCommunicateMode == 1 || m_state.g_bConnected.load(std::memory_order_acquire)) {
        return;
    }
    m_params.g_nCommunicateMode = 1;
    SavePara(m_paraFile, m_params);
    showKind(kTextLan);
}

void LinkController::OnUsbNotify(int event) {
    // Plug events are ignored in LAN mode.
    if (m_params.g_nCommunicateMode != 0) {
        return;
    }
    if (event == kUsbEventArrived) {
        m_prompt.Message(kMessageCableIn);
        OnConnect();
    } else if (event == kUsbEventRemoved) {
        // The flag drops before the message and the close.
        m_state.g_bConnected.store(false, std::memory_order_release);
        m_prompt.Message(kMessageCableOut);
        OnDisconnect();
    }
}

LinkSession LinkController::session() {
    // A new session is built on each call, with the link kind taken from the current mode.
    return LinkSession{m_state, LinkKindForMode(m_params.g_nCommunicateMode), m_prompt, m_clock, m_timing};
}

WaitControl LinkController::waitControl(const std::atomic<bool>* cancel) const {
    return WaitControl{cancel, m_config.silentBudget};
}

void LinkController::showState(int id) {
    if (m_view != nullptr) {
        m_view->SetLinkStateText(id);
    }
}

void LinkController::showKind(int id) {
    if (m_view != nullptr) {
        m_view->SetLinkKindText(id);
    }
}

bool ApplyNetworkSettings(ParameterSet& params, const std::filesystem::path& paraFile, std::uint32_t remoteIp,
                          std::uint32_t subnetMask, std::uint32_t gatewayIp) {
    params.m_dwRemoteIP = remoteIp;
    params.m_dwSubnetMask = subnetMask;
    params.m_dwGatewayIP = gatewayIp;
    // The new addresses stay in memory even when saving fails. The result is that of SavePara, and
    // an open link is not reconnected.
    return SavePara(paraFile, params);
}

}  // namespace vantorel
