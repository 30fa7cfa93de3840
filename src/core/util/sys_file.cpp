/*
 * Wraps a few Linux filesystem calls as stateless static helpers.
 */
#include "util/sys_file.h"

#include <sys/stat.h>

#include <system_error>

namespace vantorel {

std::filesystem::path CSysFile::GetModuleFolder() {
    std::error_code ec;
    // On Linux, /proc/self/exe is a link to the running executable's path.
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) {
        // If the current folder cannot be read either, this overload returns an empty path.
        return std::filesystem::current_path(ec);
    }
    return exe.parent_path();
}

bool CSysFile::FolderExists(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

bool CSysFile::CreateFolder(const std::filesystem::path& path) {
    // The 0777 mode is reduced by the process umask, and the call fails when the entry already
    // exists.
    return ::mkdir(path.c_str(), 0777) == 0;
}

uint32_t CSysFile::GetFileLength(const std::filesystem::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        return 0;
    }
    // Keeps the low 32 bits, so 0x140000000 bytes reports 0x40000000.
    return static_cast<uint32_t>(static_cast<uint64_t>(st.st_size) & 0xFFFFFFFFu);
}

}  // namespace vantorel
