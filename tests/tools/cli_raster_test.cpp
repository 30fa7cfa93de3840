// Guards `vantorel-cli raster`: the coded swaths it writes, the geometry in raster.json with the
// correction factors and their zero mend, the pixels of raster.png, and its exit codes on bad input.

#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli_run.h"
#include "settings/parameter_set.h"
#include "settings/program_paths.h"
#include "support/temp_dir.h"

namespace vantorel {
namespace {

using Json = nlohmann::json;

class CliRaster : public ::testing::Test {
protected:
    /// Runs `vantorel-cli raster IN args…`; the exit code, stderr in `err`.
    int Run(const std::string& hpgl, const std::vector<std::string>& args) {
        std::vector<std::string> all = {"raster", home.WriteFile("in.plt", hpgl).string()};
        all.insert(all.end(), args.begin(), args.end());
        const test::CliRun run = test::RunCli(all, home.path());
        err = run.err;
        return run.exitCode;
    }
    /// Runs into the folder "out" and expects success.
    void RunOk(const std::string& hpgl, std::vector<std::string> args = {}) {
        args.insert(args.begin(), {"--out", Out().string(), "--png"});
        ASSERT_EQ(Run(hpgl, args), 0) << err;
        info = Json::parse(test::ReadFileBytes(Out() / "raster.json"));
        ASSERT_TRUE(print.load(QString::fromStdString((Out() / "raster.png").string())));
    }
    std::filesystem::path Out() const { return home.path() / "out"; }
    std::filesystem::path ParaFile() const { return ProgramPaths::For(home.path()).g_strParaFile; }

    /// Columns of row `y` of the print that carry ink.
    std::vector<int> InkColumns(int y) const {
        std::vector<int> columns;
        for (int x = 0; x < print.width(); ++x) {
            if (print.pixelColor(x, y) == Qt::black) {
                columns.push_back(x);
            }
        }
        return columns;
    }
    std::vector<int> RowsWithInk() const {
        std::vector<int> rows;
        for (int y = 0; y < print.height(); ++y) {
            if (!InkColumns(y).empty()) {
                rows.push_back(y);
            }
        }
        return rows;
    }

    test::TempProgramFolder home;
    std::string err;
    Json info;
    QImage print;
};

TEST_F(CliRaster, LineOfWidthThreeIsOneSwathThreeRowsHigh) {
    // 100 mm long at y = 10 mm: row trunc(96 − (400 × 0.198412732 + 3 div 2)) = 15.
    RunOk("IN;SP1;PU0,400;PD4000,400;", {"--line-width", "3"});

    EXPECT_EQ(info["X"], 1184);
    EXPECT_EQ(info["Y"], 82);
    EXPECT_EQ(info["B"], 12);
    EXPECT_EQ(info["R"], 96);
    EXPECT_EQ(info["S"], 1);
    ASSERT_EQ(info["swaths"].size(), 1u);
    EXPECT_EQ(info["swaths"][0]["groups"], 74);
    EXPECT_EQ(print.size(), QSize(74 * 16, 96));
    EXPECT_EQ(RowsWithInk(), (std::vector<int>{14, 15, 16}));
    EXPECT_EQ(InkColumns(15).size(), 1184u);
    EXPECT_EQ(info["inkDots"], 3 * 3 * 1184);  // three rows of dots, each charged three times
}

TEST_F(CliRaster, WithoutPngOnlyTheSwathsAndTheirGeometryAreWritten) {
    ASSERT_EQ(Run("IN;SP1;PU0,800;PD10000,800;", {"--out", Out().string()}), 0) << err;
    const Json plain = Json::parse(test::ReadFileBytes(Out() / "raster.json"));
    EXPECT_TRUE(plain["png"].is_null());
    EXPECT_FALSE(std::filesystem::exists(Out() / "raster.png"));
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(Out())) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"raster.json", "swath-000.bin", "swath-001.bin"}))
        << "nothing left behind";
    // The same swaths as a run that also decodes them.
    const std::string first = test::ReadFileBytes(Out() / "swath-001.bin");
    RunOk("IN;SP1;PU0,800;PD10000,800;");
    EXPECT_EQ(test::ReadFileBytes(Out() / "swath-001.bin"), first);
    EXPECT_EQ(info["png"], "raster.png");
}

TEST_F(CliRaster, PictureTallerThanOneStripKeepsEveryRowInPlace) {
    // Rows far beyond the first strip of 64: a 300 mm high plot with short marks at
    // known heights; each mark's row follows from the mapping of the raster.
    RunOk("IN;SP1;PU0,400;PD400,400;PU0,6000;PD400,6000;PU0,12000;PD400,12000;");
    const int R = info["R"].get<int>();
    ASSERT_GT(R, 3 * 64);
    // row trunc(H − (y × 0.198412732 + 1 div 2)) for y = 12000, 6000, 400.
    const std::vector<int> expected = {static_cast<int>(R - 12000 * 0.198412732),
                                       static_cast<int>(R - 6000 * 0.198412732),
                                       static_cast<int>(R - 400 * 0.198412732)};
    const std::vector<int> rows = RowsWithInk();
    ASSERT_EQ(rows.size(), 3u);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_NEAR(rows[i], expected[i], 1) << i;
    }
}

TEST_F(CliRaster, EveryCodedSwathIsWrittenAndTheLineRunsOnAcrossTheJoin) {
    // X = trunc(10000 × 0.29527559 + 1) = 2953: a full swath and one of 35 column groups.
    RunOk("IN;SP1;PU0,800;PD10000,800;");

    EXPECT_EQ(info["S"], 2);
    ASSERT_EQ(info["swaths"].size(), 2u);
    for (int s = 0; s < 2; ++s) {
        const Json& swath = info["swaths"][s];
        const auto file = Out() / swath["file"].get<std::string>();
        ASSERT_TRUE(std::filesystem::exists(file)) << file;
        EXPECT_EQ(std::filesystem::file_size(file), swath["codedLength"].get<std::size_t>());
        EXPECT_EQ(swath["codedLength"].get<std::size_t>() % 2, 0u);  // (count, value) pairs
    }
    EXPECT_EQ(info["swaths"][0]["file"], "swath-000.bin");
    EXPECT_EQ(info["swaths"][1]["groups"], 35);
    EXPECT_EQ(print.width(), 2400 + 35 * 16);
    ASSERT_EQ(RowsWithInk().size(), 1u);
    const std::vector<int> line = InkColumns(RowsWithInk().front());
    ASSERT_FALSE(line.empty());
    EXPECT_EQ(line.front(), 0);
    EXPECT_EQ(line.back(), 2952);
    EXPECT_EQ(line.size(), 2953u);  // no gap where the swaths meet
}

TEST_F(CliRaster, DashedLineTypeLeavesGapsAlongTheLine) {
    RunOk("IN;SP1;PU0,400;PD4000,400;", {"--line-type", "1"});
    EXPECT_EQ(info["lineType"], 1);
    ASSERT_EQ(RowsWithInk().size(), 1u);
    const std::size_t inked = InkColumns(RowsWithInk().front()).size();
    EXPECT_GT(inked, 1182u / 2);
    EXPECT_LT(inked, 1182u * 3 / 4);  // dashes of 36 dots, gaps of 18
}

TEST_F(CliRaster, KnifeLinesOfACutterPrintNothing) {
    ParameterSet params;  // a cutter that draws and cuts: only pen 1 is printed
    params.g_nMachineType = 3;
    params.g_bPen = true;
    params.g_bCut = true;
    ASSERT_TRUE(SavePara(ParaFile(), params));
    RunOk("IN;SP1;PU0,400;PD4000,400;SP4;PU0,200;PD4000,200;");
    EXPECT_EQ(RowsWithInk().size(), 1u);
}

TEST_F(CliRaster, TakesThePaperTypesMeasuredLengthsAndMendsMissingOnes) {
    ParameterSet params;
    ASSERT_TRUE(SavePara(ParaFile(), params));  // no paper type: both lengths load as 0
    RunOk("IN;SP1;PU0,400;PD4000,400;");
    EXPECT_EQ(info["X"], 1182);
    EXPECT_DOUBLE_EQ(info["xScale"].get<double>(), 1.0);
    EXPECT_DOUBLE_EQ(info["yScale"].get<double>(), 1.0);

    params.PlotterXError = 500;
    params.PlotterYError = 2000;
    ASSERT_TRUE(SavePaperType(ParaFile(), 2, params));
    RunOk("IN;SP1;PU0,400;PD4000,400;");
    EXPECT_EQ(info["X"], 2363);
    EXPECT_EQ(info["Y"], 40);
}

struct CorrectionRow {
    const char* name;
    std::vector<std::string> args;
    int X;
    int Y;
    double xScale;
    double yScale;
};

class CliRasterCorrection : public CliRaster, public ::testing::WithParamInterface<CorrectionRow> {};

TEST_P(CliRasterCorrection, ScalesTheJobByThousandOverTheMeasuredLength) {
    const CorrectionRow& row = GetParam();
    RunOk("IN;SP1;PU0,400;PD4000,400;", row.args);
    EXPECT_EQ(info["X"], row.X);
    EXPECT_EQ(info["Y"], row.Y);
    EXPECT_DOUBLE_EQ(info["xScale"].get<double>(), row.xScale);
    EXPECT_DOUBLE_EQ(info["yScale"].get<double>(), row.yScale);
    EXPECT_EQ(InkColumns(RowsWithInk().front()).size(), static_cast<std::size_t>(row.X));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, CliRasterCorrection,
    ::testing::Values(
        // The bounding rectangle's right and bottom edges are one past the last point:
        // trunc(4000 × 0.29527559 + 1) = 1182, trunc(401 × 0.198412732 + 1) = 80.
        CorrectionRow{"Measured1000", {"--x-error", "1000", "--y-error", "1000"}, 1182, 80, 1.0, 1.0},
        CorrectionRow{"LongerAndShorterLines", {"--x-error", "500", "--y-error", "2000"}, 2363, 40, 2.0, 0.5},
        // A paper type without measured lengths: no correction instead of an infinite one.
        CorrectionRow{"ZeroMeansUncorrected", {"--x-error", "0", "--y-error", "0"}, 1182, 80, 1.0, 1.0}),
    [](const auto& info) { return std::string(info.param.name); });

struct BadRow {
    const char* name;
    std::vector<std::string> args;
    int exitCode;
};

class CliRasterRefuses : public CliRaster, public ::testing::WithParamInterface<BadRow> {};

TEST_P(CliRasterRefuses, WithItsExitCodeAndWritesNoPrint) {
    const BadRow& row = GetParam();
    home.WriteFile("taken", "a file where the folder should go");
    std::vector<std::string> args = row.args;
    for (std::string& a : args) {
        if (a.starts_with("@")) {
            a = (home.path() / a.substr(1)).string();
        }
    }
    EXPECT_EQ(Run("IN;SP1;PU0,0;PD400,400;", args), row.exitCode);
    EXPECT_FALSE(err.empty());
    EXPECT_FALSE(std::filesystem::exists(home.path() / "out" / "raster.png"));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, CliRasterRefuses,
    ::testing::Values(BadRow{"LineWidthZero", {"--out", "@out", "--png", "--line-width", "0"}, 1},
                      BadRow{"LineTypeFive", {"--out", "@out", "--png", "--line-type", "5"}, 1},
                      BadRow{"NoOutFolder", {"--png"}, 1},
                      BadRow{"OutFolderIsAFile", {"--out", "@taken", "--png"}, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CliRaster, MissingInputIsAFileError) {
    const test::CliRun run =
        test::RunCli({"raster", (home.path() / "none.plt").string(), "--out", Out().string()}, home.path());
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("none.plt"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(Out() / "raster.json"));
}

}  // namespace
}  // namespace vantorel
