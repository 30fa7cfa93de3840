// Guards how the libusb backend recognises the interface chip's data pipe and
// orders the attached devices.

#include <gtest/gtest.h>
#include <libusb.h>

#include <vector>

#include "link/libusb_backend.h"

namespace vantorel {
namespace {

// Only the address and the attribute (transfer type) are set; the other descriptor fields stay
// zero.
libusb_endpoint_descriptor Endpoint(std::uint8_t address, std::uint8_t type) {
    libusb_endpoint_descriptor e{};
    e.bEndpointAddress = address;
    e.bmAttributes = type;
    return e;
}

// One configuration whose interfaces each have one alternate setting.
struct Config {
    // The pointers go into the member vectors. The first loop fills every alternate setting before
    // the second takes their addresses, so a push_back can no longer move them. A Config must not
    // be copied; the tests read .config from a temporary that lives until the end of the call.
    explicit Config(std::vector<std::vector<libusb_endpoint_descriptor>> perInterface)
        : endpoints(std::move(perInterface)) {
        for (auto& e : endpoints) {
            libusb_interface_descriptor alt{};
            alt.bNumEndpoints = static_cast<std::uint8_t>(e.size());
            alt.endpoint = e.data();
            alts.push_back(alt);
        }
        for (auto& alt : alts) {
            libusb_interface i{};
            i.altsetting = &alt;
            i.num_altsetting = 1;
            interfaces.push_back(i);
        }
        config.bNumInterfaces = static_cast<std::uint8_t>(interfaces.size());
        config.interface = interfaces.data();
    }
    std::vector<std::vector<libusb_endpoint_descriptor>> endpoints;
    std::vector<libusb_interface_descriptor> alts;
    std::vector<libusb_interface> interfaces;
    libusb_config_descriptor config{};
};

constexpr std::uint8_t kBulk = LIBUSB_ENDPOINT_TRANSFER_TYPE_BULK;
constexpr std::uint8_t kInterrupt = LIBUSB_ENDPOINT_TRANSFER_TYPE_INTERRUPT;

// Accepted: bulk OUT 0x02 and bulk IN 0x82 on interface 0, with an extra interrupt endpoint
// ignored. Rejected: 0x82 as interrupt, the addresses 0x01/0x81, the pair on interface 1 only, and
// no interfaces at all.
TEST(ChipDataPipe, IsBulkOut02AndBulkIn82OnInterface0) {
    EXPECT_TRUE(HasChipDataPipe(
        Config({{Endpoint(0x82, kBulk), Endpoint(0x02, kBulk), Endpoint(0x81, kInterrupt)}}).config));
    EXPECT_FALSE(HasChipDataPipe(Config({{Endpoint(0x02, kBulk), Endpoint(0x82, kInterrupt)}}).config));
    EXPECT_FALSE(HasChipDataPipe(Config({{Endpoint(0x01, kBulk), Endpoint(0x81, kBulk)}}).config));
    EXPECT_FALSE(HasChipDataPipe(Config({{}, {Endpoint(0x02, kBulk), Endpoint(0x82, kBulk)}}).config));
    EXPECT_FALSE(HasChipDataPipe(Config({}).config));
}

// The bus and each port are padded to three digits. So comparing the strings sorts by number:
// "001-002" comes before "001-010", and a port path comes before the longer paths that extend it.
TEST(UsbLocationOrder, FollowsBusThenPortNumbers) {
    const std::uint8_t p2[] = {2};
    const std::uint8_t p10[] = {10};
    const std::uint8_t p2_1[] = {2, 1};
    EXPECT_EQ(UsbLocation(1, p2_1), "001-002.001");
    EXPECT_LT(UsbLocation(1, p2), UsbLocation(1, p10));
    EXPECT_LT(UsbLocation(1, p2), UsbLocation(1, p2_1));
    EXPECT_LT(UsbLocation(1, p10), UsbLocation(2, p2));
}

}  // namespace
}  // namespace vantorel
