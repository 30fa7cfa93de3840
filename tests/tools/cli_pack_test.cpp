// Guards `vantorel-cli pack` and `unpack`: a packed file opens as the drawing it was made from, picture
// placements, errors.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "plot/packed_plot.h"
#include "cli_run.h"
#include "support/temp_dir.h"

namespace vantorel {
namespace {

using test::CliRun;

using Json = nlohmann::ordered_json;

class CliPackTest : public testing::Test {
protected:
    CliRun Run(const std::vector<std::string>& args) {
        return test::RunCli(args, home.path());
    }

    // Returns an empty Json when the run fails, so later expectations fail instead of parse
    // throwing on an error message.
    Json Dump(const std::vector<std::string>& args) {
        const CliRun run = Run(args);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        return run.exitCode == 0 ? Json::parse(run.out) : Json{};
    }

    std::string Path(const char* name) const { return (home.path() / name).string(); }

    test::TempProgramFolder home;
};

// Moves, draws, two pens, an English and a Chinese ("中文") label and a second page.
const std::string kDrawing =
    "IN;SP1;PU0,0;PD400,0,400,400;SP2;PU1000,1000;SI0.5,0.8;LBAb\xD6\xD0\xCE\xC4\x03;PG;SP3;PU0,0;PD100,100;";

// The plain file is dumped with --pen so its labels become strokes. The packed file, dumped
// without --pen, must give the same elements and rect, so the packed file carries the label
// strokes.
TEST_F(CliPackTest, PackedFileOpensAsTheDrawingWithItsLabels) {
    const auto in = home.WriteFile("in.plt", kDrawing);
    ASSERT_EQ(Run({"pack", in.string(), Path("out.plt")}).exitCode, 0);
    EXPECT_TRUE(IsPackedPlotFile(Path("out.plt")));
    const Json plain = Dump({"dump", "--pen", in.string()});
    const Json packed = Dump({"dump", Path("out.plt")});
    ASSERT_GT(plain["elements"].size(), 10u) << "labels drawn as strokes";
    EXPECT_EQ(packed["elements"], plain["elements"]);
    EXPECT_EQ(packed["rect"], plain["rect"]);
}

TEST_F(CliPackTest, UnpackWritesTheRecordStream) {
    const auto in = home.WriteFile("in.plt", "IN;SP4;PU0,0;PD400,0;");
    ASSERT_EQ(Run({"pack", in.string(), Path("out.plt")}).exitCode, 0);
    ASSERT_EQ(Run({"unpack", Path("out.plt"), Path("out.rec")}).exitCode, 0);
    PackedRecordWriter expected;
    expected.Pen(4);
    expected.Move({0, 0});
    expected.Draw({400, 0});
    expected.EndPath();
    const std::string records = test::ReadFileBytes(Path("out.rec"));
    // The record file must be 252 bytes. Only its start is compared, with a writer fed the same
    // pen, move, draw and path end.
    ASSERT_EQ(records.size(), 252u);
    EXPECT_EQ(records.substr(0, expected.data().size()), expected.data());
    // A plain file is not unpacked.
    const CliRun plain = Run({"unpack", in.string(), Path("x.rec")});
    // Exit 2 marks this as a file error, and the message must say why.
    EXPECT_EQ(plain.exitCode, 2);
    EXPECT_NE(plain.err.find("not a packed plot file"), std::string::npos);
}

TEST_F(CliPackTest, PicturesArePlacedInMillimetres) {
    const auto in = home.WriteFile("in.plt", "IN;SP1;PU0,0;PD1999,0;");
    const std::string picture =
        (test::SourceDir() / "tools" / "fontgen" / "sample_picture.png").string();  // 240 x 150
    ASSERT_EQ(Run({"pack", in.string(), Path("a.plt"), "--image", picture + "@10,20,30"}).exitCode, 0);
    Json j = Dump({"dump", Path("a.plt")});
    ASSERT_EQ(j["elements"].size(), 2u);
    const Json& img = j["elements"][1];
    EXPECT_EQ(img["kind"], 1);
    EXPECT_EQ(img["image"]["width"], 240);
    EXPECT_EQ(img["image"]["height"], 150);
    // Left 10 mm, top 20 mm, 30 mm wide and, from the proportions, 18.75 mm high.
    EXPECT_EQ(img["image"]["corners"][5], Json::array({400, 800}));
    // In plot units, 10 mm and 20 mm give (400, 800), and 30 mm adds 1200 for x 1600. The height
    // of 30 × 150 / 240 = 18.75 mm adds 750 for y 1550.
    EXPECT_EQ(img["image"]["corners"][6], Json::array({1600, 1550}));

    // On a new page the placement starts at the right edge of the drawing (2000).
    ASSERT_EQ(
        Run({"pack", in.string(), Path("b.plt"), "--new-page", "--image", picture + "@10,20,30,10"}).exitCode,
        0);
    // The fourth number sets the height to 10 mm, 400 units, so the bottom is 1200. The left is
    // 2000 + 400 = 2400 and the right 2400 + 1200 = 3600.
    j = Dump({"dump", Path("b.plt")});
    ASSERT_EQ(j["elements"].size(), 2u);
    EXPECT_EQ(j["elements"][1]["image"]["corners"][1], Json::array({400, 800}));
    EXPECT_EQ(j["elements"][1]["image"]["corners"][5], Json::array({2400, 800}));
    EXPECT_EQ(j["elements"][1]["image"]["corners"][6], Json::array({3600, 1200}));
}

// One bad invocation: name becomes the test's suffix, extra follows the input and output paths,
// and exitCode is what the CLI must return.
struct BadPackCase {
    const char* name;
    std::vector<std::string> extra;
    int exitCode;
};

// Inheriting CliPackTest gives the parameterised cases the same program folder and helpers.
class CliPackErrors : public CliPackTest, public testing::WithParamInterface<BadPackCase> {};

TEST_P(CliPackErrors, AreReportedWithTheirExitCode) {
    const auto in = home.WriteFile("in.plt", "IN;PU0,0;PD10,0;");
    std::vector<std::string> args = {"pack", in.string(), Path("out.plt")};
    args.insert(args.end(), GetParam().extra.begin(), GetParam().extra.end());
    const CliRun run = Run(args);
    EXPECT_EQ(run.exitCode, GetParam().exitCode);
    // Every failure must also write something to stderr.
    EXPECT_FALSE(run.err.empty());
}

// Malformed placements are usage errors, exit 1; a picture that cannot be found is a file error,
// exit 2.
INSTANTIATE_TEST_SUITE_P(Cases, CliPackErrors,
                         testing::Values(BadPackCase{"PlacementWithoutWidth", {"--image", "p.png@1,2"}, 1},
                                         BadPackCase{"PlacementNotANumber", {"--image", "p.png@1,2,x"}, 1},
                                         BadPackCase{"PlacementWithoutAt", {"--image", "p.png"}, 1},
                                         BadPackCase{"NegativeWidth", {"--image", "p.png@1,2,-3"}, 1},
                                         BadPackCase{"PictureMissing", {"--image", "missing.png@1,2,3"}, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CliPackTest, MissingInputAndPackedInputAreFileErrors) {
    EXPECT_EQ(Run({"pack", Path("none.plt"), Path("out.plt")}).exitCode, 2);
    const auto in = home.WriteFile("in.plt", "IN;PU0,0;PD10,0;");
    ASSERT_EQ(Run({"pack", in.string(), Path("once.plt")}).exitCode, 0);
    // A file that is already packed is refused as input with exit 2, so packing cannot be applied
    // twice.
    EXPECT_EQ(Run({"pack", Path("once.plt"), Path("twice.plt")}).exitCode, 2);
}

}  // namespace
}  // namespace vantorel
