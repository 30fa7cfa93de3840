/*
 * Wraps one opened USB device as a link whose transfers all run under one mutex, and chooses that
 * device from the backend's candidates. OpenUsbDevice opens the first candidate that opens, checks
 * its identity against the accepted list, claims it and hands it to a new UsbLink. From then on
 * writeFrame, writeBlock and readReply become bulk transfers, until close or a device found gone
 * makes each later call fail at once without touching the device.
 */
#include "link/usb_link.h"

#include <algorithm>

namespace vantorel {

UsbLink::UsbLink(std::unique_ptr<IUsbDevice> device, Millis timeout)
    : m_device(std::move(device)), m_timeout(timeout) {}

UsbLink::~UsbLink() {
    close();
}

bool UsbLink::writeFrame(std::span<const std::uint8_t> frame) {
    const WriteResult r = writeBlock(frame);
    // A frame counts only when the device took all of it, so a time-out that writeBlock reports as
    // a partial success is a failure here.
    return r.ok && r.written == frame.size();
}

std::optional<std::size_t> UsbLink::readReply(std::span<std::uint8_t> buffer) {
    std::lock_guard lock(m_mutex);
    if (m_closed.load(std::memory_order_acquire) || gone()) {
        return std::nullopt;
    }
    const UsbTransfer t = m_device->bulkRead(buffer, m_timeout);
    if (t.gone) {
        m_gone.store(true, std::memory_order_release);
    }
    if (!t.ok) {
        return std::nullopt;
    }
    // Clamped so that a backend reporting more than the buffer holds never leads the caller past
    // its end.
    return std::min(t.transferred, buffer.size());
}

WriteResult UsbLink::writeBlock(std::span<const std::uint8_t> block) {
    std::lock_guard lock(m_mutex);
    if (m_closed.load(std::memory_order_acquire) || gone()) {
        return {};
    }
    const UsbTransfer t = m_device->bulkWrite(block, m_timeout);
    if (t.gone) {
        m_gone.store(true, std::memory_order_release);
    }
    const std::size_t taken = std::min(t.transferred, block.size());
    // Success when the transfer completed, or when a time-out still let some bytes through: a
    // 64-byte block cut off after 32 gives {true, 32}, while an error with nothing taken gives
    // {false, 0}.
    return WriteResult{t.ok || taken > 0, taken};
}

void UsbLink::close() {
    // Set before the lock is taken, so a transfer waiting behind the one in flight sees it as soon
    // as it gets the lock and returns without starting.
    m_closed.store(true, std::memory_order_release);
    std::lock_guard lock(m_mutex);
    if (m_device) {
        m_device->close();
    }
}

UsbOpenResult OpenUsbDevice(IUsbBackend& backend, std::span<const UsbDeviceId> accepted, Millis timeout) {
    UsbOpenResult result;
    if (!backend.usable()) {
        return result;
    }
    const std::vector<UsbCandidate> candidates = backend.listCandidates();
    const int count = std::min<int>(kUsbIndexCount, static_cast<int>(candidates.size()));
    for (int i = 0; i < count; ++i) {
        std::unique_ptr<IUsbDevice> device = backend.open(candidates[static_cast<std::size_t>(i)]);
        if (!device) {
            continue;
        }
        result.index = i;
        const std::uint32_t identity = GetUsbID(candidates[static_cast<std::size_t>(i)].id);
        const bool known = std::any_of(accepted.begin(), accepted.end(), [identity](const UsbDeviceId& id) {
            return GetUsbID(id) == identity;
        });
        // Only an accepted identity is claimed. Whether it is claimed or closed, the loop ends at
        // the first index that opens.
        if (known && device->claimExclusive()) {
            result.link = std::make_shared<UsbLink>(std::move(device), timeout);
        } else {
            device->close();
        }
        return result;
    }
    return result;
}

}  // namespace vantorel
