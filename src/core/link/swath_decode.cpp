#include "link/swath_decode.h"

#include <algorithm>

#include "link/swath_code.h"

namespace vantorel {

std::optional<std::size_t> DecodedRunsSize(ByteView coded) {
    if (coded.size() % 2 != 0) {
        return std::nullopt;
    }
    std::size_t total = 0;
    for (std::size_t i = 0; i < coded.size(); i += 2) {
        if (coded[i] == 0) {
            return std::nullopt;
        }
        total += coded[i];
    }
    return total;
}

std::optional<RasterRows> RasterFromTransferLayout(ByteView transfer, std::size_t rows, std::size_t groups) {
    if (rows != 0 && groups > transfer.size() / (2 * rows)) {
        return std::nullopt;
    }
    if (transfer.size() != 2 * rows * groups) {
        return std::nullopt;
    }
    RasterRows raster;
    raster.rowBytes = 2 * groups;
    raster.rows = rows;
    raster.bits.resize(raster.rowBytes * rows);
    std::size_t in = 0;
    for (std::size_t g = 0; g < groups; ++g) {
        for (std::size_t r = rows; r-- > 0;) {
            const std::size_t out = r * raster.rowBytes + 2 * g;
            raster.bits[out] = BitReverse(transfer[in++]);
            raster.bits[out + 1] = BitReverse(transfer[in++]);
        }
    }
    return raster;
}

DecodedSwath DecodeSwath(ByteView coded, std::uint32_t bandBytes, std::size_t maxExpanded) {
    DecodedSwath result;
    const auto size = DecodedRunsSize(coded);
    if (!size) {
        result.error = SwathDecodeError::BadRunCode;
        return result;
    }
    if (*size > maxExpanded) {
        result.error = SwathDecodeError::TooLarge;
        return result;
    }
    const std::size_t rows = 8 * std::size_t{bandBytes};
    const std::size_t groupBytes = 2 * rows;
    if (*size != 0 && (groupBytes == 0 || *size % groupBytes != 0)) {
        result.error = SwathDecodeError::PartialColumnGroup;
        return result;
    }
    result.groups = *size == 0 ? 0 : *size / groupBytes;
    const auto expanded = DecodeRuns(coded);
    auto raster = RasterFromTransferLayout(*expanded, rows, result.groups);
    result.raster = std::move(*raster);
    return result;
}

std::optional<RasterRows> JoinSwaths(std::span<const RasterRows> swaths) {
    RasterRows print;
    if (swaths.empty()) {
        return print;
    }
    print.rows = swaths.front().rows;
    for (const RasterRows& s : swaths) {
        if (s.rows != print.rows) {
            return std::nullopt;
        }
        print.rowBytes += s.rowBytes;
    }
    print.bits.resize(print.rowBytes * print.rows);
    std::size_t left = 0;
    for (const RasterRows& s : swaths) {
        if (s.rowBytes == 0) {
            continue;  // a swath without columns adds nothing
        }
        for (std::size_t r = 0; r < print.rows; ++r) {
            std::copy_n(s.bits.begin() + static_cast<std::ptrdiff_t>(r * s.rowBytes), s.rowBytes,
                        print.bits.begin() + static_cast<std::ptrdiff_t>(r * print.rowBytes + left));
        }
        left += s.rowBytes;
    }
    return print;
}

}  // namespace vantorel
