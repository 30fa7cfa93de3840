/*
 * Turns an unscrambled record stream into plot elements by driving the state of the HPGL reader.
 * `PackedStreamReader::Run` takes one type byte at a time from a bounds-checked `RecordCursor` and
 * dispatches it in `Record`. Path records update the reader's current point, pen and path. Picture
 * records are unzipped, converted by `ToMonochrome` and appended straight to the plot as image
 * elements. A false from `Record` ends the stream with one parse-error message.
 * `ReadPackedPlotData` resets the reader and binds the plot before the run, and drops an unclosed
 * path after it.
 */
#include <algorithm>
#include <bit>
#include <fstream>
#include <iterator>
#include <limits>
#include <system_error>

#include "plot/hpgl_reader.h"
#include "plot/monochrome.h"
#include "plot/packed_plot.h"
#include "plot/zip_member.h"
#include "util/string_table.h"
#include "util/user_prompt.h"

namespace vantorel {
namespace {

constexpr int kMsgFileOpenFailed = 4090;
constexpr std::string_view kParseError = "加密文件解析错误！";

// A cursor over the record stream that never reads past its end.
class RecordCursor {
public:
    explicit RecordCursor(std::string_view data) : m_data(data) {}

    bool atEnd() const { return m_pos >= m_data.size(); }
    size_t remaining() const { return m_data.size() - m_pos; }

    bool Byte(uint8_t& v) {
        if (remaining() < 1) {
            return false;
        }
        v = static_cast<uint8_t>(m_data[m_pos++]);
        return true;
    }
    // Reads big-endian: bytes 00 00 01 2C read as 300, and FF FF FF FF read as -1 through the
    // unsigned-to-signed conversion.
    bool Int(int32_t& v) {
        if (remaining() < 4) {
            return false;
        }
        uint32_t u = 0;
        for (int i = 0; i < 4; ++i) {
            u = (u << 8) | static_cast<uint8_t>(m_data[m_pos++]);
        }
        v = static_cast<int32_t>(u);
        return true;
    }
    // Uses the same byte order as `Int`; the eight bytes are reinterpreted as an IEEE double, not
    // converted.
    bool Real(double& v) {
        if (remaining() < 8) {
            return false;
        }
        uint64_t u = 0;
        for (int i = 0; i < 8; ++i) {
            u = (u << 8) | static_cast<uint8_t>(m_data[m_pos++]);
        }
        v = std::bit_cast<double>(u);
        return true;
    }
    bool Point(CPoint& p) { return Int(p.x) && Int(p.y); }
    // Yields a view into the stream, not a copy, so it is valid only while the data given to the
    // cursor lives.
    bool Bytes(size_t n, std::string_view& out) {
        if (remaining() < n) {
            return false;
        }
        out = m_data.substr(m_pos, n);
        m_pos += n;
        return true;
    }

private:
    std::string_view m_data;
    size_t m_pos = 0;
};

// `a` is widened to 64 bits before the sum, so the addition cannot overflow; for example,
// 2147483000 + 1000 gives 2147483647.
int32_t ClampedSum(int32_t a, int64_t b) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(a + b, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// Any interface language other than Chinese gets the English text.
std::string DamagedPictureText() {
    return InterfaceLanguage() == Language::Chinese
               ? "加密文件中的图片已损坏，已跳过。"
               : "A picture in the packed plot file is damaged and was skipped.";
}

class PackedStreamReader {
public:
    PackedStreamReader(CImportHPGL& reader, std::string_view records, IUserPrompt& prompt)
        : m_reader(reader), m_in(records), m_prompt(prompt) {}

    PackedReadStatus Run() {
        while (!m_in.atEnd()) {
            uint8_t type = 0;
            // This read cannot fail, because `atEnd` was checked just above.
            m_in.Byte(type);
            if (!Record(type)) {
                m_prompt.MessageText(kParseError);
                return PackedReadStatus::Stopped;
            }
        }
        return PackedReadStatus::Complete;
    }

private:
    // False for an unknown type or a record cut short by the end of the data.
    bool Record(uint8_t type) {
        CImportHPGL& r = m_reader;
        switch (type) {
            case kRecEndPath:
                r.FinishPath();
                return true;
            case kRecDraw:
            case kRecDrawAlt: {
                CPoint p;
                if (!m_in.Point(p)) {
                    return false;
                }
                r.AddVertex(p);
                // The draw point also becomes the current point, so a following label or move is
                // measured from here.
                r.m_ptCur = p;
                return true;
            }
            case kRecMove:
            case kRecMoveAlt: {
                CPoint p;
                if (!m_in.Point(p)) {
                    return false;
                }
                r.FinishPath();
                r.m_ptCur = p;
                r.m_bPenUp = 1;
                return true;
            }
            case kRecPen: {
                uint8_t pen = 0;
                if (!m_in.Byte(pen)) {
                    return false;
                }
                // Closes the open path before taking the new pen number (0–255), so one path never
                // mixes pens.
                r.FinishPath();
                r.m_nPen = pen;
                return true;
            }
            case kRecCharSize: {
                double width = 0;
                double height = 0;
                if (!m_in.Real(width) || !m_in.Real(height)) {
                    return false;
                }
                // Converts centimetres to plot units: 0.5 cm × 10 × 40 = 200 units.
                r.m_dCharWidth = width * 10 * kUnitsPerMM;
                r.m_dCharHeight = height * 10 * kUnitsPerMM;
                return true;
            }
            case kRecLabel: {
                int32_t unused = 0;
                CPoint p;
                // The leading integer is read only to stay in step with the stream, then ignored.
                if (!m_in.Int(unused) || !m_in.Point(p)) {
                    return false;
                }
                r.FinishPath();
                r.m_ptCur = p;
                // The label steps with an empty text: the pen goes to the reference
                // point; the record carries no text to draw.
                r.DrawLabelText({});
                return true;
            }
            case kRecNewPage:
                r.NewPage();
                return true;
            case kRecPicture:
                return Picture();
            case kRecIgnored1:
            case kRecIgnored2:
            case kRecIgnored3:
            case kRecIgnored4:
                return true;
            case kRecIgnoredByte: {
                uint8_t skipped = 0;
                // Consumes the byte after type 230; a stream that ends right after that type is a
                // record cut short.
                return m_in.Byte(skipped);
            }
            default:
                return false;
        }
    }

    // Reads one picture record. Returns false only when the fields are cut short or the archive
    // length is negative or longer than the rest, and that stops the stream. Any later failure
    // (the size checks, the unzip, the conversion) skips the picture with one message per stream
    // and keeps reading.
    bool Picture() {
        PackedPicture pic;
        int32_t color1 = 0;
        int32_t color2 = 0;
        int32_t n = 0;
        for (CPoint& p : pic.corners) {
            if (!m_in.Point(p)) {
                return false;
            }
        }
        if (!m_in.Int(color1) || !m_in.Int(color2) || !m_in.Int(pic.width) || !m_in.Int(pic.height) ||
            !m_in.Int(pic.stride) || !m_in.Int(pic.format) || !m_in.Int(n)) {
            return false;
        }
        std::string_view archive;
        if (n < 0 || !m_in.Bytes(static_cast<size_t>(n), archive)) {
            return false;  // a length the stream does not hold: the records after it are lost
        }
        // Colour words travel as signed integers and are reinterpreted bit for bit.
        pic.color1 = static_cast<uint32_t>(color1);
        pic.color2 = static_cast<uint32_t>(color2);

        PicturePtr picture;
        // Checks sizes before any unzip: positive dimensions and at most 2^30 row bytes, four for
        // each pixel of the largest picture `ToMonochrome` accepts.
        if (pic.width > 0 && pic.height > 0 && pic.stride > 0 &&
            int64_t{pic.stride} * pic.height <= int64_t{kMaxMonochromePixels} * 4) {
            // The member holds the pixel rows; a directory entry claiming far more
            // is not believed (nothing that large is allocated).
            const size_t needed = static_cast<size_t>(int64_t{pic.stride} * pic.height);
            // The limit passed is twice the row bytes plus 64 KiB; for example, stride 100 and
            // height 50 need 5000 bytes and allow 75536.
            const auto pixels =
                UnzipFirstMember(std::span(reinterpret_cast<const uint8_t*>(archive.data()), archive.size()),
                                 nullptr, 2 * needed + 65536);
            if (pixels) {
                picture = ToMonochrome(pic.color1, pic.color2, pic.width, pic.height, pic.stride, pic.format,
                                       *pixels);
            }
        }
        if (!picture) {
            if (!m_bPictureReported) {
                m_prompt.MessageText(DamagedPictureText());
                m_bPictureReported = true;
            }
            return true;  // skip the picture, keep reading
        }

        CImportHPGL& r = m_reader;
        CMNPolyline e;
        e.m_nType = kElementImage;
        PlotImageInfo& img = e.m_Image;
        // The placement is the source rectangle shifted by the scale origin plus page offset in x
        // and by the scale origin in y. Each sum is clamped to the 32-bit range.
        const int64_t dx = int64_t{r.m_ptScaleOrigin.x} + r.m_nPageOffsetX;
        for (size_t i = 0; i < 4; ++i) {
            img.m_pt[i] = pic.corners[i];
            img.m_pt[i + 4] = {ClampedSum(pic.corners[i].x, dx),
                               ClampedSum(pic.corners[i].y, r.m_ptScaleOrigin.y)};
        }
        img.m_crColor1 = pic.color1;
        img.m_crColor2 = pic.color2;
        img.m_nWidth = pic.width;
        img.m_nHeight = pic.height;
        img.m_nStride = pic.stride;
        img.m_nFormat = pic.format;
        img.m_nReserved = n;
        img.m_pPicture = std::move(picture);
        // Without a bound plot the decoded picture is discarded, and the record still counts as
        // read.
        if (r.m_pPlot != nullptr) {
            r.m_pPlot->m_List.push_back(std::move(e));
        }
        return true;
    }

    CImportHPGL& m_reader;
    RecordCursor m_in;
    IUserPrompt& m_prompt;
    // Shared across all pictures of one stream, so a file full of damaged pictures shows the
    // message only once.
    bool m_bPictureReported = false;
};

}  // namespace

PackedReadStatus ReadPackedPlotData(CImportHPGL& reader, std::string_view records, CPlotData& plot,
                                    IUserPrompt& prompt) {
    // Resets so no state of an earlier file carries over, then calls `BeginPlot` with the plot
    // that the records fill.
    reader.ResetReader();
    reader.BeginPlot(plot);
    const PackedReadStatus status = PackedStreamReader(reader, records, prompt).Run();
    // A path still open at the end is not added.
    reader.m_ptPath.clear();
    return status;
}

PackedReadStatus ReadPackedPlot(CImportHPGL& reader, const std::filesystem::path& path, CPlotData& plot,
                                IUserPrompt& prompt) {
    // The reset happens even when the open fails below; on success `ReadPackedPlotData` resets
    // again.
    reader.ResetReader();
    std::error_code ec;
    std::ifstream in;
    // Only regular files are opened; for a folder or a missing path the stream stays closed and
    // 4090 is reported.
    if (std::filesystem::is_regular_file(path, ec)) {
        in.open(path, std::ios::binary);
    }
    if (!in.is_open()) {
        prompt.Message(kMsgFileOpenFailed);
        return PackedReadStatus::OpenFailed;
    }
    // The whole file is read before parsing, so a record cut short shows up as the end of the
    // data.
    const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return ReadPackedPlotData(reader, data, plot, prompt);
}

}  // namespace vantorel
