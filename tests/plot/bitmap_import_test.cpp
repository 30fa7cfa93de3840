// Guards the bitmap import: one image element over the paper, and unreadable files without a crash.
#include "plot/bitmap_import.h"

#include <gtest/gtest.h>
#include <QBuffer>
#include <QImage>

#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace vantorel {
namespace {

// Encodes the image as BMP in memory; the EXPECT_TRUE makes a failed encode visible rather than
// yielding an empty file.
std::string BmpBytes(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, "BMP"));
    return bytes.toStdString();
}

// A byte view over the string's data, valid only while that string lives; the test parameter
// outlives each call here.
std::span<const uint8_t> Span(const std::string& s) {
    return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

// A 3:1 picture on 1600 × 1000 paper still fills the paper: the corners go to 64000 × 40000, which
// is 40 units per paper unit on both axes.
TEST(ImportBitmap, PlacesThePictureOverThePaperWhateverItsProportions) {
    QImage picture(30, 10, QImage::Format_RGB888);
    picture.fill(Qt::black);
    test::TempDir dir;
    const auto file = dir.WriteFile("piece.bmp", BmpBytes(picture));

    CPlotData plot;
    // Holding an element already makes the import's append visible: the picture must land at index
    // 1.
    plot.m_List.push_back(CMNPolyline{});  // the import appends
    ASSERT_TRUE(ImportBitmap(file, plot, 1600, 1000));
    ASSERT_EQ(plot.m_List.size(), 2u);
    const CMNPolyline& e = plot.m_List[1];
    EXPECT_EQ(e.m_nType, kElementImage);
    EXPECT_EQ(e.m_nPenNo, 0);
    // Order: top left, bottom left, top right, bottom right. Both the first and the second group
    // of four corners get the same values.
    const std::array<CPoint, 4> corners{CPoint{0, 40000}, CPoint{0, 0}, CPoint{64000, 40000},
                                        CPoint{64000, 0}};
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(e.m_Image.m_pt[k], corners[k]) << k;
        EXPECT_EQ(e.m_Image.m_pt[k + 4], corners[k]) << k + 4;
    }
    EXPECT_EQ(e.m_Image.m_crColor1, 0u);
    EXPECT_EQ(e.m_Image.m_crColor2, 0x00FFFFFFu);
    EXPECT_EQ(e.m_Image.m_nWidth, 30);
    EXPECT_EQ(e.m_Image.m_nHeight, 10);
    // 30 pixels × 3 bytes is 90, rounded up to a multiple of 4 gives 92.
    EXPECT_EQ(e.m_Image.m_nStride, 92) << "24-bit rows of 30 pixels padded to 32 bits";
    EXPECT_EQ(e.m_Image.m_nFormat, kFormatOneBitIndexed);
    ASSERT_TRUE(e.m_Image.m_pPicture);
    EXPECT_EQ(e.m_Image.m_pPicture->size(), QSize(30, 10));
    EXPECT_EQ(GetPlotRect(plot), (CRect{0, 0, 64000, 40000}));
}

struct BadBitmapCase {
    std::string name;
    std::string bytes;
};

void PrintTo(const BadBitmapCase& c, std::ostream* os) {
    *os << c.name;
}

class UnreadableBitmapTest : public testing::TestWithParam<BadBitmapCase> {};

// Each bad input returns false yet still appends one image element, with no size and no picture.
TEST_P(UnreadableBitmapTest, LeavesAnImageOfSizeZero) {
    CPlotData plot;
    EXPECT_FALSE(ImportBitmapBytes(Span(GetParam().bytes), plot, 100, 50));
    ASSERT_EQ(plot.m_List.size(), 1u);
    const CMNPolyline& e = plot.m_List[0];
    EXPECT_EQ(e.m_nType, kElementImage);
    EXPECT_EQ(e.m_Image.m_nWidth, 0);
    EXPECT_EQ(e.m_Image.m_nHeight, 0);
    EXPECT_FALSE(e.m_Image.m_pPicture);
    // 100 × 50 at 40 units each gives 4000 × 2000.
    EXPECT_EQ(e.m_Image.placementRect(), (CRect{0, 0, 4000, 2000})) << "still placed over the paper";
}

// Forty bytes cut the file inside its headers, before any pixel data.
std::string Truncated() {
    QImage picture(64, 64, QImage::Format_RGB888);
    picture.fill(Qt::white);
    return BmpBytes(picture).substr(0, 40);
}

// The BMP info header holds width at byte 18 and height at byte 22 as little-endian 32-bit values;
// 60 EA 00 00 reads as 0xEA60 = 60000.
std::string HugeHeader() {
    QImage picture(2, 2, QImage::Format_RGB888);
    std::string b = BmpBytes(picture);
    // Width and height of 60000 pixels each: 3.6 gigapixels, far beyond the limit.
    for (std::size_t at : {std::size_t{18}, std::size_t{22}}) {
        b[at] = static_cast<char>(0x60);
        b[at + 1] = static_cast<char>(0xEA);
        b[at + 2] = 0;
        b[at + 3] = 0;
    }
    return b;
}

INSTANTIATE_TEST_SUITE_P(Files, UnreadableBitmapTest,
                         testing::Values(BadBitmapCase{"Empty", ""}, BadBitmapCase{"Text", "PU0,0;PD40,0;"},
                                         BadBitmapCase{"TruncatedHeader", Truncated()},
                                         BadBitmapCase{"HugeSize", HugeHeader()}),
                         [](const testing::TestParamInfo<BadBitmapCase>& info) { return info.param.name; });

// A missing file fails the same way, appending an image of size zero.
TEST(ImportBitmap, MissingFileLeavesAnImageOfSizeZero) {
    test::TempDir dir;
    CPlotData plot;
    EXPECT_FALSE(ImportBitmap(dir.path() / "missing.bmp", plot, 100, 50));
    ASSERT_EQ(plot.m_List.size(), 1u);
    EXPECT_EQ(plot.m_List[0].m_Image.m_nWidth, 0);
}

}  // namespace
}  // namespace vantorel
