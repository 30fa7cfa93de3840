#pragma once
// The program folder and the fixed files and folders kept in it.

#include <filesystem>
#include <optional>

namespace vantorel {

/// The shipped data folder of an installed program: `<prefix>/share/vantorel` for an
/// executable in `<prefix>/bin` (fonts, string table, default settings). Nothing when
/// the executable runs from a build tree (no such folder beside it).
std::optional<std::filesystem::path> InstalledDataFolder();

/// Where the program folder is, from what the process was started with.
struct ProgramFolderSources {
    const char* vantorelHome = nullptr;  ///< $VANTOREL_HOME
    const char* xdgDataHome = nullptr;   ///< $XDG_DATA_HOME
    const char* home = nullptr;          ///< $HOME
    std::filesystem::path exeFolder;     ///< folder of the running executable
    bool installed = false;              ///< the executable is in an installed layout
};

/// $VANTOREL_HOME when set and not empty; otherwise, for an installed program, the
/// user's data folder `$XDG_DATA_HOME/vantorel` (`$HOME/.local/share/vantorel` when
/// XDG_DATA_HOME is unset, empty or not absolute); otherwise the executable's folder.
/// An installed program without a usable HOME falls back to the executable's folder.
std::filesystem::path ChooseProgramFolder(const ProgramFolderSources& sources);

/// The program folder of this process: `ChooseProgramFolder` with the environment.
std::filesystem::path GetExeDir();

/// First start of an installed program: creates `folder` (with its parents) when it is
/// missing and copies every file of `defaults` that the folder lacks; files already
/// there are never overwritten. A missing `defaults` folder copies nothing. False when
/// the folder cannot be created or a default cannot be copied.
bool PrepareProgramFolder(const std::filesystem::path& folder, const std::filesystem::path& defaults);

/// The fixed paths of the program folder, computed once at start.
struct ProgramPaths {
    std::filesystem::path programFolder;
    std::filesystem::path g_strParaFile;     ///< VantorelPara.ini
    std::filesystem::path g_strHistoryFile;  ///< HistoryRecord.ini
    std::filesystem::path g_strPlotFolder;   ///< plot
    std::filesystem::path g_strHidptFile;    ///< Hidpt.chv
    std::filesystem::path g_strCutptFile;    ///< Cutpt.chv
    std::filesystem::path g_strSecretFile;   ///< Secret.plt
    std::filesystem::path defaultAutoPath;   ///< AutoDrawFolder
    std::filesystem::path defaultSavePath;   ///< SaveFolder
    std::filesystem::path logFolder;         ///< Logs

    /// All paths below `folder`.
    static ProgramPaths For(const std::filesystem::path& folder);
    /// The paths of this process's program folder (`GetExeDir`), after preparing that
    /// folder from the installed defaults (`PrepareProgramFolder`) when the program
    /// is installed. Program start only.
    static ProgramPaths AtStart();
};

}  // namespace vantorel
