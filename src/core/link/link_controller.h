#pragma once
// The link commands of the main window as core operations: open and close the link
// of the configured kind, connect, disconnect, choose USB or LAN, and react to the
// machine's USB cable being plugged in or pulled out. User interface thread only
// (it changes the settings); worker threads only read the link state.

#include <filesystem>
#include <functional>
#include <memory>

#include "link/device_para.h"
#include "link/exchange.h"
#include "link/link_config.h"
#include "link/link_state.h"
#include "link/usb_backend.h"
#include "link/usb_watcher.h"
#include "settings/parameter_set.h"
#include "util/user_prompt.h"

namespace vantorel {

/// The file panel's two link texts: the kind (2002 "USB" / 2003 "LAN") and the state
/// (2000 "Connected" / 2001 "Disconnected"). The panel sets its member and shows it.
class ILinkStatusView {
public:
    virtual ~ILinkStatusView() = default;
    virtual void SetLinkKindText(int stringId) = 0;
    virtual void SetLinkStateText(int stringId) = 0;
};

/// The link kind of a g_nCommunicateMode value (0 USB, anything else LAN).
LinkKind LinkKindForMode(int g_nCommunicateMode);

class LinkController {
public:
    /// `paraFile` is the parameter file that the kind commands save to.
    LinkController(LinkState& state, ParameterSet& params, DeviceParaState& device, IUsbBackend& usb,
                   IUserPrompt& prompt, std::filesystem::path paraFile, LinkConfig config,
                   LinkTiming timing = {}, IClock& clock = RealClock());
    ~LinkController();
    LinkController(const LinkController&) = delete;
    LinkController& operator=(const LinkController&) = delete;

    /// Where the panel texts go (may be null).
    void setStatusView(ILinkStatusView* view) { m_view = view; }
    /// Where the USB event thread delivers 3 and 0. The program posts them to the
    /// user interface thread and calls `OnUsbNotify` there. Set before the first
    /// connect; without it the events are dropped.
    void setUsbEventSink(UsbWatcher::EventSink sink) { m_sink = std::move(sink); }

    /// Opens the USB link: starts the plug watcher (message 4102 when that cannot be
    /// done; the open goes on), opens the first device of indices 0..9 that answers
    /// and accepts it when its identity is the chip's or the maker's. No message
    /// otherwise. True when connected.
    bool OpenUsbLink();
    /// Opens the TCP link to m_dwRemoteIP and the configured port. No message.
    bool OpenLanLink();
    /// Close the link (also when none is open); `g_bConnected` becomes false.
    void CloseUsbLink();
    void CloseLanLink();

    /// Command 32831, also run once at start-up and on USB arrival: closes and
    /// reopens the link of the configured kind, reads the device parameters of the
    /// machine type, and shows "Connected" when the link is up.
    void OnConnect();
    /// Command 32832: closes the link of the configured kind, shows "Disconnected".
    void OnDisconnect();
    /// Command 32833: switches to USB only while on LAN with the link closed; saves
    /// the parameter file and shows "USB". Anything else does nothing.
    void OnSelectUsb();
    /// Command 32834: first runs `showNetworkDialog` (the dialog saves its own
    /// changes through `ApplyNetworkSettings`), then switches to LAN only while on USB
    /// with the link closed, saves and shows "LAN".
    void OnSelectLan(const std::function<void()>& showNetworkDialog);
    /// 3: message 4103, then `OnConnect`; 0: link state false, message 4104, then
    /// `OnDisconnect`; other values are ignored. Events are ignored while the
    /// configured kind is LAN: the USB cable is not in use then.
    void OnUsbNotify(int event);

    /// A session on this link for protocol operations of the configured kind.
    LinkSession session();
    /// The wait control of a job: `cancel` and the configured silent budget.
    WaitControl waitControl(const std::atomic<bool>* cancel = nullptr) const;

    const LinkConfig& config() const { return m_config; }
    bool watcherRunning() const { return m_watcher && m_watcher->running(); }

private:
    void closeLink();
    void showState(int id);
    void showKind(int id);

    LinkState& m_state;
    ParameterSet& m_params;
    DeviceParaState& m_device;
    IUsbBackend& m_usb;
    IUserPrompt& m_prompt;
    const std::filesystem::path m_paraFile;
    const LinkConfig m_config;
    const LinkTiming m_timing;
    IClock& m_clock;
    ILinkStatusView* m_view = nullptr;
    UsbWatcher::EventSink m_sink;
    std::unique_ptr<UsbWatcher> m_watcher;
};

/// OK of the network dialog: takes the three addresses (host byte order, most
/// significant byte = first dotted number) and saves the parameter file. A changed
/// address is used at the next connect.
bool ApplyNetworkSettings(ParameterSet& params, const std::filesystem::path& paraFile, std::uint32_t remoteIp,
                          std::uint32_t subnetMask, std::uint32_t gatewayIp);

}  // namespace vantorel
