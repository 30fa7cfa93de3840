/*
 * Decodes the swaths of one raster job and turns a joined print into a one-bit PNG. addSwath
 * decodes each coded swath with the job's announced bytes per column and keeps the sound results
 * until kMaxPrintBytes is spent, while logging every swath it is given. print joins the kept
 * swaths, and summary reports every logged swath with the job's outcome.
 */
#include "sim_raster_job.h"

#include <QBuffer>
#include <QImage>

#include <cstring>

namespace vantorel {

namespace {

// Null for None, so summary adds an "error" key only to swaths that failed.
const char* errorText(SwathDecodeError error) {
    switch (error) {
        case SwathDecodeError::None:
            return nullptr;
        case SwathDecodeError::BadRunCode:
            return "not a run code (odd length or a count of 0)";
        case SwathDecodeError::PartialColumnGroup:
            return "not whole column groups of the announced band";
        case SwathDecodeError::TooLarge:
            return "left out: the print is too large to keep";
    }
    return nullptr;
}

}  // namespace

std::optional<Bytes> EncodeMonoPng(const RasterRows& raster) {
    // An empty job's print has rows but no row bytes, so it yields no PNG.
    if (raster.rowBytes == 0 || raster.rows == 0) {
        return std::nullopt;
    }
    QImage image(static_cast<int>(raster.columns()), static_cast<int>(raster.rows), QImage::Format_Mono);
    if (image.isNull()) {
        return std::nullopt;
    }
    // Colour index 0 is white and 1 is black, so set bits show as ink; Format_Mono takes the most
    // significant bit of each byte as the leftmost pixel.
    image.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    for (std::size_t r = 0; r < raster.rows; ++r) {
        std::memcpy(image.scanLine(static_cast<int>(r)), raster.bits.data() + r * raster.rowBytes,
                    raster.rowBytes);
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) {
        return std::nullopt;
    }
    return Bytes(png.begin(), png.end());
}

SimRasterJob::SimRasterJob(int number, const RasterHeader& header) : m_number(number), m_header(header) {}

SimRasterJob::SwathResult SimRasterJob::addSwath(ByteView coded) {
    SwathInfo info;
    info.codedBytes = coded.size();
    // The limit passed is what remains of kMaxPrintBytes, so a swath that would go past it comes
    // back as an error and stays out of the picture.
    DecodedSwath decoded = DecodeSwath(coded, m_header.bytesPerColumn, kMaxPrintBytes - m_keptBytes);
    info.result.error = decoded.error;
    info.result.groups = decoded.groups;
    if (decoded.error == SwathDecodeError::None) {
        m_keptBytes += decoded.raster.bits.size();
        m_kept.push_back(std::move(decoded.raster));
        info.result.inPicture = true;
    }
    m_swaths.push_back(info);
    return info.result;
}

RasterRows SimRasterJob::print() const {
    if (m_kept.empty()) {
        RasterRows empty;
        // With nothing kept, the raster carries only the announced height, 8 rows per byte of
        // column: 2 bytes per column gives 16 rows.
        empty.rows = 8 * std::size_t{m_header.bytesPerColumn};
        return empty;
    }
    // Every kept swath has the announced row count, so the join cannot fail.
    return JoinSwaths(m_kept).value_or(RasterRows{});
}

nlohmann::ordered_json SimRasterJob::summary(std::string_view outcome) const {
    nlohmann::ordered_json j;
    j["job"] = m_number;
    // startedPaused, set from the free-space questions, is what marks the square test print.
    j["kind"] = startedPaused ? "square test print" : "raster";
    j["announced"]["bytesPerColumn"] = m_header.bytesPerColumn;
    j["announced"]["rows"] = 8 * std::uint64_t{m_header.bytesPerColumn};
    if (m_header.lengthMm) {
        j["announced"]["lengthMm"] = *m_header.lengthMm;
    }
    nlohmann::ordered_json swaths = nlohmann::ordered_json::array();
    std::size_t columns = 0;
    for (const SwathInfo& s : m_swaths) {
        nlohmann::ordered_json row{{"codedBytes", s.codedBytes}, {"columnGroups", s.result.groups}};
        if (const char* text = errorText(s.result.error)) {
            row["error"] = text;
        }
        if (s.result.inPicture) {
            // Each column group is 16 columns, counted only for swaths in the picture: 3 groups
            // add 48 columns.
            columns += 16 * s.result.groups;
        }
        swaths.push_back(std::move(row));
    }
    j["swaths"] = std::move(swaths);
    j["picture"]["columns"] = columns;
    j["picture"]["rows"] = 8 * std::uint64_t{m_header.bytesPerColumn};
    j["outcome"] = outcome;
    return j;
}

}  // namespace vantorel
