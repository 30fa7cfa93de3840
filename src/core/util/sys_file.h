#pragma once
// File and folder helpers of the log.

#include <cstdint>
#include <filesystem>

namespace vantorel {

/// Stateless file and folder helpers. Safe to call from any thread.
class CSysFile {
public:
    virtual ~CSysFile() = default;

    /// The folder of the running executable (no trailing separator); the current
    /// folder when the executable cannot be found.
    static std::filesystem::path GetModuleFolder();
    /// True when an entry of that name exists, whatever its kind.
    static bool FolderExists(const std::filesystem::path& path);
    /// Creates one folder level (the parent must exist). True on success.
    static bool CreateFolder(const std::filesystem::path& path);
    /// The low 32 bits of the size in bytes of the entry; 0 when there is none.
    static uint32_t GetFileLength(const std::filesystem::path& path);
};

}  // namespace vantorel
