// Guards that what the writer exports, the reader reads back as the same paths: the
// plot export for any plot whose paths the reader does not join, and the split job
// form for its drawing and knife lines.

#include <gtest/gtest.h>

#include <random>

#include "output/hpgl_writer.h"
#include "output_test_helpers.h"
#include "plot/hpgl_reader.h"

namespace vantorel {
namespace {

/// A plot of random paths of pens 0..9 with non-negative coordinates (so the reader
/// does not move it), no repeated consecutive points, and no path starting where the
/// one before it ends (which the reader would join).
CPlotData RandomPlot(std::mt19937& rng) {
    std::uniform_int_distribution<int> count(1, 30);
    std::uniform_int_distribution<int> length(2, 40);
    std::uniform_int_distribution<int> pen(0, 9);
    std::uniform_int_distribution<int32_t> coordinate(0, 2000000);
    CPlotData plot;
    const int n = count(rng);
    for (int i = 0; i < n; ++i) {
        CMNPolyline e;
        e.m_nPenNo = pen(rng);
        const int points = length(rng);
        while (static_cast<int>(e.m_ptList.size()) < points) {
            const CPoint p{coordinate(rng), coordinate(rng)};
            const bool repeats = !e.m_ptList.empty() && e.m_ptList.back() == p;
            const bool joins =
                e.m_ptList.empty() && !plot.m_List.empty() && plot.m_List.back().m_ptList.back() == p;
            if (!repeats && !joins) {
                e.m_ptList.push_back(p);
            }
        }
        plot.m_List.push_back(std::move(e));
    }
    return plot;
}

void ExpectSamePaths(const CPlotData& read, const std::vector<const CMNPolyline*>& written,
                     bool comparePens) {
    ASSERT_EQ(read.m_List.size(), written.size());
    for (std::size_t i = 0; i < written.size(); ++i) {
        if (comparePens) {
            EXPECT_EQ(read.m_List[i].m_nPenNo, written[i]->m_nPenNo) << "element " << i;
        }
        EXPECT_EQ(read.m_List[i].m_ptList, written[i]->m_ptList) << "element " << i;
    }
}

TEST(RoundTrip, ExportThenReadGivesTheSamePathsAndPens) {
    std::mt19937 rng(20240611);
    for (int round = 0; round < 200; ++round) {
        const CPlotData plot = RandomPlot(rng);
        CPlotData read;
        CImportHPGL reader;
        reader.ReadHPGLData(PlotHpglText(plot, round % 2 == 0, 0), read);
        std::vector<const CMNPolyline*> written;
        for (const CMNPolyline& e : plot.m_List) {
            written.push_back(&e);
        }
        ExpectSamePaths(read, written, true);
        if (::testing::Test::HasFailure()) {
            FAIL() << "round " << round;
        }
    }
}

TEST(RoundTrip, SplitFormFilesReadBackAsTheDrawingAndKnifeLines) {
    std::mt19937 rng(7);
    for (int round = 0; round < 100; ++round) {
        CPlotData plot = RandomPlot(rng);
        for (CMNPolyline& e : plot.m_List) {
            e.m_nPenNo = e.m_nPenNo % 2 == 0 ? 1 : 4;  // drawing or knife lines
        }
        // Neighbours within one file must not touch either.
        std::vector<const CMNPolyline*> drawing;
        std::vector<const CMNPolyline*> knife;
        for (const CMNPolyline& e : plot.m_List) {
            auto& list = e.m_nPenNo == 1 ? drawing : knife;
            if (list.empty() || list.back()->m_ptList.back() != e.m_ptList.front()) {
                list.push_back(&e);
            }
        }
        CPlotData kept;
        for (const CMNPolyline& e : plot.m_List) {
            const auto& list = e.m_nPenNo == 1 ? drawing : knife;
            if (std::find(list.begin(), list.end(), &e) != list.end()) {
                kept.m_List.push_back(e);
            }
        }
        const SplitHpglTexts texts = SplitHpglText(kept, 1, kKnifeRound);
        CPlotData readDrawing;
        CPlotData readKnife;
        CImportHPGL reader;
        reader.ReadHPGLData(texts.drawing, readDrawing);
        reader.ReadHPGLData(texts.knife, readKnife);
        std::vector<const CMNPolyline*> keptDrawing;
        std::vector<const CMNPolyline*> keptKnife;
        for (const CMNPolyline& e : kept.m_List) {
            (e.m_nPenNo == 1 ? keptDrawing : keptKnife).push_back(&e);
        }
        ExpectSamePaths(readDrawing, keptDrawing, true);
        ExpectSamePaths(readKnife, keptKnife, true);
        if (::testing::Test::HasFailure()) {
            FAIL() << "round " << round;
        }
    }
}

}  // namespace
}  // namespace vantorel
