/*
 * Replaces files without leaving a half-written target: the text is first written whole to a new
 * temporary file in the target's folder, which is then renamed over the target. writeTemporary
 * creates the file through createTemporaryBeside, writes every byte and closes it. moveInto
 * performs the rename. ReplaceFileContents chains the two steps. ReplaceFilePair writes both
 * temporary files before renaming either. Each failure path removes the temporary files it leaves
 * behind and returns a FileWriteResult with the target path and the system's text for the error
 * code.
 */
#include "output/output_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <system_error>

namespace vantorel {
namespace {

// The reported path is always the target, never the temporary name, so the user sees the file they
// asked for.
FileWriteResult failure(const std::filesystem::path& path, int error) {
    return {false, path, std::strerror(error)};
}

/// A fresh file beside `target` (same folder, so that rename() stays atomic).
/// Created with O_EXCL and mode 0666 so that the usual umask applies.
int createTemporaryBeside(const std::filesystem::path& target, std::filesystem::path& tempPath) {
    // Shared by all threads: with the process id in the name, two concurrent writers of one target
    // never pick the same temporary name.
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath = target;
        // For a target "out.plt" in process 1234 with counter 0, this gives "out.plt.tmp-1234-0".
        tempPath += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1));
        const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // Only a name collision is retried; any other failure goes back at once with errno still
        // set by open().
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    // After 100 collisions, errno is set so the caller reports "file exists" text rather than a
    // stale error.
    errno = EEXIST;
    return -1;
}

/// Writes `text` to a new temporary file beside `target`; on success `tempPath`
/// names it and the caller renames or removes it.
FileWriteResult writeTemporary(const std::filesystem::path& target, std::string_view text,
                               std::filesystem::path& tempPath) {
    std::error_code ec;
    // A directory target is rejected before anything is written; if the check itself fails, ec is
    // ignored and the write goes ahead.
    if (std::filesystem::is_directory(target, ec)) {
        return failure(target, EISDIR);
    }
    const int fd = createTemporaryBeside(target, tempPath);
    if (fd < 0) {
        return failure(target, errno);
    }
    const char* data = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        // write() may take fewer bytes than asked, so the loop advances by n until nothing is
        // left.
        const ssize_t n = ::write(fd, data, left);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            // A zero return sets no errno, so EIO stands in as the reported reason.
            const int error = n < 0 ? errno : EIO;
            ::close(fd);
            ::unlink(tempPath.c_str());
            return failure(target, error);
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    // close() can report a write error that was delayed, so the file is renamed only after close()
    // succeeds.
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(tempPath.c_str());
        return failure(target, error);
    }
    return {};
}

FileWriteResult moveInto(const std::filesystem::path& tempPath, const std::filesystem::path& target) {
    if (::rename(tempPath.c_str(), target.c_str()) != 0) {
        const int error = errno;
        ::unlink(tempPath.c_str());
        return failure(target, error);
    }
    return {};
}

}  // namespace

FileWriteResult ReplaceFileContents(const std::filesystem::path& path, std::string_view text) {
    std::filesystem::path temp;
    // On failure, writeTemporary has already removed its file or never created one.
    if (FileWriteResult r = writeTemporary(path, text, temp); !r) {
        return r;
    }
    return moveInto(temp, path);
}

FileWriteResult ReplaceFilePair(const std::filesystem::path& first, std::string_view firstText,
                                const std::filesystem::path& second, std::string_view secondText) {
    std::filesystem::path firstTemp;
    std::filesystem::path secondTemp;
    if (FileWriteResult r = writeTemporary(first, firstText, firstTemp); !r) {
        return r;
    }
    // The first temporary file is still unrenamed here, so removing it leaves the first target
    // untouched.
    if (FileWriteResult r = writeTemporary(second, secondText, secondTemp); !r) {
        ::unlink(firstTemp.c_str());
        return r;
    }
    // Both files are complete before the first rename; if that rename fails, the second temporary
    // file is removed.
    if (FileWriteResult r = moveInto(firstTemp, first); !r) {
        ::unlink(secondTemp.c_str());
        return r;
    }
    return moveInto(secondTemp, second);
}

}  // namespace vantorel
