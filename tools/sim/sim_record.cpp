/*
 * Keeps the simulator's record in two forms behind the same calls: FolderRecord writes into one
 * folder on disk, and MemoryRecord holds lines and files in maps under a mutex. Both take JSON
 * lines, appended bytes, whole-file writes and renames by plain name. FolderRecord opens the file
 * anew for each call, refuses names that are not plain, and prints only its first failure to
 * stderr, then carries on. MemoryRecord stores the JSON values themselves, not their text.
 */
#include "sim_record.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <system_error>

namespace vantorel {

namespace {

// A plain file name of the folder: no separator, not "." or "..".
bool isPlainName(std::string_view name) {
    // An embedded NUL is refused too, because the C path would be cut short at it.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

bool writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        // An interrupted write is retried; after a partial write the loop goes on from where it
        // stopped, and zero or an error ends it with false.
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// The job number of a name "job-<digits>-…", or 0.
int jobNumberOf(std::string_view name) {
    constexpr std::string_view kPrefix = "job-";
    if (name.substr(0, kPrefix.size()) != kPrefix) {
        return 0;
    }
    name.remove_prefix(kPrefix.size());
    int number = 0;
    const auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), number);
    // At least one digit must be followed directly by '-': "job-12-x" gives 12, while "job-12",
    // "job-x" and a number too large for int give 0.
    if (ec != std::errc() || end == name.data() || end == name.data() + name.size() || *end != '-') {
        return 0;
    }
    return number;
}

}  // namespace

std::string JsonLine(const nlohmann::ordered_json& value) {
    // Indent -1 keeps the value on one line; the replace handler turns invalid UTF-8 into
    // replacement characters instead of throwing.
    return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::unique_ptr<FolderRecord> FolderRecord::Open(const std::filesystem::path& folder, std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // The result of create_directories is not checked; this test covers both a folder that already
    // existed and one just made.
    if (!std::filesystem::is_directory(folder, ec)) {
        error = "cannot create the folder " + folder.string();
        return nullptr;
    }
    // Opening the frames file with the same flags that appends use makes a folder that cannot be
    // written fail here, rather than at the first record.
    const auto probe = folder / "frames.jsonl";
    const int fd = ::open(probe.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot write into " + folder.string() + ": " + std::strerror(errno);
        return nullptr;
    }
    ::close(fd);
    return std::unique_ptr<FolderRecord>(new FolderRecord(folder));
}

std::filesystem::path FolderRecord::pathOf(std::string_view name) const {
    return m_folder / std::string(name);
}

void FolderRecord::reportFailure(std::string_view what, std::string_view name) {
    // Only the first failure is printed; later ones are dropped silently, and the record keeps
    // working.
    if (!m_reported) {
        m_reported = true;
        std::fprintf(stderr, "vantorel-sim: cannot %.*s %.*s in %s (%s); further failures are not reported\n",
                     static_cast<int>(what.size()), what.data(), static_cast<int>(name.size()), name.data(),
                     m_folder.c_str(), std::strerror(errno));
    }
}

void FolderRecord::appendBytes(std::string_view name, const char* data, std::size_t size) {
    if (!isPlainName(name)) {
        reportFailure("write", name);
        return;
    }
    // O_NOFOLLOW: a link planted in the folder is not followed out of it.
    const int fd = ::open(pathOf(name).c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        reportFailure("append to", name);
        return;
    }
    // On a failed write, whatever was already appended stays in the file.
    if (!writeAll(fd, data, size)) {
        reportFailure("append to", name);
    }
    ::close(fd);
}

void FolderRecord::line(std::string_view file, const nlohmann::ordered_json& value) {
    std::string text = JsonLine(value);
    text.push_back('\n');
    appendBytes(file, text.data(), text.size());
}

void FolderRecord::append(std::string_view name, ByteView bytes) {
    appendBytes(name, reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

void FolderRecord::write(std::string_view name, ByteView bytes) {
    if (!isPlainName(name)) {
        reportFailure("write", name);
        return;
    }
    // A fresh temporary file beside the target, then one rename: readers never see
    // half a file, and the rename replaces whatever stood there without following it.
    const std::string temp = ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(++m_tempCounter);
    const auto tempPath = pathOf(temp);
    const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        reportFailure("write", name);
        return;
    }
    const bool ok = writeAll(fd, reinterpret_cast<const char*>(bytes.data()), bytes.size());
    ::close(fd);
    std::error_code ec;
    if (ok) {
        std::filesystem::rename(tempPath, pathOf(name), ec);
    }
    // The temporary file is removed whenever writing or renaming failed, and the target is left as
    // it was.
    if (!ok || ec) {
        std::filesystem::remove(tempPath, ec);
        reportFailure("write", name);
    }
}

void FolderRecord::rename(std::string_view from, std::string_view to) {
    if (!isPlainName(from) || !isPlainName(to)) {
        // Failures are reported under the source name.
        reportFailure("rename", from);
        return;
    }
    std::error_code ec;
    std::filesystem::rename(pathOf(from), pathOf(to), ec);
    if (ec) {
        reportFailure("rename", from);
    }
}

int FolderRecord::firstFreeJobNumber() {
    int highest = 0;
    std::error_code ec;
    // An iteration error ends the scan; names that do not start "job-<digits>-" count as 0, so an
    // empty folder gives 1, and job-3-… beside job-7-… gives 8.
    for (auto it = std::filesystem::directory_iterator(m_folder, ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        highest = std::max(highest, jobNumberOf(it->path().filename().string()));
    }
    return highest + 1;
}

void MemoryRecord::line(std::string_view file, const nlohmann::ordered_json& value) {
    JsonLine(value);  // the same serialisation as on disk must not fail
    std::lock_guard lock(m_mutex);
    m_lines[std::string(file)].push_back(value);
}

void MemoryRecord::write(std::string_view name, ByteView bytes) {
    std::lock_guard lock(m_mutex);
    m_files[std::string(name)] = Bytes(bytes.begin(), bytes.end());
}

void MemoryRecord::append(std::string_view name, ByteView bytes) {
    std::lock_guard lock(m_mutex);
    // operator[] starts a missing file empty, so appending to a new name creates it.
    Bytes& file = m_files[std::string(name)];
    file.insert(file.end(), bytes.begin(), bytes.end());
}

void MemoryRecord::rename(std::string_view from, std::string_view to) {
    std::lock_guard lock(m_mutex);
    const auto it = m_files.find(from);
    // Renaming a name that is not there does nothing; an existing target is replaced.
    if (it == m_files.end()) {
        return;
    }
    Bytes bytes = std::move(it->second);
    m_files.erase(it);
    m_files[std::string(to)] = std::move(bytes);
}

std::vector<nlohmann::ordered_json> MemoryRecord::lines(const std::string& file) const {
    std::lock_guard lock(m_mutex);
    const auto it = m_lines.find(file);
    // A copy is returned, so the caller can use it after the lock is released.
    return it == m_lines.end() ? std::vector<nlohmann::ordered_json>{} : it->second;
}

const Bytes* MemoryRecord::file(const std::string& name) const {
    std::lock_guard lock(m_mutex);
    const auto it = m_files.find(name);
    return it == m_files.end() ? nullptr : &it->second;
}

std::vector<std::string> MemoryRecord::fileNames() const {
    std::lock_guard lock(m_mutex);
    // Names come out in the map's iteration order.
    std::vector<std::string> names;
    for (const auto& [name, bytes] : m_files) {
        names.push_back(name);
    }
    return names;
}

}  // namespace vantorel
