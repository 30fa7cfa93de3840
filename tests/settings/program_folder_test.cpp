// Guards where the program folder is (VANTOREL_HOME, the user's data folder when
// installed, the executable's folder in a build tree) and its first start from the
// shipped defaults, which never overwrites what the user has.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "settings/parameter_set.h"
#include "settings/program_paths.h"
#include "support/temp_dir.h"

namespace vantorel {
namespace {

namespace fs = std::filesystem;

// sources is the whole input to ChooseProgramFolder; expected is the folder it must return.
struct FolderCase {
    const char* name;
    ProgramFolderSources sources;
    fs::path expected;
};

// Makes gtest print the case name instead of the struct's raw bytes when a case fails.
void PrintTo(const FolderCase& c, std::ostream* os) { *os << c.name; }

class ProgramFolderChoice : public ::testing::TestWithParam<FolderCase> {};

TEST_P(ProgramFolderChoice, FollowsTheEnvironmentAndTheLayout) {
    EXPECT_EQ(ChooseProgramFolder(GetParam().sources), GetParam().expected);
}

// The executable folder is fixed at /opt/v/bin, so every fallback case compares against it. A
// nullptr argument stands for an unset variable.
ProgramFolderSources Sources(const char* vantorelHome, const char* xdg, const char* home, bool installed) {
    return ProgramFolderSources{vantorelHome, xdg, home, "/opt/v/bin", installed};
}

// A non-empty VANTOREL_HOME wins in both layouts. When installed, an absolute, non-empty XDG data
// home plus "vantorel" comes next, then HOME plus ".local/share/vantorel", then the executable
// folder. In a build tree, XDG and HOME are ignored.
INSTANTIATE_TEST_SUITE_P(
    Sources, ProgramFolderChoice,
    ::testing::Values(
        FolderCase{"VantorelHomeWinsWhenInstalled", Sources("/srv/cutter", "/x", "/home/a", true), "/srv/cutter"},
        FolderCase{"VantorelHomeWinsInBuildTree", Sources("/srv/cutter", nullptr, "/home/a", false), "/srv/cutter"},
        FolderCase{"EmptyVantorelHomeIsUnset", Sources("", "/data", "/home/a", true), "/data/vantorel"},
        FolderCase{"InstalledUsesXdgDataHome", Sources(nullptr, "/data", "/home/a", true), "/data/vantorel"},
        FolderCase{"InstalledWithoutXdgUsesHome", Sources(nullptr, nullptr, "/home/a", true),
                   "/home/a/.local/share/vantorel"},
        FolderCase{"RelativeXdgDataHomeIsIgnored", Sources(nullptr, "data", "/home/a", true),
                   "/home/a/.local/share/vantorel"},
        FolderCase{"EmptyXdgDataHomeIsIgnored", Sources(nullptr, "", "/home/a", true),
                   "/home/a/.local/share/vantorel"},
        FolderCase{"InstalledWithoutAnyHomeUsesExeFolder", Sources(nullptr, nullptr, nullptr, true), "/opt/v/bin"},
        FolderCase{"BuildTreeUsesExeFolder", Sources(nullptr, "/data", "/home/a", false), "/opt/v/bin"}),
    [](const auto& info) { return std::string(info.param.name); });

class FirstStart : public ::testing::Test {
protected:
    // Creates share/defaults inside the temporary folder; each test puts its own shipped files
    // there.
    fs::path Defaults() {
        const fs::path d = tmp.path() / "share" / "defaults";
        fs::create_directories(d);
        return d;
    }
    test::TempDir tmp;
};

TEST_F(FirstStart, CreatesTheFolderAndCopiesTheDefaults) {
    const fs::path defaults = Defaults();
    std::ofstream(defaults / "VantorelPara.ini") << "[MachineType]\ng_nMachineType=6\n";
    const fs::path folder = tmp.path() / "data" / "vantorel";
    // The parent "data" does not exist yet, so PrepareProgramFolder must create the missing levels
    // too.
    ASSERT_TRUE(PrepareProgramFolder(folder, defaults));
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_EQ(test::ReadFileBytes(folder / "VantorelPara.ini"), "[MachineType]\ng_nMachineType=6\n");
}

TEST_F(FirstStart, NeverOverwritesWhatTheUserHas) {
    const fs::path defaults = Defaults();
    std::ofstream(defaults / "VantorelPara.ini") << "[MachineType]\ng_nMachineType=6\n";
    std::ofstream(defaults / "HistoryRecord.ini") << "";
    const fs::path folder = tmp.path() / "home";
    fs::create_directories(folder);
    std::ofstream(folder / "VantorelPara.ini") << "[MachineType]\ng_nMachineType=2\n";
    fs::create_symlink(tmp.path() / "elsewhere", folder / "HistoryRecord.ini");  // dangling: still the user's

    // A dangling symlink counts as an existing user file: it must stay a symlink, and no copy may
    // be written through it, which is why "elsewhere" must still not exist.
    ASSERT_TRUE(PrepareProgramFolder(folder, defaults));
    EXPECT_EQ(test::ReadFileBytes(folder / "VantorelPara.ini"), "[MachineType]\ng_nMachineType=2\n");
    EXPECT_TRUE(fs::is_symlink(folder / "HistoryRecord.ini"));
    EXPECT_FALSE(fs::exists(tmp.path() / "elsewhere"));
}

TEST_F(FirstStart, WithoutDefaultsOnlyCreatesTheFolder) {
    const fs::path folder = tmp.path() / "fresh";
    // A missing defaults folder is not a failure.
    ASSERT_TRUE(PrepareProgramFolder(folder, tmp.path() / "no-defaults"));
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_TRUE(fs::is_empty(folder));
}

TEST_F(FirstStart, AFileInTheWayIsAFailure) {
    const fs::path inTheWay = tmp.WriteFile("vantorel", "not a folder");
    // A regular file at the folder's path makes it return false and leaves that file's content as
    // it was.
    EXPECT_FALSE(PrepareProgramFolder(inTheWay, Defaults()));
    EXPECT_EQ(test::ReadFileBytes(inTheWay), "not a folder");
}

// The shipped settings file holds exactly the initial values of the parameter set,
// with the paper type errors at their initial 1000 and the language Chinese.
TEST(ShippedDefaults, LoadAsTheInitialParameterSet) {
    const fs::path file = test::SourceDir() / "resources" / "defaults" / "VantorelPara.ini";
    ASSERT_TRUE(fs::is_regular_file(file));
    ParameterSet loaded;
    loaded.g_dGraphWidth = -1;  // every value must come from the file
    loaded.g_nLineWidth = -1;
    loaded.g_nKnifeAngle = -1;
    loaded.PlotterXError = loaded.PlotterYError = -1;
    LoadPara(file, loaded);
    // The return is 0 with errors equal to the initial ones, so the shipped file must hold
    // nPaperType=0 and its own PaperType0 section; a file without a paper type would load zero
    // errors.
    EXPECT_EQ(LoadPaperType(file, loaded), 0);
    // Read separately, because LoadPara does not touch g_nLanguage.
    loaded.g_nLanguage = LoadLanguage(file);
    EXPECT_EQ(loaded, ParameterSet{});
}

}  // namespace
}  // namespace vantorel
