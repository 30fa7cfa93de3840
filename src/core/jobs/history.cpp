/*
 * Writes and reads the job history file. Each job appends a start half, "path|Y-M-D h:m:s|", when
 * it begins and an end half, "h:m:s|percent%|" plus CRLF, when it ends; each half opens the file
 * in append mode and flushes. ParseHistory splits the text into lines and scans each line's
 * '|'-separated fields for recorded paths, taking the start, end and percent after a path only
 * while they fit. Lines with missing or malformed halves therefore still yield rows. OnDrawAgain
 * splits the stored paths back into folder and name to queue them again.
 */
#include "jobs/history.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <memory>
#include <system_error>

#include "jobs/work_queue.h"

namespace vantorel {

namespace {

constexpr std::string_view kBlanks = " \t\r\n\v\f";

std::string_view StripLeadingBlanks(std::string_view s) {
    const std::size_t first = s.find_first_not_of(kBlanks);
    return first == std::string_view::npos ? std::string_view{} : s.substr(first);
}

/// The text before the first "|" of `line`, leading blanks dropped. Only call when
/// the line holds a "|".
std::string_view PeekField(std::string_view line) {
    return StripLeadingBlanks(line.substr(0, line.find('|')));
}

void DropField(std::string_view& line) {
    // Without a '|', find gives npos and npos + 1 wraps to 0, so nothing is removed; callers check
    // for '|' first.
    line.remove_prefix(line.find('|') + 1);
}

std::size_t Count(std::string_view s, char c) {
    return static_cast<std::size_t>(std::count(s.begin(), s.end(), c));
}

bool IsPosixPath(std::string_view field) {
    return !field.empty() && field.front() == '/';
}

bool IsRecordedPath(std::string_view field) {
    // A path holds a drive-letter ":\" or starts with '/'.
    return field.find(":\\") != std::string_view::npos || IsPosixPath(field);
}

// A start time has two dashes and two colons; a field starting with '/' is a path even if it holds
// such characters.
bool IsStartTime(std::string_view field) {
    return !IsPosixPath(field) && Count(field, '-') == 2 && Count(field, ':') == 2;
}

// Two colons suffice here because an end time is only tried right after a start time was taken.
bool IsEndTime(std::string_view field) {
    return !IsPosixPath(field) && Count(field, ':') == 2;
}

bool IsPercent(std::string_view field) {
    return !IsPosixPath(field) && field.find('%') != std::string_view::npos;
}

/// Takes the next field of `line` into `out` when there is one and `fits` accepts it.
template <typename Fits>
bool TakeFieldIf(std::string_view& line, Fits fits, std::string& out) {
    // A field with no closing '|' belongs to a cut-off line and is not taken.
    if (line.find('|') == std::string_view::npos) {
        return false;
    }
    const std::string_view field = PeekField(line);
    if (!fits(field)) {
        return false;
    }
    out.assign(field);
    DropField(line);
    return true;
}

void ParseLine(std::string_view line, std::vector<HistoryRow>& rows) {
    // Fields are consumed one by one and non-path fields are skipped, so a line holding several
    // records yields several rows.
    while (line.find('|') != std::string_view::npos) {
        const std::string_view field = PeekField(line);
        DropField(line);
        if (!IsRecordedPath(field)) {
            continue;
        }
        HistoryRow row;
        row.path.assign(field);
        // The end is tried only after a start and the percent only after an end; a job that never
        // ended gives a row with path and start only.
        if (TakeFieldIf(line, IsStartTime, row.start) && TakeFieldIf(line, IsEndTime, row.end)) {
            TakeFieldIf(line, IsPercent, row.percent);
        }
        rows.push_back(std::move(row));
    }
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

std::tm CurrentLocalTime() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

std::string FormatHistoryStart(std::string_view path, const std::tm& time) {
    std::string half(path);
    half += '|';
    // Numbers are not zero-padded, e.g. month 3, day 5 gives "-3-5 ".
    half += std::to_string(time.tm_year + 1900) + '-' + std::to_string(time.tm_mon + 1) + '-' +
            std::to_string(time.tm_mday) + ' ';
    half +=
        std::to_string(time.tm_hour) + ':' + std::to_string(time.tm_min) + ':' + std::to_string(time.tm_sec);
    half += '|';
    return half;
}

std::string FormatHistoryEnd(const std::tm& time, double percent) {
    std::string half = std::to_string(time.tm_hour) + ':' + std::to_string(time.tm_min) + ':' +
                       std::to_string(time.tm_sec) + '|';
    // to_chars, not printf: the program runs with the user's locale, whose decimal
    // separator may be a comma.
    char number[64];
    // A fixed format with two decimals turns 87.5 into "87.50"; if to_chars fails, ptr is replaced
    // by number and nothing is appended.
    const auto written = std::to_chars(number, number + sizeof number, percent, std::chars_format::fixed, 2);
    half.append(number, written.ec == std::errc{} ? written.ptr : number);
    half += "%|\r\n";
    return half;
}

std::string HistoryJobPath(const std::string& folder, const std::string& name) {
    std::error_code ec;
    std::filesystem::path full = std::filesystem::path(folder) / name;
    // If absolute() fails, the joined path is kept; lexically_normal only rewrites "." and ".."
    // textually.
    const std::filesystem::path absolute = std::filesystem::absolute(full, ec);
    if (!ec) {
        full = absolute;
    }
    return full.lexically_normal().string();
}

bool WriteHistory(const std::filesystem::path& historyFile, std::string_view path, bool isStart,
                  double percent, const LocalClock& clock) {
    // Append mode plus a flush after each half keeps a start half in the file even when the end
    // half never comes.
    const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(historyFile.c_str(), "ab"));
    if (!file) {
        return false;
    }
    const std::tm now = clock();
    const std::string half = isStart ? FormatHistoryStart(path, now) : FormatHistoryEnd(now, percent);
    return std::fwrite(half.data(), 1, half.size(), file.get()) == half.size() &&
           std::fflush(file.get()) == 0;
}

std::vector<HistoryRow> ParseHistory(std::string_view text) {
    std::vector<HistoryRow> rows;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // CRLF line ends lose their '\r' here.
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        ParseLine(line, rows);
        // A final line without a newline is still parsed.
        if (end == std::string_view::npos) {
            break;
        }
        text.remove_prefix(end + 1);
    }
    return rows;
}

std::vector<HistoryRow> LoadHistory(const std::filesystem::path& historyFile) {
    // A folder of that name opens like a file on this system and fails on reading.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(historyFile, ec)) {
        return {};
    }
    const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(historyFile.c_str(), "rb"));
    if (!file) {
        return {};
    }
    std::string text;
    char buffer[65536];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) {
        text.append(buffer, got);
    }
    return ParseHistory(text);
}

std::pair<std::string, std::string> SplitHistoryPath(const std::string& path) {
    // POSIX paths split at the last '/' and others at the last '\', falling back to '/'; with no
    // separator at all, the folder is empty and the whole path is the name.
    std::size_t cut = IsPosixPath(path) ? path.rfind('/') : path.rfind('\\');
    if (cut == std::string::npos) {
        cut = path.rfind('/');
    }
    if (cut == std::string::npos) {
        return {std::string{}, path};
    }
    return {path.substr(0, cut), path.substr(cut + 1)};
}

int OnDrawAgain(const std::vector<HistoryRow>& rows, std::vector<int> selectedRows, WorkQueue& queue) {
    // Rows are queued in ascending row order; out-of-range indices are skipped and a repeated
    // index queues that file again.
    std::sort(selectedRows.begin(), selectedRows.end());
    int queued = 0;
    for (const int row : selectedRows) {
        if (row < 0 || row >= static_cast<int>(rows.size())) {
            continue;
        }
        const auto [folder, name] = SplitHistoryPath(rows[static_cast<std::size_t>(row)].path);
        // "/a.plt" splits into an empty folder: the file is in the root folder.
        queued += queue.QueueFile(folder.empty() && IsPosixPath(rows[static_cast<std::size_t>(row)].path)
                                      ? std::filesystem::path("/")
                                      : std::filesystem::path(folder),
                                  name);
    }
    // Called once after all rows, even when nothing was queued.
    queue.Changed();
    return queued;
}

std::vector<HistoryRow> OnClearHistory(const std::filesystem::path& historyFile) {
    std::error_code ec;
    // A failed removal is ignored; reloading returns an empty list when the file is gone, or its
    // rows when it remains.
    std::filesystem::remove(historyFile, ec);
    return LoadHistory(historyFile);
}

}  // namespace vantorel
