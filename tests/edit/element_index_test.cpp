// Guards the element index: a query returns exactly the elements whose extent meets the region, in list
// order.
#include "edit/element_index.h"

#include <gtest/gtest.h>

#include <random>

#include "edit_test_support.h"

namespace vantorel {
namespace {

using test::PathOf;

// Rectangles are treated as half-open: strict comparisons mean two rectangles that only share an
// edge do not meet. This matches how ElementExtent reports right and bottom one past the largest
// coordinate.
bool Meets(const CRect& a, const CRect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Reference answer that tests the extent of each element in list order. The index must return the
// same indices in the same order, not only the same set.
std::vector<int> BruteForce(const CPlotData& plot, const CRect& region, int64_t radius) {
    std::vector<int> out;
    for (std::size_t i = 0; i < plot.m_List.size(); ++i) {
        if (Meets(ElementExtent(plot.m_List[i], radius), region)) {
            out.push_back(static_cast<int>(i));
        }
    }
    return out;
}

TEST(ElementExtent, CoversPointsPicturesCirclesAndTheOffset) {
    // The right and bottom are one past the largest point, so the points up to 110 and 220 give
    // 111 and 221. A circle's extent comes from its centre and radius: 1000 ± 50 gives 950 to
    // 1051.
    EXPECT_EQ(ElementExtent(PathOf(3, {{10, 20}, {110, 220}}), 0), (CRect{10, 20, 111, 221}));
    CMNPolyline circle;
    circle.m_nType = kElementCircle;
    circle.m_Arc.m_ptCenter = {1000, 1000};
    circle.m_Arc.m_nRadius = 50;
    EXPECT_EQ(ElementExtent(circle, 0), (CRect{950, 950, 1051, 1051}));
    CMNPolyline image;
    // An image's extent is taken from its corner points m_pt[4] to m_pt[7]. The corners need not
    // be given in sorted order.
    image.m_nType = kElementImage;
    image.m_Image.m_pt[4] = {0, 500};
    image.m_Image.m_pt[5] = {0, 100};
    image.m_Image.m_pt[6] = {300, 500};
    image.m_Image.m_pt[7] = {300, 100};
    EXPECT_EQ(ElementExtent(image, 0), (CRect{0, 100, 301, 501}));
    CMNPolyline offset = PathOf(2, {{1000, 1000}, {2000, 1000}});
    offset.m_nCompSide = 1;
    // With a compensation side set, the extent grows by twice the radius on every side. With
    // radius 40, that is 80: 1000 − 80 = 920 and 2000 + 80 + 1 = 2081.
    EXPECT_EQ(ElementExtent(offset, 40), (CRect{920, 920, 2081, 1081}));
    // An element with no points has an empty extent.
    EXPECT_EQ(ElementExtent(CMNPolyline{}, 0), (CRect{}));
}

TEST(ElementIndex, QueriesAgreeWithCheckingEveryElement) {
    // A fixed seed gives the same 3000 random segments on every run, so a failing region can be
    // reproduced.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> x(0, 800000);
    std::uniform_int_distribution<int> y(0, 72000);
    std::uniform_int_distribution<int> size(1, 3000);
    CPlotData plot;
    plot.m_List.push_back(
        PathOf(0, {{0, 0}, {800000, 0}, {800000, 72000}, {0, 72000}, {0, 0}}));  // the paper frame
    for (int i = 0; i < 3000; ++i) {
        const int px = x(random);
        const int py = y(random);
        plot.m_List.push_back(PathOf(3, {{px, py}, {px + size(random), py + size(random)}}));
    }
    plot.m_List.push_back(PathOf(1, {{-5000, -5000}, {-4000, -4000}}));  // outside everything else
    ElementIndex index;
    index.build(plot, 0);
    ASSERT_EQ(index.elementCount(), plot.m_List.size());
    // The regions are a small interior window, the whole sheet, a window meeting only the
    // off-sheet element, one running past the far corner, a one-unit cell and a tiny window that
    // meets only the frame.
    const CRect regions[] = {{100000, 10000, 105000, 14000}, {0, 0, 800001, 72001},
                             {-6000, -6000, -4500, -4500},   {799000, 71000, 900000, 90000},
                             {400000, 36000, 400001, 36001}, {5, 5, 6, 6}};
    for (const CRect& region : regions) {
        EXPECT_EQ(index.query(region), BruteForce(plot, region, 0))
            << region.left << "," << region.top << "," << region.right << "," << region.bottom;
    }
}

TEST(ElementIndex, AnEmptyPlotOrAPlotOfNothingVisibleFindsNothing) {
    ElementIndex index;
    index.build(CPlotData{}, 0);
    EXPECT_TRUE(index.query({0, 0, 100, 100}).empty());
    CPlotData plot;
    // An element without points has an empty extent, so even a region around the origin finds
    // nothing.
    plot.m_List.push_back(CMNPolyline{});  // no points
    index.build(plot, 0);
    EXPECT_TRUE(index.query({-100, -100, 100, 100}).empty());
}

}  // namespace
}  // namespace vantorel
