// Guards `vantorel-cli dump`: JSON that matches the loader's plot, settings and overrides, exit codes.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "plot/hpgl_reader.h"
#include "plot/plot_loader.h"
#include "plot/plot_state.h"
#include "settings/parameter_set.h"
#include "settings/program_paths.h"
#include "cli_run.h"
#include "support/temp_dir.h"
#include "util/user_prompt.h"

namespace vantorel {
namespace {

using test::CliRun;

using Json = nlohmann::ordered_json;

std::filesystem::path Example(const char* name) {
    return test::SourceDir() / "examples" / name;
}

// Each test gets its own TempProgramFolder, so settings saved by one test never reach another, and
// Run hands the same folder to the CLI.
class CliDumpTest : public testing::Test {
protected:
    /// Runs vantorel-cli with the temporary program folder as $VANTOREL_HOME.
    CliRun Run(const std::vector<std::string>& args) {
        return test::RunCli(args, home.path());
    }

    // Requires exit 0 and a silent stderr. Json::parse throws on output that is not JSON, which
    // fails the test.
    Json Dump(const std::vector<std::string>& args) {
        const CliRun run = Run(args);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err, "");
        return Json::parse(run.out);
    }

    /// What the program's loader makes of `file` with `params`.
    CPlotData LoadInProcess(const std::filesystem::path& file, const ParameterSet& params) {
        PlotState state;
        CImportHPGL reader;
        SilentPrompt prompt;
        EXPECT_EQ(LoadPlotFile(file, state, params, ProgramPaths::For(home.path()), prompt, reader),
                  PlotLoadStatus::Loaded);
        return state.g_CurPlot;
    }

    void WriteSettings(const ParameterSet& params) {
        ASSERT_TRUE(SavePara(ProgramPaths::For(home.path()).g_strParaFile, params));
    }

    test::TempProgramFolder home;
};

TEST_F(CliDumpTest, JsonHoldsExactlyThePlotTheLoaderMakes) {
    const Json j = Dump({"dump", Example("shirt_pieces.plt").string()});
    const CPlotData plot = LoadInProcess(Example("shirt_pieces.plt"), ParameterSet{});

    // ordered_json keeps the output's key order. The 25 characters are 13 for {"unitsPerMM", one
    // colon, 4 for 40.0, one comma and 6 for "rect".
    EXPECT_EQ(j.dump().substr(0, 25), R"({"unitsPerMM":40.0,"rect")");
    const CRect r = GetPlotRect(plot);
    EXPECT_EQ(j["rect"], Json::array({r.left, r.top, r.right, r.bottom}));
    ASSERT_EQ(j["elements"].size(), plot.m_List.size());
    bool sawCircle = false;
    for (size_t i = 0; i < plot.m_List.size(); ++i) {
        const CMNPolyline& e = plot.m_List[i];
        const Json& je = j["elements"][i];
        EXPECT_EQ(je["kind"], e.m_nType);
        EXPECT_EQ(je["pen"], e.m_nPenNo);
        ASSERT_EQ(je["points"].size(), e.m_ptList.size());
        for (size_t k = 0; k < e.m_ptList.size(); ++k) {
            EXPECT_EQ(je["points"][k], Json::array({e.m_ptList[k].x, e.m_ptList[k].y}));
        }
        // Only circles carry an arc object, with whole set to 1. The sawCircle check after the
        // loop makes sure the example has one, so this branch runs.
        if (e.m_nType == kElementCircle) {
            sawCircle = true;
            EXPECT_EQ(je["arc"]["center"], Json::array({e.m_Arc.m_ptCenter.x, e.m_Arc.m_ptCenter.y}));
            EXPECT_EQ(je["arc"]["radius"], e.m_Arc.m_nRadius);
            EXPECT_EQ(je["arc"]["whole"], 1);
        } else {
            EXPECT_FALSE(je.contains("arc"));
        }
        EXPECT_FALSE(je.contains("image"));
    }
    EXPECT_TRUE(sawCircle);
}

TEST_F(CliDumpTest, ElementKeysComeInTheirDocumentedOrder) {
    const Json j = Dump({"dump", Example("comma_free.plt").string()});
    std::vector<std::string> keys;
    for (const auto& item : j["elements"][0].items()) {
        keys.push_back(item.key());
    }
    // The braced list is parenthesised because its commas would otherwise split the EXPECT_EQ
    // macro's arguments.
    EXPECT_EQ(keys, (std::vector<std::string>{"kind", "pen", "solid", "lineType", "patternLength", "lineMode",
                                              "selected", "serial", "compSide", "points"}));
}

TEST_F(CliDumpTest, SummaryCountsWhatTheFullDumpHolds) {
    const Json full = Dump({"dump", Example("long_marker.plt").string()});
    const Json summary = Dump({"dump", "--summary", Example("long_marker.plt").string()});
    size_t points = 0;
    for (const auto& e : full["elements"]) {
        points += e["points"].size();
    }
    // The summary must equal, key for key and in this order, the element count, the point total
    // and the rect of the full dump.
    EXPECT_EQ(
        summary.dump(),
        Json({{"elements", full["elements"].size()}, {"points", points}, {"rect", full["rect"]}}).dump());
    EXPECT_GT(summary["rect"][2].get<int>(), 5000 * kUnitsPerMM) << "the long marker is several metres long";
}

TEST_F(CliDumpTest, SettingsComeFromTheParameterFileAndOptionsOverrideThem) {
    ParameterSet params;
    // With these saved settings, element 0 is drawn with pen 0 and its third point is the paper's
    // far corner: 1600 × 40 = 64000 by 1000 × 40 = 40000.
    params.g_nMachineType = 2;
    params.g_nPaperLength = 1600;
    params.g_nPaperWidth = 1000;
    WriteSettings(params);

    const Json framed = Dump({"dump", Example("comma_free.plt").string()});
    EXPECT_EQ(framed["elements"][0]["pen"], 0);
    EXPECT_EQ(framed["elements"][0]["points"][2], Json::array({64000, 40000}));

    const Json unframed = Dump({"dump", "--machine-type", "0", Example("comma_free.plt").string()});
    // Overriding the saved machine type with 0 drops exactly that one leading element.
    EXPECT_EQ(unframed["elements"].size() + 1, framed["elements"].size());

    const Json overridden =
        Dump({"dump", "--paper", "100,50", "--offset=-5,3", Example("comma_free.plt").string()});
    // --paper 100,50 moves that corner to 100 × 40 = 4000 by 50 × 40 = 2000. The offset of -5 mm
    // and 3 mm becomes -200 and 120 units.
    EXPECT_EQ(overridden["elements"][0]["points"][2], Json::array({4000, 2000}));
    // Drawing moved by (-200, 120) plot units; the frame stays.
    EXPECT_EQ(overridden["elements"][1]["points"][0],
              Json::array({unframed["elements"][0]["points"][0][0].get<int>() - 200,
                           unframed["elements"][0]["points"][0][1].get<int>() + 120}));
}

TEST_F(CliDumpTest, PenOptionTurnsLabelsIntoStrokes) {
    const Json plain = Dump({"dump", "--summary", Example("shirt_pieces.plt").string()});
    const Json pen = Dump({"dump", "--summary", "--pen", Example("shirt_pieces.plt").string()});
    EXPECT_GT(pen["elements"].get<int>(), plain["elements"].get<int>());
}

TEST_F(CliDumpTest, FileThatCannotBeOpenedGivesExitTwoAndOneLineOnStderr) {
    const std::string missing = (home.path() / "missing.plt").string();
    const CliRun run = Run({"dump", missing});
    // Exit 2 marks a file that cannot be opened, against 1 for command-line mistakes. stdout stays
    // empty, and stderr holds exactly one line naming the file.
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "vantorel-cli: " + missing + ": File opening failed!\n");
}

TEST_F(CliDumpTest, BitmapOpensAsOneImageOverThePaperEvenWhenUnreadable) {
    // Not a readable picture: the image element is there, of size 0, and nothing is reported.
    const auto bmp = home.WriteFile("scan.bmp", "BM");
    const CliRun run = Run({"dump", bmp.string(), "--paper", "1600,1000"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const Json plot = Json::parse(run.out);
    ASSERT_EQ(plot["elements"].size(), 1u);
    const Json& e = plot["elements"][0];
    EXPECT_EQ(e["kind"], 1);
    EXPECT_EQ(e["pen"], 0);
    EXPECT_EQ(e["image"]["width"], 0);
    // The image spans the paper: 1600 mm and 1000 mm at 40 units per mm give the corner (64000,
    // 40000), which is also the plot rect.
    EXPECT_EQ(e["image"]["corners"][2], Json::parse("[64000,40000]"));
    EXPECT_EQ(plot["rect"], Json::parse("[0,0,64000,40000]"));
}

TEST_F(CliDumpTest, CommandLineMistakesAreUsageErrors) {
    for (const std::vector<std::string>& args : {std::vector<std::string>{"dump"},
                                                 {"dump", "--machine-type", "9", "x.plt"},
                                                 {"dump", "--paper", "1600", "x.plt"},
                                                 {"nosuchcommand"}}) {
        // The cases are no file, machine type 9, a paper size with one number and an unknown
        // command. Each must give exit 1, and the failure message shows the last argument to tell
        // them apart.
        EXPECT_EQ(Run(args).exitCode, 1) << args.back();
    }
}

}  // namespace
}  // namespace vantorel
