// vantorel-cli history: the rows of the history record, as the history list shows them.

#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli_command.h"
#include "cli_environment.h"
#include "jobs/history.h"

namespace vantorel::cli {

namespace {

// Prints each row of a history record to standard output, as one JSON object per line or, with
// --table, as tab-separated fields. RunHistory takes the record from --file, or from the
// environment's history path when --file is empty. It checks that an existing path can be opened,
// then loads the rows with LoadHistory and prints them in the order returned.
struct HistoryCliOptions {
    std::string file;  ///< empty: the program folder's history record
    bool table = false;
};

int RunHistory(const HistoryCliOptions& opt) {
    const std::filesystem::path file =
        opt.file.empty() ? CliEnvironment::Load().paths.g_strHistoryFile : std::filesystem::path(opt.file);
    std::error_code ec;
    // A path that exists but is not a regular file, or cannot be opened, is an error. A path that
    // does not exist falls through to LoadHistory. Errors from exists go into ec instead of being
    // thrown, and exists then reports false.
    if (std::filesystem::exists(file, ec) &&
        (!std::filesystem::is_regular_file(file, ec) || !std::ifstream(file, std::ios::binary))) {
        StderrPrompt prompt;
        prompt.setContext(file.string());
        prompt.MessageText("cannot be read");
        return kExitFileError;
    }
    // A missing record is an empty history, as in the program.
    const std::vector<HistoryRow> rows = LoadHistory(file);
    for (const HistoryRow& row : rows) {
        if (opt.table) {
            std::cout << row.path << '\t' << row.start << '\t' << row.end << '\t' << row.percent << '\n';
        } else {
            const nlohmann::json line{
                {"path", row.path}, {"start", row.start}, {"end", row.end}, {"percent", row.percent}};
            // An indent of -1 keeps each row on one line. error_handler_t::replace turns bytes
            // that are not valid UTF-8 into U+FFFD instead of throwing. --table writes those bytes
            // unchanged.
            std::cout << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
        }
    }
    std::cout.flush();
    return kExitOk;
}

constexpr const char* kHistoryHelp =
    "Print the rows of the history record (HistoryRecord.ini of the program folder), oldest first: "
    "one JSON object per line with \"path\", \"start\" (y-m-d h:min:s), \"end\" (h:min:s) and "
    "\"percent\" (\"100.00%\"), each an empty string when the record lacks it; bytes that are not "
    "UTF-8 (GBK file names) are shown as U+FFFD. A missing record prints nothing.";

}  // namespace

void AddCommand_history(CLI::App& app, int& exitCode) {
    // The options are shared so that the callback still owns them after this function returns.
    auto opt = std::make_shared<HistoryCliOptions>();
    CLI::App* cmd = app.add_subcommand("history", kHistoryHelp);
    cmd->add_option("--file", opt->file, "Read this history file instead of the program folder's");
    cmd->add_flag("--table", opt->table,
                  "Tab-separated lines (path, start, end, percent) with the recorded bytes as they stand");
    cmd->callback([opt, &exitCode] { exitCode = RunHistory(*opt); });
}

}  // namespace vantorel::cli
