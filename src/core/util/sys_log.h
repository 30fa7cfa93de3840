#pragma once
// The diagnostic text log: sysLog.log (kept small) and ErrorLog.log in the Logs folder.

#include <chrono>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>

namespace vantorel {

/// Writes time-stamped lines to two files in the log folder. Every line opens and
/// closes its file; no lock is held, so lines of two threads writing at once may
/// interleave. A write never reports failure: an unwritable folder loses the line.
class CSysLog {
public:
    /// sysLog.log is started afresh when it is larger than this before a write.
    static constexpr uint32_t kMaxSysLogBytes = 102400;

    /// `logFolder` is the program folder's "Logs"; it is created on the first write.
    explicit CSysLog(std::filesystem::path logFolder);
    virtual ~CSysLog() = default;

    const std::filesystem::path& logFolder() const { return m_logFolder; }
    std::filesystem::path sysLogFile() const { return m_logFolder / "sysLog.log"; }
    std::filesystem::path errorLogFile() const { return m_logFolder / "ErrorLog.log"; }

    /// Appends a line to sysLog.log, first emptying a file of more than 102400 bytes.
    void WriteLog(std::string_view message) const;
    /// Appends a line to ErrorLog.log, which has no size limit.
    void WriteErrorLog(std::string_view message) const;

private:
    void writeLine(const std::filesystem::path& file, bool truncate, std::string_view message) const;

    std::filesystem::path m_logFolder;
};

/// One log line: "YYYY-MM-DD_hhmmss_mmm---message\n", with the local date and time
/// `local` and the millisecond field `milliseconds` (0..999).
std::string FormatLogLine(const std::tm& local, int milliseconds, std::string_view message);

/// The same for a moment of the system clock, in local time.
std::string FormatLogLine(std::chrono::system_clock::time_point when, std::string_view message);

}  // namespace vantorel
