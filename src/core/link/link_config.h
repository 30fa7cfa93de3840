#pragma once
// The link's own settings, beside the parameter table in the same file, section
// [Link]: the LAN port, the maker's own USB identity, and how long a silent machine
// may keep a job waiting.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "link/lan_link.h"
#include "link/link_timing.h"
#include "link/usb_backend.h"

namespace vantorel {

inline constexpr const char* kLinkSection = "Link";

/// [Link] of the parameter file. Every key is optional; a missing or unusable value
/// gives the default.
struct LinkConfig {
    /// LanPort: the machine's TCP port (1..65535), default 1024. For tests and the
    /// simulator.
    std::uint16_t lanPort = kMachinePort;
    /// MakerUsbVendorId and MakerUsbProductId (decimal, or hexadecimal with 0x): the
    /// machine maker's own USB identity, accepted beside the chip's 0x4348/0x5537.
    /// Unset unless both keys hold a number in 1..0xFFFF.
    std::optional<UsbDeviceId> makerUsbId;
    /// SilentMachineSeconds: how long a waiting step accepts no reply at all before
    /// it ends the job as ended by the machine (1..86400), default 60.
    Millis silentBudget = kDefaultSilentBudget;

    /// The identities the USB open accepts: the chip's default, then the maker's.
    std::vector<UsbDeviceId> acceptedUsbIds() const;
};

/// Reads [Link] from the parameter file `paraFile` (the defaults when the file or a
/// key is missing). Nothing is written.
LinkConfig LoadLinkConfig(const std::filesystem::path& paraFile);

}  // namespace vantorel
