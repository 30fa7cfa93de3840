// Guards opening a plot file: reader choice by name, paper offset, paper frame, selection reset.
#include "plot/plot_loader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "geometry/point_helpers.h"
#include "plot/hpgl_reader.h"
#include "plot/plot_state.h"
#include "settings/parameter_set.h"
#include "settings/program_paths.h"
#include "support/temp_dir.h"
#include "util/user_prompt.h"

namespace vantorel {
namespace {

// Records every message id and text it receives and answers yes or OK to every question, so a load
// never waits on a dialog.
class RecordingPrompt : public IUserPrompt {
public:
    void Message(int id, std::string_view) override { ids.push_back(id); }
    void MessageText(std::string_view text) override { texts.emplace_back(text); }
    bool AskOkCancel(int, int) override { return true; }
    bool AskYesNo(int, int) override { return true; }
    std::vector<int> ids;
    std::vector<std::string> texts;
};

// Every test gets a fresh temporary program folder, default parameters and an empty plot state.
// Load passes them all to LoadPlotFile.
class PlotLoaderTest : public testing::Test {
protected:
    PlotLoadStatus Load(const std::filesystem::path& file) {
        return LoadPlotFile(file, state, params, paths, prompt, reader);
    }

    test::TempProgramFolder home;
    ProgramPaths paths = ProgramPaths::For(home.path());
    PlotState state;
    ParameterSet params;
    RecordingPrompt prompt;
    CImportHPGL reader;
};

struct NameCase {
    const char* name;
    const char* file;
    bool bitmap;
};

// Lets gtest print a failing case by its name instead of its raw bytes.
void PrintTo(const NameCase& c, std::ostream* os) {
    *os << c.name;
}

class BitmapNameTest : public testing::TestWithParam<NameCase> {};

TEST_P(BitmapNameTest, OnlyAnExactLowerCaseBmpEndingIsABitmap) {
    EXPECT_EQ(IsBitmapFileName(GetParam().file), GetParam().bitmap);
}

// Only a lower-case "bmp" ending counts, even without a dot ("partbmp"). A "bmp" inside a folder
// name, or a name shorter than the ending, does not count.
INSTANTIATE_TEST_SUITE_P(
    Names, BitmapNameTest,
    testing::Values(NameCase{"LowerCase", "part.bmp", true}, NameCase{"UpperCase", "PART.BMP", false},
                    NameCase{"MixedCase", "part.Bmp", false}, NameCase{"WithoutDot", "partbmp", true},
                    NameCase{"InAFolderNamedBmp", "/tmp/x.bmp/part.plt", false},
                    NameCase{"ShortName", "mp", false}, NameCase{"Plt", "part.plt", false},
                    NameCase{"Dxf", "part.dxf", false}),
    [](const testing::TestParamInfo<NameCase>& info) { return std::string(info.param.name); });

// Upper-case .BMP content goes to the HPGL reader and gives one path. The lower-case name sends
// the same text to the bitmap import, which yields a width-0 image and raises no message.
TEST_F(PlotLoaderTest, UpperCaseBmpIsReadAsHpglAndLowerCaseGoesToTheBitmapImport) {
    EXPECT_EQ(Load(home.WriteFile("PART.BMP", "PU0,0;PD40,0;")), PlotLoadStatus::Loaded);
    EXPECT_EQ(state.g_CurPlot.m_List.size(), 1u);

    // Not a picture: the bitmap import leaves an image element of size 0, silently.
    EXPECT_EQ(Load(home.WriteFile("part.bmp", "PU0,0;PD40,0;")), PlotLoadStatus::Loaded);
    ASSERT_EQ(state.g_CurPlot.m_List.size(), 1u);
    EXPECT_EQ(state.g_CurPlot.m_List[0].m_nType, kElementImage);
    EXPECT_EQ(state.g_CurPlot.m_List[0].m_Image.m_nWidth, 0);
    EXPECT_TRUE(prompt.ids.empty());
    EXPECT_TRUE(prompt.texts.empty());
}

// A failed open still clears what the previous file left. Machine type 1 would normally add a
// frame, but here the plot stays empty.
TEST_F(PlotLoaderTest, MissingFileReports4090AndLeavesAnEmptyPlotWithoutFrame) {
    params.g_nMachineType = 1;
    params.g_nPaperLength = 1600;
    params.g_nPaperWidth = 1000;
    state.g_CurPlot.m_List.push_back(MakePaperFrame(1, 1));  // what the previous file left
    EXPECT_EQ(Load(home.path() / "missing.plt"), PlotLoadStatus::OpenFailed);
    EXPECT_EQ(prompt.ids, std::vector<int>{4090});
    EXPECT_TRUE(state.g_CurPlot.m_List.empty());
}

// At 40 units per mm the offset adds 400 to x and -200 to y. The frame at index 0 keeps its place,
// as does the circle centre, and only the path moves.
TEST_F(PlotLoaderTest, PaperOffsetMovesTheDrawingButNotTheFrame) {
    params.g_nMachineType = 2;
    params.g_nPaperLength = 1600;
    params.g_nPaperWidth = 1000;
    params.g_nPaperOffsetX = 10;
    params.g_nPaperOffsetY = -5;
    ASSERT_EQ(Load(home.WriteFile("piece.plt", "SP3;CI100;PU0,0;PD400,0;")), PlotLoadStatus::Loaded);
    const auto& list = state.g_CurPlot.m_List;
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].m_nPenNo, 0);
    EXPECT_EQ(list[0].m_ptList, (PointList{{0, 0}, {64000, 0}, {64000, 40000}, {0, 40000}, {0, 0}}));
    EXPECT_EQ(list[1].m_nType, kElementCircle);
    EXPECT_EQ(list[1].m_Arc.m_ptCenter, (CPoint{0, 0})) << "circle centres do not move";
    EXPECT_EQ(list[2].m_ptList, (PointList{{400, -200}, {800, -200}}));
}

class MachineFrameTest : public PlotLoaderTest, public testing::WithParamInterface<int> {};

TEST_P(MachineFrameTest, FlatBedTemplateAndShoeMachinesGetThePaperFrame) {
    params.g_nMachineType = GetParam();
    params.g_nPaperLength = 100;
    params.g_nPaperWidth = 50;
    ASSERT_EQ(Load(home.WriteFile("piece.plt", "PU0,0;PD40,0;")), PlotLoadStatus::Loaded);
    // Of machine types 0 to 8, only 1, 2, 5 and 8 get the frame. The frame comes first and has pen
    // 0; otherwise the first element is the pen 1 path.
    const bool framed = GetParam() == 1 || GetParam() == 2 || GetParam() == 5 || GetParam() == 8;
    ASSERT_EQ(state.g_CurPlot.m_List.size(), framed ? 2u : 1u);
    EXPECT_EQ(state.g_CurPlot.m_List[0].m_nPenNo, framed ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(MachineTypes, MachineFrameTest, testing::Range(0, 9),
                         [](const testing::TestParamInfo<int>& info) {
                             return "Type" + std::to_string(info.param);
                         });

TEST_F(PlotLoaderTest, ANewFileReplacesTheOldPlotAndClearsTheSelection) {
    ASSERT_EQ(Load(home.WriteFile("a.plt", "PU0,0;PD40,0;PU0,100;PD40,100;PU0,200;PD40,200;")),
              PlotLoadStatus::Loaded);
    // Gives the selection state non-zero values so that the next load has something to reset.
    state.g_nSelCount = 2;
    state.g_pSelIndex = {0, 2, 0};
    state.g_nUndoSel.fill(3);

    params.g_nMachineType = 5;
    ASSERT_EQ(Load(home.WriteFile("b.plt", "PU0,0;PD40,0;")), PlotLoadStatus::Loaded);
    // Machine type 5 adds the frame to the single path, giving two elements. g_pSelIndex is
    // resized to that count and every undo slot is zeroed.
    EXPECT_EQ(state.g_CurPlot.m_List.size(), 2u);
    EXPECT_EQ(state.g_nSelCount, 0);
    EXPECT_EQ(state.g_pSelIndex.size(), 2u) << "one entry per element, frame included";
    for (int saved : state.g_nUndoSel) {
        EXPECT_EQ(saved, 0);
    }
}

// The label text ends with ETX, HPGL's default label terminator. With g_bPen false the label is
// parsed and dropped, so only the line remains.
TEST_F(PlotLoaderTest, PenSettingDecidesWhetherLabelsAreStroked) {
    const auto file = home.WriteFile("label.plt", "PU1000,1000;LBABC\x03;PU1000,0;PD2000,0;");
    params.g_bPen = false;
    ASSERT_EQ(Load(file), PlotLoadStatus::Loaded);
    ASSERT_EQ(state.g_CurPlot.m_List.size(), 1u) << "the label is read and dropped";

    // The loader's reader was made without naming any fonts: it has the stroke fonts.
    params.g_bPen = true;
    ASSERT_EQ(Load(file), PlotLoadStatus::Loaded);
    const std::vector<CMNPolyline>& list = state.g_CurPlot.m_List;
    ASSERT_GE(list.size(), 4u) << "strokes of A, B and C, then the line";
    EXPECT_EQ(list.back().m_ptList, (PointList{{1000, 0}, {2000, 0}}));
    // Every element but the last is a stroke of the label. Their bounds must stay between y 1000
    // and 1151.
    for (std::size_t i = 0; i + 1 < list.size(); ++i) {
        const CRect r = PolylineBoundingRect(list[i].m_ptList);
        EXPECT_GE(r.top, 1000) << "stroke " << i << " lies in the label's cells";
        EXPECT_LE(r.bottom, 1151) << "stroke " << i;
    }
}

}  // namespace
}  // namespace vantorel
