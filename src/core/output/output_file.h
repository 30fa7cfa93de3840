#pragma once
// Writing output files so that a failed write never leaves a half-written file.

#include <filesystem>
#include <string>
#include <string_view>

namespace vantorel {

/// How writing an output file ended: success, or the file and the system's reason.
struct FileWriteResult {
    bool ok = true;
    std::filesystem::path path;  ///< the file that could not be written (empty on success)
    std::string reason;          ///< the system's error text (empty on success)

    explicit operator bool() const { return ok; }
    /// "<path>: <reason>", for a message to the user.
    std::string message() const { return path.string() + ": " + reason; }
};

/// Replaces the file at `path` by `text`. The text goes to a new file in the same
/// folder first and is renamed over the target only when it has been written whole,
/// so an existing file is either replaced by the complete text or left as it was.
/// Any thread may call it.
FileWriteResult ReplaceFileContents(const std::filesystem::path& path, std::string_view text);

/// Replaces two files together: when either cannot be written, neither changes.
FileWriteResult ReplaceFilePair(const std::filesystem::path& first, std::string_view firstText,
                                const std::filesystem::path& second, std::string_view secondText);

}  // namespace vantorel
