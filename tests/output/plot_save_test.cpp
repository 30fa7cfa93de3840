// Guards the Save command: the file lands in the save folder under the plot's file
// name, an existing file is replaced only when the user agrees, and a file that cannot
// be created is reported instead of passing for a success.

#include "output/plot_save.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "output/hpgl_writer.h"
#include "output_test_helpers.h"
#include "settings/parameter_set.h"
#include "support/temp_dir.h"

namespace vantorel {
namespace {

// Ids that the save command hands to the prompt. The tests compare against them to tell a failure
// report, the replace question and the success report apart.
constexpr int kFileOpeningFailed = 4090;
constexpr int kReplaceQuestion = 4095;
constexpr int kSavedTo = 4096;

// Each test gets a fresh temporary program folder with a SaveFolder inside it, which the parameter
// set names as the save path. It also gets a plot of one pen-4 path from (0,0) to (400,0).
class SaveCommand : public ::testing::Test {
protected:
    SaveCommand() {
        // The folder must exist before OnSave runs, because a missing save folder is reported as a
        // failure and is not created.
        std::filesystem::create_directory(saveFolder);
        params.g_strSavePath = saveFolder.string();
    }

    test::TempProgramFolder home;
    std::filesystem::path saveFolder = home.path() / "SaveFolder";
    ParameterSet params;
    CPlotData plot = test::PlotOf({test::PathOf(4, {{0, 0}, {400, 0}})});
};

TEST_F(SaveCommand, WritesTheExportAndReportsThePath) {
    test::RecordingPrompt prompt;
    EXPECT_EQ(OnSave(plot, "shirt.plt", params, prompt), SaveOutcome::Saved);
    const auto target = saveFolder / "shirt.plt";
    EXPECT_EQ(test::ReadFileBytes(target), "IN;DF;SP0;PU0,0;SP4;PU0,0;PD400,0;SP0;");
    // The target did not exist yet, so no replace question is asked. Exactly one message reports
    // the full target path.
    EXPECT_TRUE(prompt.questions.empty());
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0].id, kSavedTo);
    EXPECT_EQ(prompt.messages[0].text, target.string());
}

TEST_F(SaveCommand, AppliesTheKnifeRadiusOffsetOfTheSettings) {
    // With compensation side 1 and a radius of 1, the export moves the path to y = -40. The last
    // check shows that the plot's own points stay as they were.
    plot.m_List[0].m_nCompSide = 1;
    params.m_dRadius = 1;
    test::RecordingPrompt prompt;
    ASSERT_EQ(OnSave(plot, "shirt.plt", params, prompt), SaveOutcome::Saved);
    EXPECT_EQ(test::ReadFileBytes(saveFolder / "shirt.plt"), "IN;DF;SP0;PU0,0;SP4;PU0,-40;PD400,-40;SP0;");
    EXPECT_EQ(plot.m_List[0].m_ptList, (PointList{{0, 0}, {400, 0}}));
}

TEST_F(SaveCommand, AnsweringNoLeavesTheExistingFileUntouched) {
    const auto target = saveFolder / "shirt.plt";
    { std::ofstream(target) << "keep me"; }
    // A prompt that answers false gets the replace question exactly once, sees no message, and the
    // old contents stay. A prompt that answers true then replaces them.
    test::RecordingPrompt no(false);
    EXPECT_EQ(OnSave(plot, "shirt.plt", params, no), SaveOutcome::Declined);
    EXPECT_EQ(no.questions, std::vector<int>{kReplaceQuestion});
    EXPECT_TRUE(no.messages.empty());
    EXPECT_EQ(test::ReadFileBytes(target), "keep me");

    test::RecordingPrompt yes(true);
    EXPECT_EQ(OnSave(plot, "shirt.plt", params, yes), SaveOutcome::Saved);
    EXPECT_EQ(yes.questions, std::vector<int>{kReplaceQuestion});
    EXPECT_EQ(test::ReadFileBytes(target), "IN;DF;SP0;PU0,0;SP4;PU0,0;PD400,0;SP0;");
}

TEST_F(SaveCommand, AMissingSaveFolderIsReportedAndNotCreated) {
    params.g_strSavePath = (home.path() / "gone").string();
    test::RecordingPrompt prompt;
    EXPECT_EQ(OnSave(plot, "shirt.plt", params, prompt), SaveOutcome::Failed);
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0].id, kFileOpeningFailed);
    // The failure message must carry the full path of the file that could not be created.
    EXPECT_NE(prompt.messages[0].text.find((home.path() / "gone" / "shirt.plt").string()), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(home.path() / "gone"));
}

TEST_F(SaveCommand, TheFileNameNeverLeavesTheSaveFolder) {
    test::RecordingPrompt prompt;
    // The folder parts of the name are dropped: the file lands as shirt.plt in the save folder,
    // and nothing named elsewhere appears above it.
    EXPECT_EQ(OnSave(plot, "../../elsewhere/shirt.plt", params, prompt), SaveOutcome::Saved);
    EXPECT_TRUE(std::filesystem::exists(saveFolder / "shirt.plt"));
    EXPECT_FALSE(std::filesystem::exists(home.path() / "elsewhere"));

    test::RecordingPrompt refused;
    // ".." and an empty name leave no file name at all. Both fail, each with its own message, and
    // the first of these is the opening-failed report.
    EXPECT_EQ(OnSave(plot, "..", params, refused), SaveOutcome::Failed);
    EXPECT_EQ(OnSave(plot, "", params, refused), SaveOutcome::Failed);
    ASSERT_EQ(refused.messages.size(), 2u);
    EXPECT_EQ(refused.messages[0].id, kFileOpeningFailed);
}

}  // namespace
}  // namespace vantorel
