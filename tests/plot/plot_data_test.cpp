// Guards the plot model: rectangle union, moves that spare frames and circles, copies.
#include "plot/plot_data.h"

#include <QImage>
#include <gtest/gtest.h>

namespace vantorel {
namespace {

CMNPolyline Path(int pen, PointList pts) {
    CMNPolyline e;
    e.m_nPenNo = pen;
    e.m_ptList = std::move(pts);
    return e;
}

// Builds a circle element with pen 1. The remaining arc fields keep their defaults.
CMNPolyline Circle(CPoint centre, int radius) {
    CMNPolyline e;
    e.m_nType = kElementCircle;
    e.m_nPenNo = 1;
    e.m_Arc.m_ptCenter = centre;
    e.m_Arc.m_nRadius = radius;
    return e;
}

// An empty plot gives an all-zero rectangle, and circles add nothing even when they lie far away.
// Paths extend right and bottom one past the largest point, so 110,220 gives 111,221.
TEST(GetPlotRect, UnitesPathsAndIgnoresCircles) {
    CPlotData plot;
    EXPECT_EQ(GetPlotRect(plot), (CRect{0, 0, 0, 0}));
    plot.m_List.push_back(Circle({5000, 5000}, 100));
    EXPECT_EQ(GetPlotRect(plot), (CRect{0, 0, 0, 0}));
    plot.m_List.push_back(Path(1, {{10, 20}, {110, 220}}));
    EXPECT_EQ(GetPlotRect(plot), (CRect{10, 20, 111, 221}));
}

// An image contributes m_pt[5] and m_pt[6] as they stand, without the extra unit that paths get.
TEST(GetPlotRect, ImagesContributeTheirPlacement) {
    CPlotData plot;
    CMNPolyline img;
    img.m_nType = kElementImage;
    img.m_Image.m_pt[5] = {100, 200};
    img.m_Image.m_pt[6] = {300, 400};
    plot.m_List.push_back(img);
    EXPECT_EQ(GetPlotRect(plot), (CRect{100, 200, 300, 400}));
}

// The pen 0 paper frame and the circle centre stay put, while paths of every other pen move by 100
// in x.
TEST(MovePlot, SparesTheFrameAndCircleCentres) {
    CPlotData plot;
    plot.m_List.push_back(MakePaperFrame(10, 10));
    plot.m_List.push_back(Circle({50, 50}, 10));
    plot.m_List.push_back(Path(1, {{0, 0}, {10, 0}}));
    plot.m_List.push_back(Path(5, {{0, 5}, {10, 5}}));
    MovePlot(plot, 100, 0);
    EXPECT_EQ(plot.m_List[0].m_ptList, MakePaperFrame(10, 10).m_ptList);
    EXPECT_EQ(plot.m_List[1].m_Arc.m_ptCenter, (CPoint{50, 50}));
    EXPECT_EQ(plot.m_List[2].m_ptList, (PointList{{100, 0}, {110, 0}}));
    EXPECT_EQ(plot.m_List[3].m_ptList, (PointList{{100, 5}, {110, 5}}));
}

// x moves by 40 so that -40 reaches 0 and 199 becomes 239. y is already non-negative and stays as
// it is.
TEST(ShiftIntoPositive, MovesOnlyAlongTheNegativeAxis) {
    CPlotData plot;
    plot.m_List.push_back(Path(3, {{-40, 10}, {199, 299}}));
    ShiftIntoPositive(plot);
    EXPECT_EQ(plot.m_List[0].m_ptList, (PointList{{0, 10}, {239, 299}}));
}

// 1600 mm by 1000 mm times 40 gives 64000 by 40000, as a closed five-point outline.
TEST(MakePaperFrame, UsesFortyUnitsPerMillimetre) {
    EXPECT_EQ(MakePaperFrame(1600, 1000).m_ptList,
              (PointList{{0, 0}, {64000, 0}, {64000, 40000}, {0, 40000}, {0, 0}}));
    EXPECT_EQ(MakePaperFrame(1600, 1000).m_nPenNo, 0);
}

// Copies share one QImage through the shared pointer. After Reset drops the original's reference,
// only the copy's reference remains.
TEST(CPlotData, CopiesKeepOrderAndShareThePicture) {
    CPlotData plot;
    plot.m_List.push_back(Path(2, {{1, 1}, {2, 2}}));
    {
        CMNPolyline img;
        img.m_nType = kElementImage;
        img.m_Image.m_pPicture = std::make_shared<QImage>(8, 8, QImage::Format_Mono);
        plot.m_List.push_back(img);
    }
    CPlotData copy = plot;
    ASSERT_EQ(copy.m_List.size(), 2u);
    EXPECT_EQ(copy.m_List[0].m_nPenNo, 2);
    EXPECT_EQ(copy.m_List[1].m_Image.m_pPicture.get(), plot.m_List[1].m_Image.m_pPicture.get());
    plot.Reset();
    EXPECT_TRUE(plot.m_List.empty());
    EXPECT_EQ(copy.m_List[1].m_Image.m_pPicture.use_count(), 1);
}

}  // namespace
}  // namespace vantorel
