/*
 * Loads the tool's view of the program folder and its settings, and prints each message that
 * StderrPrompt receives as one English line on stderr, counting each.
 */
#include "cli_environment.h"

#include <iostream>
#include <system_error>

#include "util/string_table.h"

namespace vantorel::cli {

CliEnvironment CliEnvironment::Load() {
    CliEnvironment env;
    env.paths = ProgramPaths::AtStart();
    std::error_code ec;
    // The error_code overload makes a path that cannot be checked count as no file instead of
    // throwing, so the built-in values stay.
    if (std::filesystem::is_regular_file(env.paths.g_strParaFile, ec)) {
        LoadPara(env.paths.g_strParaFile, env.params);
    }
    return env;
}

void StderrPrompt::Message(int id, std::string_view detail) {
    std::string text = LoadText(id, Language::English);
    // An id with no English text still gives a line, for example "message 4999".
    if (text.empty()) {
        text = "message " + std::to_string(id);
    }
    if (!detail.empty()) {
        text += " ";
        text += detail;
    }
    MessageText(text);
}

void StderrPrompt::MessageText(std::string_view text) {
    std::cerr << "vantorel-cli: ";
    if (!m_context.empty()) {
        std::cerr << m_context << ": ";
    }
    std::cerr << text << '\n';
    ++m_count;
}

}  // namespace vantorel::cli
