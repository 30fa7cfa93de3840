// Guards the start-up of the settings: language first, default folders, paper type, the plot folder and
// message 4094.
#include "settings/startup.h"

#include <cstdlib>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "settings/ini.h"
#include "support/temp_dir.h"

namespace vantorel {
namespace {

using test::TempProgramFolder;

/// Records the ids of the messages it is given.
class RecordingPrompt final : public IUserPrompt {
public:
    // Only the id is kept; the text is ignored.
    void Message(int id, std::string_view) override { messages.push_back(id); }
    // MessageText has no id, so -1 marks it.
    void MessageText(std::string_view) override { messages.push_back(-1); }
    // Both questions answer yes, so any start-up path that asks goes on.
    bool AskOkCancel(int, int) override { return true; }
    bool AskYesNo(int, int) override { return true; }
    std::vector<int> messages;
};

/// Sets (or with nullopt unsets) an environment variable for its lifetime.
class ScopedEnv {
public:
    // The old value is saved before it is changed, so the destructor can restore it. m_name keeps
    // the pointer itself, so the name must outlive the object; string literals do.
    ScopedEnv(const char* name, std::optional<std::string> value) : m_name(name) {
        if (const char* old = std::getenv(name)) {
            m_old = old;
        }
        value ? ::setenv(name, value->c_str(), 1) : ::unsetenv(name);
    }
    // A variable that was unset before is unset again, rather than being left empty.
    ~ScopedEnv() { m_old ? ::setenv(m_name, m_old->c_str(), 1) : ::unsetenv(m_name); }

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

// Members are built in the order they are declared, so home is set up before ProgramPaths::For
// runs; swapping them would compute the paths before the temporary program folder exists.
class Startup : public ::testing::Test {
protected:
    TempProgramFolder home;
    ProgramPaths paths = ProgramPaths::For(GetExeDir());
    ParameterSet params;
    RecordingPrompt prompt;
};

TEST_F(Startup, ProgramFolderIsVantorelHome) {
    EXPECT_EQ(paths.programFolder, home.path());
}

TEST_F(Startup, WithoutParameterFile) {
    // With no parameter file, the table loads as zeros, the two default folders under home are
    // filled in and created, the plot folder is made, nothing is saved and no message is shown.
    StartSettings(paths, params, prompt);
    EXPECT_EQ(params.g_nMachineType, 0);
    EXPECT_EQ(params.g_nPaperLength, 0);
    EXPECT_EQ(params.g_nPaperWidth, 0);
    EXPECT_EQ(params.g_strAutoPath, (home.path() / "AutoDrawFolder").string());
    EXPECT_EQ(params.g_strSavePath, (home.path() / "SaveFolder").string());
    EXPECT_TRUE(std::filesystem::is_directory(home.path() / "AutoDrawFolder"));
    EXPECT_TRUE(std::filesystem::is_directory(home.path() / "SaveFolder"));
    EXPECT_TRUE(std::filesystem::is_directory(home.path() / "plot"));
    EXPECT_FALSE(std::filesystem::exists(paths.g_strParaFile));  // nothing is saved at start
    EXPECT_EQ(params.PlotterXError, 0.0);                        // no paper type stored yet
    EXPECT_EQ(params.PlotterYError, 0.0);
    EXPECT_TRUE(prompt.messages.empty());
}

TEST_F(Startup, StoredFoldersAreKeptAndNotCreated) {
    const auto save = home.path() / "elsewhere" / "save";
    const auto automatic = home.path() / "elsewhere" / "auto";
    // Writing through CIni creates the parameter file.
    CIni ini(paths.g_strParaFile);
    ASSERT_TRUE(ini.WriteString("SavePath", "g_strSavePath", save.string()));
    ASSERT_TRUE(ini.WriteString("SavePath", "g_strAutoPath", automatic.string()));
    // The stored paths are taken as they are: neither they nor the default folders are created.
    LoadSettingsAtStart(paths, params);
    EXPECT_EQ(params.g_strSavePath, save.string());
    EXPECT_EQ(params.g_strAutoPath, automatic.string());
    EXPECT_FALSE(std::filesystem::exists(home.path() / "elsewhere"));
    EXPECT_FALSE(std::filesystem::exists(home.path() / "SaveFolder"));
    EXPECT_FALSE(std::filesystem::exists(home.path() / "AutoDrawFolder"));
}

TEST_F(Startup, LoadsParametersThenPaperTypeThenInk) {
    ParameterSet stored;
    stored.g_nMachineType = 6;
    stored.PlotterYError = 1001.0;
    stored.PlotterXError = 999.0;
    stored.InkBox = {64000000000, 1, 2, 3};
    ASSERT_TRUE(SavePara(paths.g_strParaFile, stored));
    ASSERT_TRUE(SavePaperType(paths.g_strParaFile, 2, stored));
    ASSERT_TRUE(SaveInkBoxes(paths.g_strParaFile, stored));
    // The three saves share one file, and each value must come back from its own section.
    StartSettings(paths, params, prompt);
    EXPECT_EQ(params.g_nMachineType, 6);
    EXPECT_EQ(params.PlotterYError, 1001.0);
    EXPECT_EQ(params.PlotterXError, 999.0);
    EXPECT_EQ(params.InkBox, stored.InkBox);
}

// A file named plot gives exactly one message, 4094, and start-up goes on to create the other
// folders. A later direct call to CreatePlotFolderAtStart still returns false.
TEST_F(Startup, FileInTheWayOfThePlotFolderReports4094AndGoesOn) {
    home.WriteFile("plot", "not a folder");
    StartSettings(paths, params, prompt);
    EXPECT_EQ(prompt.messages, std::vector<int>{4094});
    EXPECT_TRUE(std::filesystem::is_directory(home.path() / "SaveFolder"));
    EXPECT_FALSE(CreatePlotFolderAtStart(paths, prompt));
}

TEST_F(Startup, ExistingPlotFolderIsFine) {
    std::filesystem::create_directory(paths.g_strPlotFolder);
    home.WriteFile("plot/queued.plt", "IN;");
    // An existing plot folder is accepted with its contents kept and no message.
    EXPECT_TRUE(CreatePlotFolderAtStart(paths, prompt));
    EXPECT_TRUE(prompt.messages.empty());
    EXPECT_TRUE(std::filesystem::exists(paths.g_strPlotFolder / "queued.plt"));
}

TEST_F(Startup, FileInTheWayOfADefaultFolderIsIgnored) {
    // A file in the way of SaveFolder still leaves the default path set and raises no message.
    home.WriteFile("SaveFolder", "x");
    LoadSettingsAtStart(paths, params);
    EXPECT_EQ(params.g_strSavePath, (home.path() / "SaveFolder").string());
    EXPECT_TRUE(prompt.messages.empty());
}

struct LanguageCase {
    const char* name;
    const char* fileContent;  // nullptr: no parameter file
    const char* lang;         // LANG of the environment
    // The value ApplyLanguageAtStart must return.
    int stored;
    Language expected;
};

class StartLanguage : public ::testing::TestWithParam<LanguageCase> {};

TEST_P(StartLanguage, IsSetBeforeAnyWindow) {
    TempProgramFolder home;
    // LC_ALL and LC_MESSAGES are cleared so that LANG alone decides the system language.
    const ScopedEnv lcAll("LC_ALL", std::nullopt);
    const ScopedEnv lcMessages("LC_MESSAGES", std::nullopt);
    const ScopedEnv lang("LANG", GetParam().lang);
    if (GetParam().fileContent != nullptr) {
        home.WriteFile("VantorelPara.ini", GetParam().fileContent);
    }
    // The interface is first set to the opposite language, so the check shows that
    // ApplyLanguageAtStart set it.
    SetInterfaceLanguage(GetParam().expected == Language::English ? Language::Chinese : Language::English);
    EXPECT_EQ(ApplyLanguageAtStart(ProgramPaths::For(GetExeDir())), GetParam().stored);
    EXPECT_EQ(InterfaceLanguage(), GetParam().expected);
    // Restores Chinese for the tests that follow.
    SetInterfaceLanguage(Language::Chinese);
}

// No file gives Chinese and 0. A stored 0 or 1 picks Chinese or English whatever LANG says. Any
// other stored value is returned as it is, while the language follows LANG: zh_CN gives Chinese
// and de_DE gives English.
INSTANTIATE_TEST_SUITE_P(
    Cases, StartLanguage,
    ::testing::Values(
        LanguageCase{"NoFileIsChinese", nullptr, "en_US.UTF-8", 0, Language::Chinese},
        LanguageCase{"StoredChinese", "[LanguageType]\ng_nLanguage=0\n", "en_US.UTF-8", 0, Language::Chinese},
        LanguageCase{"StoredEnglish", "[LanguageType]\ng_nLanguage=1\n", "zh_CN.UTF-8", 1, Language::English},
        LanguageCase{"OtherValueFollowsChineseSystem", "[LanguageType]\ng_nLanguage=5\n", "zh_CN.UTF-8", 5,
                     Language::Chinese},
        LanguageCase{"OtherValueFollowsEnglishSystem", "[LanguageType]\ng_nLanguage=5\n", "de_DE.UTF-8", 5,
                     Language::English}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantorel
