#pragma once
// The first member of a ZIP archive held in memory (the pictures of packed plot files).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vantorel {

/// Largest member `UnzipFirstMember` inflates unless the caller says otherwise.
inline constexpr size_t kMaxZipMemberSize = size_t{1} << 30;

/// The first member of the archive, uncompressed. It must be stored or deflated;
/// its size comes from the central directory and must not exceed `maxSize`, and
/// the data must inflate to exactly that size with a matching checksum. Empty, with
/// a short English reason in `error` when given, for anything else (no archive,
/// no member, another method, encryption, damaged or lying data).
std::optional<std::vector<uint8_t>> UnzipFirstMember(std::span<const uint8_t> archive,
                                                     std::string* error = nullptr,
                                                     size_t maxSize = kMaxZipMemberSize);

/// Builds an archive of one member named `name`, deflated or stored.
/// Empty, with the reason in `error`, when libzip fails.
std::optional<std::vector<uint8_t>> ZipSingleMember(std::span<const uint8_t> data, std::string_view name,
                                                    bool deflate, std::string* error = nullptr);

}  // namespace vantorel
