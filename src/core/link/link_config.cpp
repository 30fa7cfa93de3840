/*
 * Reads the optional [Link] keys of the parameter file into a LinkConfig. Each value is parsed as
 * a decimal, or 0x hexadecimal, whole number and kept only inside its inclusive range; otherwise
 * the default stays.
 */
#include "link/link_config.h"

#include <charconv>
#include <string>
#include <string_view>

#include "settings/ini.h"

namespace vantorel {

namespace {

// A whole number in decimal or, with a leading 0x, hexadecimal; surrounding blanks
// are ignored. Nothing for anything else.
std::optional<long long> parseNumber(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    int base = 10;
    // The prefix counts only when characters follow it, so "0x" alone is read as decimal and
    // rejected. Example: " 0x4348 " trims to "0x4348" and yields 17224.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        base = 16;
    }
    long long value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    // An empty string, a leading plus or trailing text gives nothing. A minus passes here and is
    // left to the range check.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

std::optional<long long> readNumber(const CIni& ini, const char* key, long long lo, long long hi) {
    const auto v = parseNumber(ini.GetString(kLinkSection, key));
    if (!v || *v < lo || *v > hi) {
        return std::nullopt;
    }
    return v;
}

}  // namespace

std::vector<UsbDeviceId> LinkConfig::acceptedUsbIds() const {
    // The chip's identity always comes first; a maker identity equal to it is listed twice.
    std::vector<UsbDeviceId> ids{kChipDefaultUsbId};
    if (makerUsbId) {
        ids.push_back(*makerUsbId);
    }
    return ids;
}

LinkConfig LoadLinkConfig(const std::filesystem::path& paraFile) {
    const CIni ini(paraFile);
    LinkConfig config;
    if (const auto port = readNumber(ini, "LanPort", 1, 65535)) {
        config.lanPort = static_cast<std::uint16_t>(*port);
    }
    const auto vendor = readNumber(ini, "MakerUsbVendorId", 1, 0xFFFF);
    const auto product = readNumber(ini, "MakerUsbProductId", 1, 0xFFFF);
    // The maker identity needs both keys; one key alone is ignored.
    if (vendor && product) {
        config.makerUsbId =
            UsbDeviceId{static_cast<std::uint16_t>(*vendor), static_cast<std::uint16_t>(*product)};
    }
    if (const auto seconds = readNumber(ini, "SilentMachineSeconds", 1, 86400)) {
        // Example: 60 becomes 60000 ms, and the upper bound 86400 gives 86,400,000.
        config.silentBudget = Millis{*seconds * 1000};
    }
    return config;
}

}  // namespace vantorel
