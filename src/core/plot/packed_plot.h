#pragma once
// Packed plot files: a fixed header, a body scrambled in 256-byte blocks, and a
// binary record stream (moves, draws, pens, label positions, pages, pictures).

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "plot/plot_data.h"

namespace vantorel {

class CImportHPGL;
class IUserPrompt;

/// The first 21 bytes of every packed file; byte 21 is not examined.
inline constexpr std::string_view kPackedMagic = "fSMornstead plot file";
inline constexpr size_t kPackedHeaderSize = 22;
inline constexpr size_t kPackedBlockSize = 256;
inline constexpr size_t kPackedPayloadSize = 252;
/// The two constants of the block keys: k0 = s0 ^ s254 ^ A, k1 = s1 ^ s255 ^ B.
inline constexpr uint8_t kPackedKeyA = 0xA7;
inline constexpr uint8_t kPackedKeyB = 0x3C;

/// Record types of the unpacked stream. Integers are 32-bit signed and reals IEEE
/// doubles, both most significant byte first; coordinates in plot units.
enum PackedRecord : uint8_t {
    kRecEndPath = 0,
    kRecDraw = 59,  ///< x, y (61 too)
    kRecDrawAlt = 61,
    kRecMove = 94,  ///< x, y (181 too)
    kRecMoveAlt = 181,
    kRecPen = 124,      ///< one byte
    kRecCharSize = 93,  ///< width, height (doubles, centimetres)
    kRecLabel = 77,     ///< unused integer, x, y
    kRecNewPage = 151,  ///< none
    kRecPicture = 154,  ///< see `PackedPicture`
    kRecIgnored1 = 75,  ///< none; also fills the last block
    kRecIgnored2 = 91,
    kRecIgnored3 = 138,
    kRecIgnored4 = 210,
    kRecIgnoredByte = 230,  ///< one byte, ignored
};

/// The fields of a picture record before its archive.
struct PackedPicture {
    std::array<CPoint, 4> corners{};  ///< (left, bottom), (left, top), (right, bottom), (right, top)
    uint32_t color1 = 0;
    uint32_t color2 = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t stride = 0;
    int32_t format = 0;
};

/// At least 22 bytes starting with `kPackedMagic`.
bool IsPackedPlotData(std::string_view data);
/// The same for a file; false when it cannot be read (the HPGL reader then
/// reports that it cannot open it).
bool IsPackedPlotFile(const std::filesystem::path& path);

/// Unscrambles the body after the header into `plain`, 252 bytes per whole block.
/// False when the body ends inside a block (the plain bytes of the whole blocks
/// before it are kept in `plain`) or when `packed` has no header.
bool UnpackPlotData(std::string_view packed, std::string& plain);
/// Unscrambles `packedFile` into `unpackFile` (created or truncated). False when
/// either file cannot be opened (nothing written) or the body ends inside a
/// block (the whole blocks before it are written).
bool UnpackPlotFile(const std::filesystem::path& packedFile, const std::filesystem::path& unpackFile);

/// Header plus scrambled blocks for a record stream. The last block is filled
/// with ignored records (75). The same stream always gives the same bytes.
std::string PackPlotData(std::string_view records);

/// How reading a record stream ended.
enum class PackedReadStatus {
    Complete,    ///< every record read
    Stopped,     ///< an unknown record type or a record cut short; reported, the rest dropped
    OpenFailed,  ///< the file could not be opened; 4090 reported
};

/// Reads an unpacked record stream into `plot` through `reader` (its state is
/// reset first). Paths become elements only when a record 0, 94, 181, 124 or 77
/// closes them; nothing is joined, cleaned or shifted afterwards. An unknown
/// record type or a record cut short by the end of the data reports
/// "加密文件解析错误！" once and stops. A picture whose archive is damaged, or whose
/// pixels do not make a picture, is reported once per stream and skipped.
PackedReadStatus ReadPackedPlotData(CImportHPGL& reader, std::string_view records, CPlotData& plot,
                                    IUserPrompt& prompt);
/// The same for an unpacked file; 4090 "File opening failed!" when it cannot be
/// opened.
PackedReadStatus ReadPackedPlot(CImportHPGL& reader, const std::filesystem::path& path, CPlotData& plot,
                                IUserPrompt& prompt);

/// What the file loader does with a packed file: unscrambles it into
/// `unpackFile` (created or replaced; a body that ends inside a block still
/// leaves the whole blocks) and reads the records. The records are read from
/// the unscrambled bytes in memory, so an unpack file that cannot be written
/// never brings back an older drawing. 4090 when `packedFile` cannot be read.
PackedReadStatus OpenPackedPlot(CImportHPGL& reader, const std::filesystem::path& packedFile,
                                const std::filesystem::path& unpackFile, CPlotData& plot,
                                IUserPrompt& prompt);

/// Builds record streams (the packer and tests).
class PackedRecordWriter {
public:
    void Move(CPoint p);
    void Draw(CPoint p);
    void EndPath();
    void Pen(uint8_t pen);
    void CharSize(double widthCm, double heightCm);
    void LabelPosition(CPoint p);
    void NewPage();
    /// A picture record with its archive bytes as they are.
    void Picture(const PackedPicture& picture, std::span<const uint8_t> archive);
    /// Any single byte (tests of unknown records).
    void Raw(uint8_t byte) { m_data.push_back(static_cast<char>(byte)); }

    /// Every path of `plot` as move, draws and an end, with a pen record where
    /// the pen changes. Circles and arcs are written the same way as polylines
    /// within `kArcTolerance` (`ArcToPolyline`); pictures are not written.
    void Paths(const CPlotData& plot);
    /// One path of at least two points (shorter lists write nothing).
    void Path(int penNo, const PointList& points);

    /// Largest distance of a written circle's chords from the circle, plot units.
    static constexpr double kArcTolerance = 0.5;

    const std::string& data() const { return m_data; }

private:
    void Int(int32_t v);
    void Real(double v);
    void Point(CPoint p);

    std::string m_data;
    int m_nLastPen = -1;
};

}  // namespace vantorel
