// Guards UnzipFirstMember: stored and deflated members, and damaged or lying archives refused without
// overreads.
#include "plot/zip_member.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace vantorel {
namespace {

// Bytes vary with the index, so a member returned shortened or out of order fails the comparison,
// and deflate has varied data to compress.
std::vector<uint8_t> Payload(size_t n) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i) {
        v[i] = static_cast<uint8_t>((i * 7) ^ (i >> 5));
    }
    return v;
}

// Builds an archive holding the one member pixels.bin, stored or deflated. A failure is reported
// with its error text and gives an empty vector.
std::vector<uint8_t> Zip(const std::vector<uint8_t>& data, bool deflate) {
    std::string error;
    auto zip = ZipSingleMember(data, "pixels.bin", deflate, &error);
    EXPECT_TRUE(zip) << error;
    return zip.value_or(std::vector<uint8_t>{});
}

// Offset of the first match of the four-byte signature, or v.size() when it is absent.
size_t Find(const std::vector<uint8_t>& v, const char* sig) {
    const auto it = std::search(v.begin(), v.end(), sig, sig + 4);
    return static_cast<size_t>(it - v.begin());
}

// Writes x little-endian, the byte order of ZIP fields.
void Put32(std::vector<uint8_t>& v, size_t at, uint32_t x) {
    for (int i = 0; i < 4; ++i) {
        v[at + i] = static_cast<uint8_t>(x >> (8 * i));
    }
}

struct RoundTripCase {
    const char* name;
    size_t size;
    bool deflate;
};

class ZipRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(ZipRoundTrip, GivesTheMemberBack) {
    const RoundTripCase& c = GetParam();
    const std::vector<uint8_t> data = Payload(c.size);
    const std::vector<uint8_t> zip = Zip(data, c.deflate);
    std::string error;
    const auto member = UnzipFirstMember(zip, &error);
    ASSERT_TRUE(member) << error;
    EXPECT_EQ(*member, data);
}

// By their names, 5000 bytes take several read steps and 2048 deflated bytes exactly one. The
// empty stored member must come back empty, not as a failure.
INSTANTIATE_TEST_SUITE_P(Methods, ZipRoundTrip,
                         ::testing::Values(RoundTripCase{"StoredSeveralReadSteps", 5000, false},
                                           RoundTripCase{"DeflatedSeveralReadSteps", 5000, true},
                                           RoundTripCase{"DeflatedExactlyOneStep", 2048, true},
                                           RoundTripCase{"StoredEmptyMember", 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Two members written by libzip itself: the first one is the answer.
std::vector<uint8_t> TwoMemberZip(const std::vector<uint8_t>& first, const std::vector<uint8_t>& second) {
    zip_error_t err;
    zip_error_init(&err);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &err);
    // Keeps an extra reference to buffer, so it outlives zip_close and the archive bytes can be
    // read back from it.
    zip_source_keep(buffer);
    zip_t* za = zip_open_from_source(buffer, ZIP_TRUNCATE, &err);
    zip_file_add(za, "a", zip_source_buffer(za, first.data(), first.size(), 0), 0);
    zip_file_add(za, "b", zip_source_buffer(za, second.data(), second.size(), 0), 0);
    // Only zip_close writes the finished archive into buffer.
    zip_close(za);
    zip_stat_t st;
    zip_source_stat(buffer, &st);
    std::vector<uint8_t> out(st.size);
    zip_source_open(buffer);
    zip_source_read(buffer, out.data(), st.size);
    zip_source_close(buffer);
    // Drops the reference taken by zip_source_keep.
    zip_source_free(buffer);
    return out;
}

TEST(UnzipFirstMember, TakesTheFirstOfSeveralMembers) {
    const std::vector<uint8_t> first = Payload(300);
    const std::vector<uint8_t> second(1000, 7);
    // Member "a" is added first, so its bytes are the expected answer.
    const auto member = UnzipFirstMember(TwoMemberZip(first, second));
    ASSERT_TRUE(member);
    EXPECT_EQ(*member, first);
}

enum class Damage {
    Empty,
    NotAnArchive,
    CutInHalf,
    CorruptDeflate,
    LyingSize,
    OtherMethod,
    AboveLimit,
    NoMembers
};

struct DamageCase {
    const char* name;
    Damage damage;
};

class DamagedArchive : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedArchive, IsRefusedWithAReason) {
    std::vector<uint8_t> zip = Zip(Payload(4000), true);
    // Size limit passed to UnzipFirstMember; only AboveLimit lowers it.
    size_t limit = kMaxZipMemberSize;
    // The member's central directory record, so each field can be damaged in both places the
    // format stores it.
    const size_t central = Find(zip, "PK\x01\x02");
    ASSERT_LT(central, zip.size());
    switch (GetParam().damage) {
        case Damage::Empty:
            zip.clear();
            break;
        case Damage::NotAnArchive:
            zip.assign(100, 'x');
            break;
        case Damage::CutInHalf:
            zip.resize(zip.size() / 2);
            break;
        case Damage::CorruptDeflate:
            // Bytes 60 to 89 are past the 30-byte local header and the 10-byte name.
            for (size_t i = 60; i < 90; ++i) {
                zip[i] ^= 0x5A;
            }
            break;
        case Damage::LyingSize:
            Put32(zip, central + 24, 0x7FFFFFF0);  // uncompressed size in the directory
            Put32(zip, 22, 0x7FFFFFF0);            // and in the local header
            break;
        case Damage::OtherMethod:
            zip[central + 10] = 12;  // bzip2, in the directory
            zip[8] = 12;             // and in the local header
            break;
        case Damage::AboveLimit:
            // The 4000-byte member is one byte over this limit.
            limit = 3999;
            break;
        case Damage::NoMembers: {
            // Keeps only the end-of-central-directory record and zeroes bytes 4 to 19: disk
            // numbers, both entry counts, directory size and directory offset. The record then
            // describes an empty archive.
            const size_t end = Find(zip, "PK\x05\x06");
            zip.assign(zip.begin() + end, zip.end());
            std::fill(zip.begin() + 4, zip.begin() + 20, 0);
            break;
        }
    }
    std::string error;
    EXPECT_FALSE(UnzipFirstMember(zip, &error, limit));
    // Each refusal must come with a reason.
    EXPECT_FALSE(error.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedArchive,
                         ::testing::Values(DamageCase{"Empty", Damage::Empty},
                                           DamageCase{"NotAnArchive", Damage::NotAnArchive},
                                           DamageCase{"CutInHalf", Damage::CutInHalf},
                                           DamageCase{"CorruptDeflate", Damage::CorruptDeflate},
                                           DamageCase{"LyingUncompressedSize", Damage::LyingSize},
                                           DamageCase{"BzipMethod", Damage::OtherMethod},
                                           DamageCase{"AboveTheLimit", Damage::AboveLimit},
                                           DamageCase{"NoMembers", Damage::NoMembers}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantorel
