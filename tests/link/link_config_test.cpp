// Guards the link's own settings in [Link] of the parameter file: the LAN port, the
// maker's USB identity and the silent-machine budget, with their defaults.

#include <gtest/gtest.h>

#include "link/link_config.h"
#include "settings/ini.h"
#include "support/temp_dir.h"

namespace vantorel {
namespace {

using namespace std::chrono_literals;

// One case: name gives the test name, keys go into [Link], and the other fields are the values
// LoadLinkConfig must return.
struct ConfigRow {
    const char* name;
    std::vector<std::pair<std::string, std::string>> keys;
    std::uint16_t port;
    std::optional<UsbDeviceId> maker;
    Millis budget;
};

class LinkSettings : public ::testing::TestWithParam<ConfigRow> {};

// Each key is written through CIni before loading, and the ASSERT stops a case whose file could
// not be written.
TEST_P(LinkSettings, AreReadWithTheirDefaults) {
    test::TempProgramFolder home;
    const auto file = home.path() / "VantorelPara.ini";
    const CIni ini(file);
    for (const auto& [key, value] : GetParam().keys) {
        ASSERT_TRUE(ini.WriteString("Link", key, value));
    }

    const LinkConfig config = LoadLinkConfig(file);

    EXPECT_EQ(config.lanPort, GetParam().port);
    EXPECT_EQ(config.makerUsbId, GetParam().maker);
    EXPECT_EQ(config.silentBudget, GetParam().budget);
}

// A key that is missing or invalid falls back to port 1024 or 60000 ms, or gives no maker id.
// 0x1A86 is read as hex and 21796 as decimal, which equals 0x5524. 5 seconds becomes 5000 ms. A
// port of 70000 and 0 seconds fall back. 0x10000 does not fit a vendor id, "10 24", "soon" and
// "0x" are rejected, and a maker id needs both of its halves valid.
INSTANTIATE_TEST_SUITE_P(
    Keys, LinkSettings,
    ::testing::Values(ConfigRow{"NothingSet", {}, 1024, std::nullopt, 60000ms},
                      ConfigRow{"AllSet",
                                {{"LanPort", "5000"},
                                 {"MakerUsbVendorId", "0x1A86"},
                                 {"MakerUsbProductId", "21796"},
                                 {"SilentMachineSeconds", "5"}},
                                5000,
                                UsbDeviceId{0x1A86, 0x5524},
                                5000ms},
                      ConfigRow{"OutOfRange",
                                {{"LanPort", "70000"},
                                 {"SilentMachineSeconds", "0"},
                                 {"MakerUsbVendorId", "0x10000"},
                                 {"MakerUsbProductId", "1"}},
                                1024,
                                std::nullopt,
                                60000ms},
                      ConfigRow{"NotNumbers",
                                {{"LanPort", "10 24"},
                                 {"SilentMachineSeconds", "soon"},
                                 {"MakerUsbVendorId", "0x"},
                                 {"MakerUsbProductId", "0x5524"}},
                                1024,
                                std::nullopt,
                                60000ms},
                      ConfigRow{
                          "OnlyTheVendor", {{"MakerUsbVendorId", "0x1A86"}}, 1024, std::nullopt, 60000ms}),
    [](const auto& info) { return std::string(info.param.name); });

// Without a file only the chip's own identity is accepted.
TEST(LinkSettingsFile, MissingFileGivesTheDefaults) {
    test::TempProgramFolder home;
    const LinkConfig config = LoadLinkConfig(home.path() / "none.ini");
    EXPECT_EQ(config.lanPort, 1024);
    EXPECT_EQ(config.acceptedUsbIds(), std::vector<UsbDeviceId>{kChipDefaultUsbId});
}

// The order counts: the chip default comes first and the maker's identity after it.
TEST(LinkSettingsFile, MakersIdentityIsAcceptedAfterTheChipsDefault) {
    LinkConfig config;
    config.makerUsbId = UsbDeviceId{0x1A86, 0x5524};
    EXPECT_EQ(config.acceptedUsbIds(), (std::vector<UsbDeviceId>{kChipDefaultUsbId, {0x1A86, 0x5524}}));
}

}  // namespace
}  // namespace vantorel
