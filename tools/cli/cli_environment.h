#pragma once
// The program folder and settings as the command-line tool sees them, and its prompt.

#include <string>
#include <string_view>

#include "settings/parameter_set.h"
#include "settings/program_paths.h"
#include "util/user_prompt.h"

namespace vantorel::cli {

/// The fixed paths of the program folder (`GetExeDir()`: $VANTOREL_HOME when set)
/// and the settings of its parameter file. Reading changes nothing on disk: no
/// folder is created and a missing parameter file leaves the built-in values.
struct CliEnvironment {
    ProgramPaths paths;
    ParameterSet params;

    static CliEnvironment Load();
};

/// Prints each message as one line on stderr, "vantorel-cli: <context>: <text>",
/// in English whatever the interface language (the tool's output goes to scripts
/// and logs). Questions are answered "no": nothing is replaced or deleted without
/// a user.
class StderrPrompt final : public IUserPrompt {
public:
    /// The file or object the messages are about (may be empty).
    void setContext(std::string context) { m_context = std::move(context); }

    void Message(int id, std::string_view detail = {}) override;
    void MessageText(std::string_view text) override;
    bool AskOkCancel(int, int) override { return false; }
    bool AskYesNo(int, int) override { return false; }

    /// How many messages were printed.
    int count() const { return m_count; }

private:
    std::string m_context;
    int m_count = 0;
};

}  // namespace vantorel::cli
