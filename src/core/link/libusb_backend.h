#pragma once
// The USB backend on libusb-1.0: one libusb context per backend object.

#include <memory>
#include <mutex>

#include "link/usb_backend.h"

struct libusb_config_descriptor;
struct libusb_context;

namespace vantorel {

/// True when interface 0 (first alternate setting) of `config` has a bulk OUT
/// endpoint 0x02 and a bulk IN endpoint 0x82: the data pipe of the interface chip.
bool HasChipDataPipe(const libusb_config_descriptor& config);

/// "bus-port.port..." of a device, which orders the candidates.
std::string UsbLocation(int bus, std::span<const std::uint8_t> ports);

class LibusbBackend final : public IUsbBackend {
public:
    LibusbBackend();
    ~LibusbBackend() override;
    LibusbBackend(const LibusbBackend&) = delete;
    LibusbBackend& operator=(const LibusbBackend&) = delete;

    bool usable() const override { return m_context != nullptr; }
    std::vector<UsbCandidate> listCandidates() override;
    std::unique_ptr<IUsbDevice> open(const UsbCandidate& candidate) override;
    bool hasHotplug() const override;
    bool registerHotplug(UsbHotplugHandler handler) override;
    void deregisterHotplug() override;
    void handleEvents(Millis timeout) override;
    void interruptEvents() override;

private:
    libusb_context* m_context = nullptr;
    std::mutex m_mutex;
    UsbHotplugHandler m_handler;
    int m_callbackHandle = 0;
    bool m_registered = false;
};

}  // namespace vantorel
