/*
 * Finds and drives the machine's USB interface chip through libusb. listCandidates keeps non-hub
 * devices whose interface 0 has bulk endpoints 0x02 out and 0x82 in, each holding its own device
 * reference, and sorts them by bus and port path. open turns a candidate into a LibusbDevice,
 * which claims the interface for the bulk transfers. A backend whose libusb_init failed keeps a
 * null context, and its methods then return empty or failed results. Hotplug callbacks run on
 * whichever thread calls handleEvents.
 */
#include "link/libusb_backend.h"

#include <libusb.h>

#include <algorithm>
#include <string>

namespace vantorel {

namespace {

constexpr int kInterface = 0;
constexpr unsigned char kEndpointOut = 0x02;
constexpr unsigned char kEndpointIn = 0x82;

bool isBulk(const libusb_endpoint_descriptor& e, unsigned char address) {
    return e.bEndpointAddress == address &&
           (e.bmAttributes & LIBUSB_TRANSFER_TYPE_MASK) == LIBUSB_ENDPOINT_TRANSFER_TYPE_BULK;
}

unsigned int timeoutMs(Millis timeout) {
    // libusb reads a time-out of 0 as no limit, so anything below 1 ms becomes 1 ms: Millis{0}
    // gives 1.
    return static_cast<unsigned int>(std::max<Millis::rep>(1, timeout.count()));
}

class LibusbDevice final : public IUsbDevice {
public:
    explicit LibusbDevice(libusb_device_handle* handle) : m_handle(handle) {}
    ~LibusbDevice() override { close(); }

    bool claimExclusive() override {
        // A kernel driver bound to interface 0 would block the claim. It is detached first, and
        // m_detached records that close must attach it again.
        if (libusb_kernel_driver_active(m_handle, kInterface) == 1) {
            if (libusb_detach_kernel_driver(m_handle, kInterface) != 0) {
                return false;
            }
            m_detached = true;
        }
        m_claimed = libusb_claim_interface(m_handle, kInterface) == 0;
        return m_claimed;
    }

    UsbTransfer bulkWrite(std::span<const std::uint8_t> data, Millis timeout) override {
        // libusb takes a non-const buffer for both directions; OUT data are not written to.
        return transfer(kEndpointOut, const_cast<std::uint8_t*>(data.data()), data.size(), timeout);
    }

    UsbTransfer bulkRead(std::span<std::uint8_t> buffer, Millis timeout) override {
        return transfer(kEndpointIn, buffer.data(), buffer.size(), timeout);
    }

    void close() override {
        if (m_handle == nullptr) {
            return;
        }
        // claimExclusive is undone in reverse order before the handle is closed. The null handle
        // makes a second call, such as the one from the destructor, do nothing.
        if (m_claimed) {
            libusb_release_interface(m_handle, kInterface);
        }
        if (m_detached) {
            libusb_attach_kernel_driver(m_handle, kInterface);
        }
        libusb_close(m_handle);
        m_handle = nullptr;
    }

private:
    UsbTransfer transfer(unsigned char endpoint, std::uint8_t* data, std::size_t size, Millis timeout) {
        UsbTransfer t;
        if (m_handle == nullptr) {
            return t;
        }
        int done = 0;
        const int rc =
            libusb_bulk_transfer(m_handle, endpoint, data, static_cast<int>(size), &done, timeoutMs(timeout));
        t.ok = rc == 0;
        // gone lets the caller tell an unplugged device apart from a failed or timed-out transfer.
        t.gone = rc == LIBUSB_ERROR_NO_DEVICE;
        t.transferred = done > 0 ? static_cast<std::size_t>(done) : 0;
        return t;
    }

    libusb_device_handle* m_handle;
    bool m_claimed = false;
    bool m_detached = false;
};

int LIBUSB_CALL hotplugCallback(libusb_context*, libusb_device* device, libusb_hotplug_event event,
                                void* user) {
    libusb_device_descriptor desc{};
    if (libusb_get_device_descriptor(device, &desc) == 0) {
        // user is the address of LibusbBackend::m_handler passed at registration.
        const auto* handler = static_cast<const UsbHotplugHandler*>(user);
        (*handler)(event == LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED, UsbDeviceId{desc.idVendor, desc.idProduct});
    }
    return 0;  // stay registered
}

}  // namespace

bool HasChipDataPipe(const libusb_config_descriptor& config) {
    // Only the first alternate setting of interface 0 is examined.
    if (config.bNumInterfaces < 1 || config.interface == nullptr || config.interface[0].num_altsetting < 1) {
        return false;
    }
    const libusb_interface_descriptor& alt = config.interface[0].altsetting[0];
    bool out = false;
    bool in = false;
    for (int i = 0; i < alt.bNumEndpoints; ++i) {
        out = out || isBulk(alt.endpoint[i], kEndpointOut);
        in = in || isBulk(alt.endpoint[i], kEndpointIn);
    }
    return out && in;
}

std::string UsbLocation(int bus, std::span<const std::uint8_t> ports) {
    // Zero-padded numbers so that text order is numeric order.
    auto padded = [](int v) {
        std::string s = std::to_string(v);
        // Example: bus 1 with ports {2, 3} gives "001-002.003". Numbers with three or more digits
        // are left as they are.
        return s.size() < 3 ? std::string(3 - s.size(), '0') + s : s;
    };
    std::string location = padded(bus);
    for (std::size_t i = 0; i < ports.size(); ++i) {
        location += (i == 0 ? "-" : ".") + padded(ports[i]);
    }
    return location;
}

LibusbBackend::LibusbBackend() {
    if (libusb_init(&m_context) != 0) {
        m_context = nullptr;
    }
}

LibusbBackend::~LibusbBackend() {
    deregisterHotplug();
    if (m_context != nullptr) {
        libusb_exit(m_context);
    }
}

std::vector<UsbCandidate> LibusbBackend::listCandidates() {
    std::vector<UsbCandidate> candidates;
    if (m_context == nullptr) {
        return candidates;
    }
    libusb_device** list = nullptr;
    const ssize_t count = libusb_get_device_list(m_context, &list);
    for (ssize_t i = 0; i < count; ++i) {
        libusb_device* device = list[i];
        libusb_device_descriptor desc{};
        // Devices whose descriptor cannot be read, and hubs, never become candidates.
        if (libusb_get_device_descriptor(device, &desc) != 0 || desc.bDeviceClass == LIBUSB_CLASS_HUB) {
            continue;
        }
        libusb_config_descriptor* config = nullptr;
        // The active configuration is tried first, then configuration 0; a device with neither is
        // skipped.
        if (libusb_get_active_config_descriptor(device, &config) != 0 &&
            libusb_get_config_descriptor(device, 0, &config) != 0) {
            continue;
        }
        const bool chip = HasChipDataPipe(*config);
        libusb_free_config_descriptor(config);
        if (!chip) {
            continue;
        }
        std::uint8_t ports[8] = {};
        // A negative depth (an error) is clamped to 0, leaving a location made of the bus number
        // alone.
        const int depth = libusb_get_port_numbers(device, ports, sizeof ports);
        UsbCandidate c;
        c.location =
            UsbLocation(libusb_get_bus_number(device),
                        std::span<const std::uint8_t>(ports, static_cast<std::size_t>(std::max(depth, 0))));
        c.id = UsbDeviceId{desc.idVendor, desc.idProduct};
        // The extra reference keeps the device alive after libusb_free_device_list below drops the
        // list's references. The deleter releases it when the last copy of the candidate goes.
        c.handle = std::shared_ptr<void>(
            libusb_ref_device(device), [](void* d) { libusb_unref_device(static_cast<libusb_device*>(d)); });
        candidates.push_back(std::move(c));
    }
    // A negative count means no list was allocated, so there is nothing to free.
    if (count >= 0) {
        libusb_free_device_list(list, 1);
    }
    // Sorting by the padded location gives the same order on every call, whatever order libusb
    // enumerates in.
    std::sort(candidates.begin(), candidates.end(),
              [](const UsbCandidate& a, const UsbCandidate& b) { return a.location < b.location; });
    return candidates;
}

std::unique_ptr<IUsbDevice> LibusbBackend::open(const UsbCandidate& candidate) {
    if (m_context == nullptr || !candidate.handle) {
        return nullptr;
    }
    libusb_device_handle* handle = nullptr;
    if (libusb_open(static_cast<libusb_device*>(candidate.handle.get()), &handle) != 0) {
        return nullptr;
    }
    return std::make_unique<LibusbDevice>(handle);
}

bool LibusbBackend::hasHotplug() const {
    return m_context != nullptr && libusb_has_capability(LIBUSB_CAP_HAS_HOTPLUG) != 0;
}

bool LibusbBackend::registerHotplug(UsbHotplugHandler handler) {
    std::lock_guard lock(m_mutex);
    // A second registration keeps the first handler and reports true; without a context it reports
    // false.
    if (m_context == nullptr || m_registered) {
        return m_registered;
    }
    // The handler is stored in the member before registering, because libusb keeps only its
    // address.
    m_handler = std::move(handler);
    libusb_hotplug_callback_handle handle = 0;
    const int rc = libusb_hotplug_register_callback(
        m_context, LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED | LIBUSB_HOTPLUG_EVENT_DEVICE_LEFT,
        LIBUSB_HOTPLUG_NO_FLAGS, LIBUSB_HOTPLUG_MATCH_ANY, LIBUSB_HOTPLUG_MATCH_ANY, LIBUSB_HOTPLUG_MATCH_ANY,
        hotplugCallback, &m_handler, &handle);
    m_registered = rc == LIBUSB_SUCCESS;
    m_callbackHandle = handle;
    return m_registered;
}

void LibusbBackend::deregisterHotplug() {
    std::lock_guard lock(m_mutex);
    // With nothing registered this only clears the flag. The destructor calls it before
    // libusb_exit.
    if (m_registered && m_context != nullptr) {
        libusb_hotplug_deregister_callback(m_context, m_callbackHandle);
    }
    m_registered = false;
}

void LibusbBackend::handleEvents(Millis timeout) {
    if (m_context == nullptr) {
        return;
    }
    timeval tv{};
    tv.tv_sec = static_cast<time_t>(timeout.count() / 1000);
    tv.tv_usec = static_cast<suseconds_t>((timeout.count() % 1000) * 1000);
    // Blocks up to the time-out, or until interruptEvents, and runs any due callbacks, hotplug
    // ones included, on this thread.
    libusb_handle_events_timeout_completed(m_context, &tv, nullptr);
}

void LibusbBackend::interruptEvents() {
    if (m_context != nullptr) {
        libusb_interrupt_event_handler(m_context);
    }
}

}  // namespace vantorel
