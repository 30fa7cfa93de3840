// Guards that every swath file `vantorel-cli raster` writes holds, byte for byte, the run code of its strip
// as the reference coder gives it from the rendered raster, with and without the decoded picture.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli_run.h"
#include "link/swath_code.h"
#include "output/job_files.h"
#include "output/raster_job.h"
#include "output/raster_render.h"
#include "output/raster_transfer.h"
#include "output/strip_plot.h"
#include "plot/hpgl_reader.h"
#include "plot/plot_loader.h"
#include "plot/plot_state.h"
#include "plot/stroke_font.h"
#include "settings/parameter_set.h"
#include "settings/program_paths.h"
#include "support/temp_dir.h"
#include "util/user_prompt.h"

namespace vantorel {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

struct SwathBytesRow {
    const char* name;
    const char* example;  ///< a marker of examples/, or nullptr for `hpgl`
    const char* hpgl;
    int lineWidth;
    int lineType;
    bool pen;  ///< labels drawn (g_bPen in the settings)
    bool png;
};

/// Ticks and a label on the joins of three swaths (2400 dots = 8128 plot units each),
/// a circle and an arc across a join, and a diagonal over the whole length.
constexpr const char* kAcrossJoins =
    "IN;SP1;PU8120,100;PD8120,3000;PU8128,100;PD8128,3000;PU16250,100;PD16262,3000;"
    "PU8000,3600;SI0.3,0.4;LBJOIN\x03;PU16256,1800;CI900;PU15000,1500;AA16256,1500,200;"
    "PU0,0;PD24000,4100;";

std::vector<std::uint8_t> ReadBytes(const fs::path& path) {
    const std::string bytes = test::ReadFileBytes(path);
    return {bytes.begin(), bytes.end()};
}

class CliRasterSwathBytes : public ::testing::TestWithParam<SwathBytesRow> {
protected:
    /// The plot the command prints: the file opened as the program opens it with
    /// the settings of the program folder, labels in the stroke fonts the command
    /// finds beside itself, every line printed by an inkjet machine.
    CPlotData PrintedPlot(const fs::path& file, const ParameterSet& params) const {
        CImportHPGL reader;
        std::unique_ptr<CStrokeFont> font;
        if (params.g_bPen) {
            const fs::path fonts = fs::path(VANTOREL_CLI_PATH).parent_path();
            font = std::make_unique<CStrokeFont>(fonts / "english.fnt", fonts / "hz.fnt");
            reader.setLabelRenderer(font.get());
        }
        auto state = std::make_unique<PlotState>();
        SilentPrompt prompt;
        EXPECT_EQ(LoadPlotFile(file, *state, params, ProgramPaths::For(home.path()), prompt, reader),
                  PlotLoadStatus::Loaded);
        CPlotData plot = std::move(state->g_CurPlot);
        SetAllPens(plot, 1);
        return plot;
    }

    test::TempProgramFolder home;
};

TEST_P(CliRasterSwathBytes, EachFileIsTheReferenceCodeOfItsRenderedStrip) {
    const SwathBytesRow& row = GetParam();
    const fs::path paraFile = ProgramPaths::For(home.path()).g_strParaFile;
    ParameterSet params;
    params.g_bPen = row.pen;
    ASSERT_TRUE(SavePara(paraFile, params));
    const fs::path input = row.example != nullptr ? test::SourceDir() / "examples" / row.example
                                                  : home.WriteFile("in.plt", row.hpgl);
    const fs::path out = home.path() / "out";
    std::vector<std::string> args = {"raster",       input.string(),
                                     "--out",        out.string(),
                                     "--line-width", std::to_string(row.lineWidth),
                                     "--line-type",  std::to_string(row.lineType)};
    if (row.png) {
        args.push_back("--png");
    }
    const test::CliRun run = test::RunCli(args, home.path());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const Json info = Json::parse(test::ReadFileBytes(out / "raster.json"));

    LoadPara(paraFile, params);
    LoadPaperType(paraFile, params);
    params.g_nLineWidth = row.lineWidth;
    params.g_nLineType = row.lineType;
    const CPlotData plot = PrintedPlot(input, params);
    const RasterGeometry g = ComputeRasterGeometry(GetPlotRect(plot), RasterSettings::From(params));
    ASSERT_EQ(info["S"], g.S);
    ASSERT_EQ(info["swaths"].size(), static_cast<std::size_t>(g.S));
    std::size_t inked = 0;
    for (int s = 0; s < g.S; ++s) {
        CPlotData strip;
        StripPlot(plot, g.stripLeft(s), g.stripRight(s), 1, g.stripLeft(s), strip);
        std::vector<std::uint8_t> raster = RenderSwath(g, strip);
        InvertRaster(raster);
        const auto groups = static_cast<std::size_t>(g.columnGroups(s));
        const Bytes expected =
            EncodeRuns(BuildTransferLayout(raster, kSwathRowBytes, static_cast<std::size_t>(g.R), groups));
        inked += static_cast<std::size_t>(
            std::count_if(raster.begin(), raster.end(), [](auto b) { return b != 0; }));

        const std::vector<std::uint8_t> written =
            ReadBytes(out / info["swaths"][s]["file"].get<std::string>());
        ASSERT_EQ(written.size(), expected.size()) << "swath " << s;
        EXPECT_TRUE(written == expected) << "swath " << s << " differs from the reference code";
        EXPECT_EQ(info["swaths"][s]["codedLength"].get<std::size_t>(), written.size()) << "swath " << s;
    }
    EXPECT_GT(inked, 0u) << "a fixture that prints nothing shows nothing";
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, CliRasterSwathBytes,
    ::testing::Values(
        SwathBytesRow{"ShirtPiecesWithLabels", "shirt_pieces.plt", nullptr, 2, 0, true, false},
        SwathBytesRow{"ShirtPiecesDashDotWithPicture", "shirt_pieces.plt", nullptr, 1, 3, false, true},
        SwathBytesRow{"LongMarkerWithLabels", "long_marker.plt", nullptr, 2, 0, true, false},
        SwathBytesRow{"LongMarkerWideLinesWithPicture", "long_marker.plt", nullptr, 4, 0, true, true},
        SwathBytesRow{"CommaFreeDotted", "comma_free.plt", nullptr, 3, 2, false, false},
        SwathBytesRow{"ThreeSwathsMarksOnTheJoins", nullptr, kAcrossJoins, 2, 0, true, false},
        SwathBytesRow{"ThreeSwathsDashesWithPicture", nullptr, kAcrossJoins, 1, 1, true, true}),
    [](const ::testing::TestParamInfo<SwathBytesRow>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantorel
