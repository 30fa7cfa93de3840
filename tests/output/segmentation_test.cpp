// Guards page segmentation: the page count rule, "Cut off" and "Whole" pages, drawing
// lines going with their pieces, cut-from-sample, piece names, and the piece files with
// a page end on all but the last.

#include "output/segmentation.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "output/hpgl_writer.h"
#include "output_test_helpers.h"
#include "support/temp_dir.h"

namespace vantorel {
namespace {

using test::PathOf;
using test::PlotOf;

/// A closed rectangle outline from x to x + width − 1 (so its rectangle is `width` wide).
CMNPolyline Piece(int pen, int32_t x, int32_t width, int32_t y = 0, int32_t height = 1000) {
    // The outline runs from x to x + width − 1 inclusive, so Piece(4, 30000, 30000) covers
    // 30000..59999 and touches the next piece without overlapping it.
    const int32_t r = x + width - 1;
    const int32_t b = y + height - 1;
    return PathOf(pen, {{x, y}, {r, y}, {r, b}, {x, b}, {x, y}});
}

struct PageCountCase {
    const char* name;
    // One past the largest x, as the case names show.
    int64_t right;
    int64_t expected;
};

void PrintTo(const PageCountCase& c, std::ostream* os) {
    *os << c.name;
}

class PageCounts : public ::testing::TestWithParam<PageCountCase> {};

TEST_P(PageCounts, FollowTheBorderRule) {
    // With pages 40000 units long, the cases fit ceil(largest x / 40000): x 40000 stays on page
    // one and 80001 needs a third page.
    EXPECT_EQ(PageCount(GetParam().right, 40000), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Rule, PageCounts,
                         ::testing::Values(PageCountCase{"LargestX40000IsOnePage", 40001, 1},
                                           PageCountCase{"LargestX40001IsTwoPages", 40002, 2},
                                           PageCountCase{"LargestX79999IsTwoPages", 80000, 2},
                                           PageCountCase{"LargestX80000IsTwoPages", 80001, 2},
                                           PageCountCase{"LargestX80001IsThreePages", 80002, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

struct NameCase {
    const char* name;
    const char* source;
    int number;
    const char* expected;
};

void PrintTo(const NameCase& c, std::ostream* os) {
    *os << c.name;
}

class PieceNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(PieceNames, AreTitleNumberExtension) {
    EXPECT_EQ(PieceFileName(GetParam().source, GetParam().number), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Names, PieceNames,
    ::testing::Values(NameCase{"WithExtension", "shirt.plt", 1, "shirt_1.plt"},
                      NameCase{"SecondPiece", "shirt.plt", 2, "shirt_2.plt"},
                      NameCase{"WithoutDotTheNameIsTheExtension", "shirt", 1, "shirt_1.shirt"},
                      NameCase{"OnlyTheLastDotCounts", "a.b.hpgl", 3, "a.b_3.hpgl"},
                      NameCase{"FolderIsLeftOut", "/data/markers/coat.plt", 1, "coat_1.plt"},
                      NameCase{"ParentFoldersCannotEscape", "../../x.plt", 1, "x_1.plt"}),
    [](const auto& info) { return std::string(info.param.name); });

class Segmentation : public ::testing::Test {
protected:
    test::TempDir folder;
    // The tests below cut pages at 40000 units and report 30000 units as 750 mm; each test gets
    // its own temporary folder for the piece files.
    SegmentOptions options{1000, folder.path(), 0, false};

    std::string FileOf(const PlotPiece& piece) const {
        return test::ReadFileBytes(folder.path() / piece.fileName);
    }
    std::size_t FileCount() const {
        // Counts every entry in the folder, so a test can check that no stray piece file was
        // written.
        return static_cast<std::size_t>(
            std::distance(std::filesystem::directory_iterator(folder.path()), {}));
    }
};

TEST_F(Segmentation, CutOffSplitsALongLineIntoPagesStartingAtZero) {
    const CPlotData plot = PlotOf({PathOf(4, {{0, 100}, {100000, 100}})});
    const SegmentResult r = SegmentCutOff(plot, "shirt.plt", options);
    ASSERT_TRUE(r.segmented);
    ASSERT_EQ(r.pieces.size(), 3u);
    const PointList expected[] = {
        {{0, 100}, {40000, 100}}, {{0, 100}, {40000, 100}}, {{0, 100}, {20000, 100}}};
    for (int i = 0; i < 3; ++i) {
        const PlotPiece& p = r.pieces[i];
        EXPECT_EQ(p.number, i + 1);
        EXPECT_EQ(p.fileName, "shirt_" + std::to_string(i + 1) + ".plt");
        EXPECT_EQ(p.segmentLengthMM, 0);
        ASSERT_EQ(p.plot.m_List.size(), 1u);
        EXPECT_EQ(p.plot.m_List[0].m_ptList, expected[i]);
        EXPECT_EQ(p.bound, GetPlotRect(p.plot));
        EXPECT_TRUE(p.file);
        // Every piece is written as PlotHpglText of its own plot, with a page end on pieces 1 and
        // 2 only.
        EXPECT_EQ(FileOf(p), PlotHpglText(p.plot, i < 2, 0));  // a page end on all but the last
    }
    EXPECT_EQ(FileCount(), 3u);
}

TEST_F(Segmentation, APlotThatFitsOnOnePageIsNotSegmented) {
    const SegmentResult fits = SegmentCutOff(PlotOf({PathOf(4, {{0, 0}, {39999, 0}})}), "a.plt", options);
    EXPECT_FALSE(fits.segmented);
    EXPECT_TRUE(fits.pieces.empty());
    // A largest x on the border still needs no second page, but it is a piece of its own.
    const SegmentResult border = SegmentCutOff(PlotOf({PathOf(4, {{0, 0}, {40000, 0}})}), "a.plt", options);
    EXPECT_TRUE(border.segmented);
    EXPECT_EQ(border.pieces.size(), 1u);
    // The whole border plot is written as a single piece file, with no page end.
    EXPECT_EQ(FileOf(border.pieces[0]), "IN;DF;SP0;PU0,0;SP4;PU0,0;PD40000,0;SP0;");
}

TEST_F(Segmentation, APageLengthOfZeroOrLessQueuesThePlotWhole) {
    const CPlotData plot = PlotOf({PathOf(4, {{0, 100}, {100000, 100}})});
    for (int length : {0, -5}) {
        // A length of 0 or −5 disables both modes, and no file is written.
        options.pageLengthMM = length;
        EXPECT_FALSE(SegmentCutOff(plot, "a.plt", options).segmented);
        EXPECT_FALSE(SegmentWhole(plot, "a.plt", options).segmented);
    }
    EXPECT_EQ(FileCount(), 0u);
}

TEST_F(Segmentation, PieceFilesCarryTheKnifeRadiusOffset) {
    CMNPolyline line = PathOf(4, {{0, 100}, {50000, 100}});
    line.m_nCompSide = 1;
    options.knifeRadiusMM = 1;
    const SegmentResult r = SegmentCutOff(PlotOf({line}), "a.plt", options);
    ASSERT_EQ(r.pieces.size(), 2u);
    // The second piece's line starts at 0, is 10000 long, and moves from y 100 to y 60, which
    // matches 1 mm at the 40 units per mm of the Whole tests.
    EXPECT_EQ(FileOf(r.pieces[1]), "IN;DF;SP0;PU0,0;SP4;PU0,60;PD10000,60;SP0;");
}

TEST_F(Segmentation, WholeTakesOnePieceAPageWhenThreeStandSideBySide) {
    // No two 30000-wide pieces fit one 40000 page together, so each becomes its own page, shifted
    // to x 0 and reported as 750 mm.
    const CPlotData plot = PlotOf({Piece(4, 0, 30000), Piece(4, 30000, 30000), Piece(4, 60000, 30000)});
    const SegmentResult r = SegmentWhole(plot, "shirt.plt", options);
    ASSERT_TRUE(r.segmented);
    ASSERT_EQ(r.pieces.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(r.pieces[i].number, i + 1);
        EXPECT_EQ(r.pieces[i].segmentLengthMM, 750);
        ASSERT_EQ(r.pieces[i].plot.m_List.size(), 1u);
        EXPECT_EQ(r.pieces[i].plot.m_List[0].m_ptList, Piece(4, 0, 30000).m_ptList);
        EXPECT_EQ(FileOf(r.pieces[i]), PlotHpglText(r.pieces[i].plot, i < 2, 0));
    }
    EXPECT_EQ(plot.m_List.size(), 3u);  // the source plot is left as it was
}

TEST_F(Segmentation, WholeFailsWithoutAnyPieceWhenAnElementIsAPageLong) {
    // The 45000-wide piece cannot fit on any page, so the whole segmentation fails.
    const CPlotData plot = PlotOf({Piece(4, 0, 30000), Piece(4, 30000, 45000)});
    const SegmentResult r = SegmentWhole(plot, "shirt.plt", options);
    EXPECT_FALSE(r.segmented);
    EXPECT_TRUE(r.pieces.empty());
    EXPECT_EQ(FileCount(), 0u);  // no stray piece files either: the plot is queued whole once
}

TEST_F(Segmentation, WholeMovesDrawingLinesWithTheirEnclosingPiece) {
    const CPlotData plot =
        PlotOf({Piece(4, 0, 30000), Piece(1, 100, 1000, 100, 100),
                Piece(1, 45000, 100, 100, 100),                            // inside the second piece
                Piece(4, 30000, 30000), Piece(1, 100, 50000, 5000, 10)});  // inside nothing
    const SegmentResult r = SegmentWhole(plot, "shirt.plt", options);
    ASSERT_EQ(r.pieces.size(), 2u);
    ASSERT_EQ(r.pieces[0].plot.m_List.size(), 2u);
    EXPECT_EQ(r.pieces[0].plot.m_List[0].m_nPenNo, 1);  // drawing lines first
    EXPECT_EQ(r.pieces[0].plot.m_List[1].m_nPenNo, 4);
    ASSERT_EQ(r.pieces[1].plot.m_List.size(), 2u);
    // Shifting the second page by 30000 moves the inner outline from x 45000 to 15000.
    EXPECT_EQ(r.pieces[1].plot.m_List[0].m_ptList, Piece(1, 15000, 100, 100, 100).m_ptList);

    options.cutFromSample = true;  // cutting from a sample takes no drawing lines
    const CPlotData sample = [&] {
        CPlotData p = plot;
        p.m_List[0].m_bSelected = 1;
        return p;
    }();
    const SegmentResult cut = SegmentWhole(sample, "shirt.plt", options);
    ASSERT_EQ(cut.pieces.size(), 2u);
    // Each page keeps only its cut outline.
    EXPECT_EQ(cut.pieces[0].plot.m_List.size(), 1u);
    EXPECT_EQ(cut.pieces[1].plot.m_List.size(), 1u);
}

TEST_F(Segmentation, WholeEndsWhenOnlyUnplacedDrawingLinesAreLeft) {
    // A drawing line that reaches beyond the last piece belongs to no page.
    const CPlotData plot =
        PlotOf({Piece(4, 0, 30000), Piece(4, 30000, 30000), PathOf(1, {{0, 2000}, {100000, 2000}})});
    const SegmentResult r = SegmentWhole(plot, "shirt.plt", options);
    ASSERT_TRUE(r.segmented);
    // The pen 1 line never fits a page, so segmentation stops after the two pieces instead of
    // failing, and the last piece gets no page end.
    ASSERT_EQ(r.pieces.size(), 2u);
    EXPECT_EQ(FileOf(r.pieces[1]), PlotHpglText(r.pieces[1].plot, false, 0));
}

TEST_F(Segmentation, CutFromSampleStartsAtThePageOfTheSelectedElement) {
    CPlotData plot =
        PlotOf({Piece(4, 0, 30000), Piece(4, 30000, 15000), Piece(4, 45000, 15000), Piece(4, 60000, 30000)});
    plot.m_List[2].m_bSelected = 1;
    options.cutFromSample = true;
    const SegmentResult r = SegmentWhole(plot, "shirt.plt", options);
    ASSERT_TRUE(r.segmented);
    // Page 1 comes before the sample and is dropped without a file, page 2 loses element 1 ahead
    // of the sample, and the numbers and names keep their page numbers 2 and 3.
    ASSERT_EQ(r.pieces.size(), 2u);
    EXPECT_EQ(r.pieces[0].number, 2);
    EXPECT_EQ(r.pieces[0].fileName, "shirt_2.plt");
    ASSERT_EQ(r.pieces[0].plot.m_List.size(), 1u);
    EXPECT_EQ(r.pieces[0].plot.m_List[0].m_bSelected, 1);  // the page begins with the sample
    EXPECT_EQ(r.pieces[1].number, 3);
    EXPECT_EQ(FileOf(r.pieces[0]), PlotHpglText(r.pieces[0].plot, true, 0));
    EXPECT_EQ(FileOf(r.pieces[1]), PlotHpglText(r.pieces[1].plot, false, 0));
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "shirt_1.plt"));
}

TEST(TakeWholePage, TakesWhatFitsAndMeasuresUpToTheFirstStraddler) {
    CPlotData plot = PlotOf({Piece(4, 0, 10000), Piece(4, 35000, 10000), Piece(4, 50000, 10000)});
    CPlotData piece;
    int32_t taken = 0;
    // The first piece fits, the second straddles 40000 and the third lies beyond, so only the
    // first is taken; taken stops at 35000, the left edge of the straddler.
    ASSERT_TRUE(TakeWholePage(plot, 0, 40000, 40000, true, taken, piece));
    EXPECT_EQ(taken, 35000);
    EXPECT_EQ(piece.m_List.size(), 1u);
    EXPECT_EQ(plot.m_List.size(), 2u);

    CPlotData next;
    // Both remaining pieces fit; taken is 60000 − 35000, and the first one is shifted to start at
    // x 0.
    ASSERT_TRUE(TakeWholePage(plot, 35000, 75000, 40000, true, taken, next));
    EXPECT_EQ(taken, 25000);  // nothing straddles: the right edge of what was taken
    EXPECT_EQ(next.m_List[0].m_ptList.front(), (CPoint{0, 0}));
    EXPECT_TRUE(plot.m_List.empty());
}

TEST(TakeWholePage, FailsLeavingThePlotWhenNothingFits) {
    CPlotData plot = PlotOf({Piece(4, 50000, 10000)});
    CPlotData piece;
    int32_t taken = -1;
    // The plot and the output piece are left unchanged.
    EXPECT_FALSE(TakeWholePage(plot, 0, 40000, 40000, true, taken, piece));
    EXPECT_EQ(plot.m_List.size(), 1u);
    EXPECT_TRUE(piece.m_List.empty());
}

TEST(KeepFromSelected, DropsPagesBeforeTheSampleAndCutsItsPage) {
    bool found = false;
    CPlotData before = PlotOf({Piece(4, 0, 10)});
    // Before the sample is found, a page without it is dropped (false) and found stays unset.
    EXPECT_FALSE(KeepFromSelected(before, found, true));
    CPlotData withSample = PlotOf({Piece(4, 0, 10), Piece(4, 20, 10), Piece(4, 40, 10)});
    withSample.m_List[1].m_bSelected = 1;
    EXPECT_TRUE(KeepFromSelected(withSample, found, true));
    EXPECT_TRUE(found);
    // The sample's page keeps the sample and what follows it, so two of its three elements remain.
    EXPECT_EQ(withSample.m_List.size(), 2u);
    CPlotData after = PlotOf({Piece(4, 0, 10)});
    // Once found is set, later pages are kept whole.
    EXPECT_TRUE(KeepFromSelected(after, found, true));
    EXPECT_EQ(after.m_List.size(), 1u);
    bool notSearched = false;
    // With the last argument false, no search is made and the page is kept.
    EXPECT_TRUE(KeepFromSelected(before, notSearched, false));
}

}  // namespace
}  // namespace vantorel
