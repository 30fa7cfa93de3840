/*
 * Runs the settings steps of program start against a ProgramPaths and a ParameterSet.
 * StartSettings runs them in order: load the parameters, fill empty folder settings, load the
 * paper type, load the ink boxes, then create the plot folder. Of these, only a plot folder
 * failure reaches the user, through the prompt.
 */
#include "settings/startup.h"

#include <system_error>

#include "util/sys_file.h"

namespace vantorel {
namespace {

constexpr int kPlotFolderFailed = 4094;  // "Automatic drawing folder creation failed!"

// Folds a failed status query into false, so callers handle no exceptions.
bool isDirectory(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::is_directory(path, ec);
}

/// An empty folder setting becomes its default, which is created when missing.
void fillDefaultFolder(std::string& setting, const std::filesystem::path& defaultFolder) {
    if (!setting.empty()) {
        return;
    }
    setting = defaultFolder.string();
    // The CreateFolder result is dropped, so the setting keeps naming the default folder even when
    // it could not be made.
    if (!isDirectory(defaultFolder)) {
        CSysFile::CreateFolder(defaultFolder);
    }
}

}  // namespace

int ApplyLanguageAtStart(const ProgramPaths& paths) {
    const int stored = LoadLanguage(paths.g_strParaFile);
    // A stored value other than 0 or 1 selects the system language, yet the raw value is returned
    // so the caller still sees what the file held.
    SetInterfaceLanguage(LanguageForSetting(stored));
    return stored;
}

void LoadSettingsAtStart(const ProgramPaths& paths, ParameterSet& params) {
    LoadPara(paths.g_strParaFile, params);
    fillDefaultFolder(params.g_strAutoPath, paths.defaultAutoPath);
    fillDefaultFolder(params.g_strSavePath, paths.defaultSavePath);
    LoadPaperType(paths.g_strParaFile, params);
}

bool CreatePlotFolderAtStart(const ProgramPaths& paths, IUserPrompt& prompt) {
    if (isDirectory(paths.g_strPlotFolder)) {
        return true;
    }
    // CreateFolder makes one level only; success needs both mkdir returning 0 and a directory
    // afterwards.
    if (CSysFile::CreateFolder(paths.g_strPlotFolder) && isDirectory(paths.g_strPlotFolder)) {
        return true;
    }
    prompt.Message(kPlotFolderFailed);
    return false;
}

void StartSettings(const ProgramPaths& paths, ParameterSet& params, IUserPrompt& prompt) {
    LoadSettingsAtStart(paths, params);
    LoadInkBoxes(paths.g_strParaFile, params);
    CreatePlotFolderAtStart(paths, prompt);
}

}  // namespace vantorel
