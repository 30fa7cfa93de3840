#pragma once
// The program folder and the fixed files and folders kept in it.

#include <filesystem>

namespace vantorel {

/// The program folder: $VANTOREL_HOME when set and not empty, otherwise the folder
/// of the running executable.
std::filesystem::path GetExeDir();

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
};

}  // namespace vantorel
