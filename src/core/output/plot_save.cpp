/*
 * Saves the plot as HPGL into the save folder. The target is built from the folder and the last
 * path component of the current name, the user is asked before anything existing is replaced, and
 * the file is written through WritePlotHpglFile. Every ending is reported through the prompt under
 * a message code and returned as a SaveOutcome.
 */
#include "output/plot_save.h"

#include <filesystem>
#include <system_error>

#include "output/hpgl_writer.h"
#include "settings/parameter_set.h"
#include "util/user_prompt.h"

namespace vantorel {
namespace {

constexpr int kMsgFileOpeningFailed = 4090;  // "File opening failed!"
constexpr int kAskReplace = 4095;            // "File already exist,replace it or not?"
constexpr int kMsgSavedTo = 4096;            // "Successfully saved to"

}  // namespace

SaveOutcome OnSave(const CPlotData& plot, std::string_view currentFileName, const ParameterSet& params,
                   IUserPrompt& prompt) {
    // For "a/b/job.plt" this is "job.plt"; a name ending in a separator gives an empty name.
    const std::filesystem::path name = std::filesystem::path(currentFileName).filename();
    const std::filesystem::path target = std::filesystem::path(params.g_strSavePath) / name;
    if (name.empty() || name == "." || name == "..") {
        prompt.Message(kMsgFileOpeningFailed, target.string() + ": no file name to save under");
        return SaveOutcome::Failed;
    }
    std::error_code ec;
    // symlink_status counts a dangling link as existing. If the status cannot be read, ec is
    // ignored and the file is treated as absent, so no question is asked.
    if (std::filesystem::exists(std::filesystem::symlink_status(target, ec)) &&
        !prompt.AskYesNo(kAskReplace)) {
        return SaveOutcome::Declined;
    }
    if (const FileWriteResult r = WritePlotHpglFile(target, plot, false, params.m_dRadius); !r) {
        prompt.Message(kMsgFileOpeningFailed, r.message());
        return SaveOutcome::Failed;
    }
    prompt.Message(kMsgSavedTo, target.string());
    return SaveOutcome::Saved;
}

}  // namespace vantorel
