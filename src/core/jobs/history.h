#pragma once
// The history record: a line-oriented text file beside the program (HistoryRecord.ini,
// not an INI file despite its name) with one record per started job.
//
// A record is a start half "<path>|<y>-<m>-<d> <h>:<min>:<s>|" and an end half
// "<h>:<min>:<s>|<percent with two decimals>%|" followed by CR LF; numbers have no
// leading zeros. Files written by earlier versions hold only start halves, all on
// one line; the reader copes with both.
//
// Recorded paths: on this system a job's file is recorded as its absolute POSIX path
// ("/home/op/plots/a.plt"). The reader takes a field as a path when it contains
// ":\" (a Windows path of an old history file) or starts with "/".
//
// User interface thread (the job runner writes from the thread that owns the queue).

#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vantorel {

class WorkQueue;

/// One row of the history list. Empty strings for the parts a record lacks.
struct HistoryRow {
    std::string path;     ///< column 0, the recorded file
    std::string start;    ///< column 1, "y-m-d h:min:s"
    std::string end;      ///< column 2, "h:min:s"
    std::string percent;  ///< column 3, "100.00%"

    friend bool operator==(const HistoryRow&, const HistoryRow&) = default;
};

/// The local time when called. Injected so that tests can fix it.
using LocalClock = std::function<std::tm()>;

/// The local time now (`localtime_r`).
std::tm CurrentLocalTime();

/// The start half of a record: "<path>|<y>-<m>-<d> <h>:<min>:<s>|".
std::string FormatHistoryStart(std::string_view path, const std::tm& time);
/// The end half of a record: "<h>:<min>:<s>|<percent>%|" CR LF, the percentage with
/// two decimals and a decimal point whatever the locale.
std::string FormatHistoryEnd(const std::tm& time, double percent);

/// The path recorded for a job on `folder` / `name`: absolute, with "/" separators.
std::string HistoryJobPath(const std::string& folder, const std::string& name);

/// `WriteHistory`: appends the start half (`isStart`; `percent` is not used) or the
/// end half of a record to `historyFile`, with the local time of `clock`. False (and
/// nothing written) when the file cannot be opened or written.
bool WriteHistory(const std::filesystem::path& historyFile, std::string_view path, bool isStart,
                  double percent, const LocalClock& clock = CurrentLocalTime);

/// The rows of a history file's text, in file order. Each line (CR LF or LF) is read
/// field by field ("|"-separated, leading blanks dropped): a field that is a path
/// starts a row; after it, a field with exactly two "-" and two ":" is the start time,
/// then a field with exactly two ":" the end time, then a field holding "%" the
/// percentage. Anything else is skipped, and a field that did not fit its place is
/// looked at again as a possible path.
std::vector<HistoryRow> ParseHistory(std::string_view text);

/// `LoadHistory`: the rows of `historyFile`; none when it does not exist or cannot be read.
std::vector<HistoryRow> LoadHistory(const std::filesystem::path& historyFile);

/// Splits a recorded path into folder and name: at its last "/" for a POSIX path,
/// otherwise at its last "\" (or, with none, its last "/"). Without a separator the
/// folder is empty.
std::pair<std::string, std::string> SplitHistoryPath(const std::string& path);

/// `OnDrawAgain`: queues the files of the selected rows (positions into `rows`, taken
/// in ascending order) with `QueueFile`, which reads them again and applies page
/// segmentation; a file that no longer exists is reported by the reader and queued
/// with an empty plot. Then the queue's list is refreshed. Returns the number of
/// entries appended.
int OnDrawAgain(const std::vector<HistoryRow>& rows, std::vector<int> selectedRows, WorkQueue& queue);

/// `OnClearHistory`: deletes `historyFile` (no question) and returns the rows of the
/// now missing file, which are none. The next job start creates the file again.
std::vector<HistoryRow> OnClearHistory(const std::filesystem::path& historyFile);

}  // namespace vantorel
