#pragma once
// The narrow seam between the USB link and libusb: list the attached devices that
// look like the machine's interface chip, open one, move bulk data, and report
// arrival and removal. The real backend is libusb_backend.h; tests use a fake.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "link/link_timing.h"

namespace vantorel {

/// A USB identity.
struct UsbDeviceId {
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    bool operator==(const UsbDeviceId&) const = default;
};

/// The identity as the chip maker's library reports it (`GetUsbID`): vendor id in
/// the low and product id in the high 16 bits.
inline std::uint32_t GetUsbID(const UsbDeviceId& id) {
    return std::uint32_t{id.vendorId} | (std::uint32_t{id.productId} << 16);
}

/// The interface chip's default identity.
inline constexpr UsbDeviceId kChipDefaultUsbId{0x4348, 0x5537};

/// An attached device whose first interface has the chip's data pipe (bulk OUT 0x02,
/// bulk IN 0x82). `location` ("bus-port.port...") is stable while it stays plugged in
/// and orders the candidates; `handle` belongs to the backend.
struct UsbCandidate {
    std::string location;
    UsbDeviceId id;
    std::shared_ptr<void> handle;
};

/// Outcome of one bulk transfer: `ok` false for an error or a time-out (`transferred`
/// may still be above 0 when a time-out cut the transfer short); `gone` when the
/// device is no longer there.
struct UsbTransfer {
    bool ok = false;
    bool gone = false;
    std::size_t transferred = 0;
};

/// An opened device. Calls may come from any thread; the USB link serialises them.
class IUsbDevice {
public:
    virtual ~IUsbDevice() = default;
    /// Takes interface 0 for this process alone, detaching a kernel driver that holds
    /// it. False when the interface cannot be claimed.
    virtual bool claimExclusive() = 0;
    virtual UsbTransfer bulkWrite(std::span<const std::uint8_t> data, Millis timeout) = 0;
    virtual UsbTransfer bulkRead(std::span<std::uint8_t> buffer, Millis timeout) = 0;
    /// Releases the interface (giving it back to a detached kernel driver) and closes
    /// the device. Idempotent.
    virtual void close() = 0;
};

/// Arrival (true) or removal (false) of a device with the given identity.
using UsbHotplugHandler = std::function<void(bool arrived, UsbDeviceId id)>;

class IUsbBackend {
public:
    virtual ~IUsbBackend() = default;
    /// False when the USB subsystem could not be set up at all.
    virtual bool usable() const = 0;
    /// The attached candidates in a stable order (by location).
    virtual std::vector<UsbCandidate> listCandidates() = 0;
    /// Opens a candidate; null when it does not open (gone, or no access right).
    virtual std::unique_ptr<IUsbDevice> open(const UsbCandidate& candidate) = 0;

    /// True when the platform reports arrival and removal by itself.
    virtual bool hasHotplug() const = 0;
    /// Registers `handler` for arrival and removal of any device; it is called from
    /// inside `handleEvents` and must only record the event. False on failure.
    virtual bool registerHotplug(UsbHotplugHandler handler) = 0;
    virtual void deregisterHotplug() = 0;
    /// Serves pending USB events for at most `timeout` (the event thread's loop).
    virtual void handleEvents(Millis timeout) = 0;
    /// Makes a `handleEvents` running in another thread return soon.
    virtual void interruptEvents() = 0;
};

}  // namespace vantorel
