#pragma once
// The USB link: our own small layer in the place of the interface chip maker's
// driver library. Bulk OUT 0x02 and bulk IN 0x82 on interface 0, 64-byte packets,
// 3000 ms write and read time-outs.

#include <atomic>
#include <memory>
#include <mutex>
#include <span>

#include "link/link.h"
#include "link/usb_backend.h"

namespace vantorel {

/// Device indices tried by the USB open.
inline constexpr int kUsbIndexCount = 10;

/// One opened and claimed device. Transfers are serialised; `close` waits for a
/// transfer in flight (at most one time-out), then releases the device.
class UsbLink final : public ILink {
public:
    UsbLink(std::unique_ptr<IUsbDevice> device, Millis timeout);
    ~UsbLink() override;
    UsbLink(const UsbLink&) = delete;
    UsbLink& operator=(const UsbLink&) = delete;

    LinkKind kind() const override { return LinkKind::Usb; }
    bool writeFrame(std::span<const std::uint8_t> frame) override;
    std::optional<std::size_t> readReply(std::span<std::uint8_t> buffer) override;
    /// As the chip's library reports it: success with the bytes the device took,
    /// which may be fewer than asked when a time-out cut the transfer short.
    WriteResult writeBlock(std::span<const std::uint8_t> block) override;
    void close() override;

    /// True once a transfer found the device gone.
    bool gone() const { return m_gone.load(std::memory_order_acquire); }

private:
    std::mutex m_mutex;
    std::unique_ptr<IUsbDevice> m_device;
    const Millis m_timeout;
    std::atomic<bool> m_closed{false};
    std::atomic<bool> m_gone{false};
};

/// Result of `OpenUsbDevice`.
struct UsbOpenResult {
    std::shared_ptr<UsbLink> link;  ///< null when the link stays closed
    int index = -1;                 ///< the index that answered, -1 when none did
};

/// `OpenUsbLink`'s device part: tries indices 0..9 over the attached candidates in
/// their stable order and takes the first that opens. Its identity (`GetUsbID`) must
/// be one of `accepted`; only then is the interface claimed (so a foreign device's
/// kernel driver is never disturbed). A foreign or unclaimable device is closed
/// again and the later indices are not tried.
UsbOpenResult OpenUsbDevice(IUsbBackend& backend, std::span<const UsbDeviceId> accepted, Millis timeout);

}  // namespace vantorel
