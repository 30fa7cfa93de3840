/*
 * Decides where the program keeps its per-user files and builds the fixed paths inside that
 * folder. GetExeDir reads the environment and the executable's location into a
 * ProgramFolderSources and hands it to ChooseProgramFolder. ChooseProgramFolder applies the
 * precedence from those inputs alone, so it can be exercised with made-up values. AtStart then
 * fills the chosen folder from the installed defaults, when an installed data folder exists,
 * before For turns the folder into the individual file and folder paths.
 */
#include "settings/program_paths.h"

#include <cstdlib>
#include <system_error>

#include "util/sys_file.h"

namespace vantorel {

namespace {

// An unset variable and one set to an empty string count the same, so VANTOREL_HOME= falls through
// to the other sources.
bool IsSet(const char* value) { return value != nullptr && *value != '\0'; }

}  // namespace

std::optional<std::filesystem::path> InstalledDataFolder() {
    const std::filesystem::path exeFolder = CSysFile::GetModuleFolder();
    // Only the layout <prefix>/bin/<exe> counts as installed, so /usr/bin gives
    // /usr/share/vantorel. Any other folder name returns nothing without checking the disk.
    if (exeFolder.filename() != "bin") {
        return std::nullopt;
    }
    std::filesystem::path data = exeFolder.parent_path() / "share" / "vantorel";
    std::error_code ec;
    // With the error_code overload, a failed lookup reads as "not installed" instead of throwing.
    if (!std::filesystem::is_directory(data, ec)) {
        return std::nullopt;
    }
    return data;
}

std::filesystem::path ChooseProgramFolder(const ProgramFolderSources& sources) {
    if (IsSet(sources.vantorelHome)) {
        return std::filesystem::path(sources.vantorelHome);
    }
    // Without an installed layout the executable's folder wins, even when XDG_DATA_HOME or HOME
    // are set.
    if (!sources.installed) {
        return sources.exeFolder;
    }
    // XDG Base Directory rules: a relative XDG_DATA_HOME is invalid and ignored.
    if (IsSet(sources.xdgDataHome) && std::filesystem::path(sources.xdgDataHome).is_absolute()) {
        return std::filesystem::path(sources.xdgDataHome) / "vantorel";
    }
    if (IsSet(sources.home)) {
        return std::filesystem::path(sources.home) / ".local" / "share" / "vantorel";
    }
    return sources.exeFolder;
}

std::filesystem::path GetExeDir() {
    ProgramFolderSources sources;
    sources.vantorelHome = std::getenv("VANTOREL_HOME");
    // Returning here means the other variables and the module folder are never read when
    // VANTOREL_HOME decides. ChooseProgramFolder returns at its first check and ignores the
    // defaulted fields.
    if (IsSet(sources.vantorelHome)) {
        return ChooseProgramFolder(sources);
    }
    sources.xdgDataHome = std::getenv("XDG_DATA_HOME");
    sources.home = std::getenv("HOME");
    sources.exeFolder = CSysFile::GetModuleFolder();
    // Only whether the data folder exists matters here; AtStart looks it up again to get its
    // defaults path.
    sources.installed = InstalledDataFolder().has_value();
    return ChooseProgramFolder(sources);
}

bool PrepareProgramFolder(const std::filesystem::path& folder, const std::filesystem::path& defaults) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // create_directories does nothing for an existing folder, and the is_directory check then
    // rejects a path that exists as a regular file.
    fs::create_directories(folder, ec);
    if (ec || !fs::is_directory(folder, ec)) {
        return false;
    }
    if (!fs::is_directory(defaults, ec)) {
        return true;
    }
    bool ok = true;
    // Only regular files at the top level of defaults are copied; subfolders and other entries are
    // skipped.
    for (const fs::directory_entry& entry : fs::directory_iterator(defaults, ec)) {
        if (!entry.is_regular_file(ec)) {
            continue;
        }
        const fs::path target = folder / entry.path().filename();
        // Never replaces anything the user has, whatever its kind.
        if (fs::exists(fs::symlink_status(target, ec))) {
            continue;
        }
        // A failed copy marks the result false, but the loop goes on with the remaining defaults.
        if (!fs::copy_file(entry.path(), target, fs::copy_options::skip_existing, ec) || ec) {
            ok = false;
        }
    }
    return ok && !ec;
}

ProgramPaths ProgramPaths::For(const std::filesystem::path& folder) {
    ProgramPaths p;
    p.programFolder = folder;
    // Only joins names onto the folder; nothing is created or checked on disk.
    p.g_strParaFile = folder / "VantorelPara.ini";
    p.g_strHistoryFile = folder / "HistoryRecord.ini";
    p.g_strPlotFolder = folder / "plot";
    p.g_strHidptFile = folder / "Hidpt.chv";
    p.g_strCutptFile = folder / "Cutpt.chv";
    p.g_strSecretFile = folder / "Secret.plt";
    p.defaultAutoPath = folder / "AutoDrawFolder";
    p.defaultSavePath = folder / "SaveFolder";
    p.logFolder = folder / "Logs";
    return p;
}

ProgramPaths ProgramPaths::AtStart() {
    const std::filesystem::path folder = GetExeDir();
    // Defaults come from <data>/defaults; a program run from a build tree skips preparation and
    // only gets the paths.
    if (const auto data = InstalledDataFolder()) {
        // A folder that cannot be made shows up later, where each file is written.
        (void)PrepareProgramFolder(folder, *data / "defaults");
    }
    return For(folder);
}

}  // namespace vantorel
