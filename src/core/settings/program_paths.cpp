#include "settings/program_paths.h"

#include <cstdlib>

#include "util/sys_file.h"

namespace vantorel {

std::filesystem::path GetExeDir() {
    if (const char* home = std::getenv("VANTOREL_HOME"); home != nullptr && *home != '\0') {
        return std::filesystem::path(home);
    }
    return CSysFile::GetModuleFolder();
}

ProgramPaths ProgramPaths::For(const std::filesystem::path& folder) {
    ProgramPaths p;
    p.programFolder = folder;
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

}  // namespace vantorel
