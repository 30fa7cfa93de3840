/*
 * Implements CSysLog. Each write ensures the log folder exists, formats a time-stamped line and
 * opens the file in append or truncate mode. FormatLogLine splits a clock reading into broken-down
 * local time and milliseconds, so the tm overload alone produces the text.
 */
#include "util/sys_log.h"

#include <cstdio>
#include <fstream>

#include "util/sys_file.h"

namespace vantorel {

CSysLog::CSysLog(std::filesystem::path logFolder) : m_logFolder(std::move(logFolder)) {}

void CSysLog::WriteLog(std::string_view message) const {
    const std::filesystem::path file = sysLogFile();
    // The size is read before this line is written, so sysLog.log can pass 102400 bytes by one
    // line before the next write empties it.
    writeLine(file, CSysFile::GetFileLength(file) > kMaxSysLogBytes, message);
}

void CSysLog::WriteErrorLog(std::string_view message) const {
    writeLine(errorLogFile(), false, message);
}

void CSysLog::writeLine(const std::filesystem::path& file, bool truncate, std::string_view message) const {
    // FolderExists is true for any entry, so a file named Logs stays in place; the open below then
    // fails and the line is lost.
    if (!CSysFile::FolderExists(m_logFolder)) {
        CSysFile::CreateFolder(m_logFolder);
    }
    const std::string line = FormatLogLine(std::chrono::system_clock::now(), message);
    std::ofstream out(file, std::ios::binary | (truncate ? std::ios::trunc : std::ios::app));
    if (out) {
        out.write(line.data(), static_cast<std::streamsize>(line.size()));
    }
    // Errors are swallowed: the log never reports to its caller.
}

std::string FormatLogLine(const std::tm& local, int milliseconds, std::string_view message) {
    char prefix[64];
    // Each field is zero-padded to its width, so hour 9, minute 5, second 3 and 7 ms give the time
    // part 090503_007.
    const int n = std::snprintf(prefix, sizeof prefix, "%.4d-%.2d-%.2d_%.2d%.2d%.2d_%.3d---",
                                local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                                local.tm_min, local.tm_sec, milliseconds);
    // A negative snprintf result yields an empty prefix instead of a bad length.
    std::string line(prefix, n > 0 ? static_cast<std::size_t>(n) : 0);
    line += message;
    line += '\n';
    return line;
}

std::string FormatLogLine(std::chrono::system_clock::time_point when, std::string_view message) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
    ::localtime_r(&seconds, &local);
    const auto sinceEpoch = when.time_since_epoch();
    // Subtracting the whole seconds leaves the sub-second part: 1.234 s since the epoch gives 234.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        sinceEpoch - std::chrono::duration_cast<std::chrono::seconds>(sinceEpoch))
                        .count();
    return FormatLogLine(local, static_cast<int>(ms), message);
}

}  // namespace vantorel
