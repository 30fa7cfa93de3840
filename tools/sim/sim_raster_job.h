#pragma once
// A raster job as the simulated machine prints it: the announced band, each swath
// decoded from the run code and the transfer layout, and the whole print (swaths
// joined along x) as a one-bit PNG.

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "link/frame_decode.h"
#include "link/swath_decode.h"

namespace vantorel {

/// At most this many raster bytes of one job are kept for its picture; later swaths
/// are still taken but left out of the picture (and the record says so).
inline constexpr std::size_t kMaxPrintBytes = std::size_t{256} << 20;

/// The print as a PNG: 1 = ink in black on white, one bit per pixel. Nothing when
/// the raster has no pixels.
std::optional<Bytes> EncodeMonoPng(const RasterRows& raster);

class SimRasterJob {
public:
    SimRasterJob(int number, const RasterHeader& header);

    int number() const { return m_number; }
    const RasterHeader& header() const { return m_header; }

    struct SwathResult {
        SwathDecodeError error = SwathDecodeError::None;
        std::size_t groups = 0;
        bool inPicture = false;
    };
    /// Decodes one coded swath. Every swath counts as taken; only sound ones that fit
    /// the picture's limit are in the picture.
    SwathResult addSwath(ByteView coded);
    std::size_t swathsTaken() const { return m_swaths.size(); }

    /// The whole print so far, swaths joined along x (sound swaths only).
    RasterRows print() const;
    /// The job's record: announcement, swaths, picture size, `outcome`.
    nlohmann::ordered_json summary(std::string_view outcome) const;

    // What the machine saw of the job's free-space questions.
    bool paused = false;         ///< a pause (7) is in force
    bool spaceAsked = false;     ///< a free-space question came since the announcement
    bool startedPaused = false;  ///< the first question was "Buf_Long" without a pause: the square print

private:
    struct SwathInfo {
        std::size_t codedBytes = 0;
        SwathResult result;
    };

    int m_number;
    RasterHeader m_header;
    std::vector<SwathInfo> m_swaths;
    std::vector<RasterRows> m_kept;
    std::size_t m_keptBytes = 0;
};

}  // namespace vantorel
