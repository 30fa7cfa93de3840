/*
 * Holds the bilingual text table built into the program and the interface language that picks one
 * side of it. The embedded tab-separated text is parsed once, on the first LoadText, into an
 * id-keyed map that lasts for the rest of the process. ParseStringTable also works on its own and
 * collects per-line errors instead of stopping at the first one. The interface language is a
 * process-wide atomic that LoadText reads on each call.
 */
#include "util/string_table.h"

#include <atomic>
#include <charconv>
#include <cstdlib>

namespace vantorel {
namespace detail {
// Generated at build time from resources/strings.tsv (embed_text.cmake).
extern const unsigned char kStringTableTsv[];
extern const std::size_t kStringTableTsvSize;
}  // namespace detail

namespace {

// Relaxed ordering is enough because only the value itself is shared; no other data is published
// with it.
std::atomic<Language> g_interfaceLanguage{Language::Chinese};

const std::map<int, StringTableEntry>& table() {
    // A function-local static is initialised once, thread-safely, on the first call. Parse errors
    // are discarded here, so a bad line simply has no entry and its id yields an empty string.
    static const std::map<int, StringTableEntry> entries = ParseStringTable(EmbeddedStringTable()).entries;
    return entries;
}

/// Resolves the escapes of one field; false on an unknown escape.
bool unescape(std::string_view field, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] != '\\') {
            out += field[i];
            continue;
        }
        // A lone trailing backslash is rejected rather than kept as text, so a field ending in
        // "a\" fails.
        if (++i == field.size()) {
            return false;
        }
        switch (field[i]) {
            case 't':
                out += '\t';
                break;
            case 'n':
                out += '\n';
                break;
            case '\\':
                out += '\\';
                break;
            // Any other escape, such as \r, fails the whole field.
            default:
                return false;
        }
    }
    return true;
}

}  // namespace

Language SystemLanguage() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') {
            // Only the first two characters are compared: "zh_CN.UTF-8" gives Chinese, while "C"
            // or "en_US" give English. The first set variable ends the search whatever its value.
            return std::string_view(value).substr(0, 2) == "zh" ? Language::Chinese : Language::English;
        }
    }
    return Language::English;
}

Language LanguageForSetting(int g_nLanguage) {
    switch (g_nLanguage) {
        case 0:
            return Language::Chinese;
        case 1:
            return Language::English;
        default:
            return SystemLanguage();
    }
}

void SetInterfaceLanguage(Language language) {
    g_interfaceLanguage.store(language, std::memory_order_relaxed);
}

Language InterfaceLanguage() {
    return g_interfaceLanguage.load(std::memory_order_relaxed);
}

std::string LoadText(int id) {
    return LoadText(id, InterfaceLanguage());
}

std::string LoadText(int id, Language language) {
    const auto& t = table();
    const auto it = t.find(id);
    // An unknown id gives an empty string rather than an error.
    if (it == t.end()) {
        return {};
    }
    return language == Language::English ? it->second.english : it->second.chinese;
}

ParsedStringTable ParseStringTable(std::string_view tsv) {
    ParsedStringTable result;
    int lineNo = 0;
    while (!tsv.empty()) {
        const std::size_t nl = tsv.find('\n');
        std::string_view line = tsv.substr(0, nl);
        // For a last line without a newline, nl is npos and the whole rest is consumed, which ends
        // the loop.
        tsv.remove_prefix(nl == std::string_view::npos ? tsv.size() : nl + 1);
        ++lineNo;
        // Strips the CR of CRLF line endings so the Chinese field does not end with it.
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (line.empty() || line.front() == '#') {
            continue;
        }
        // lineNo counts every physical line, comments and blanks included, so messages match the
        // line numbers of the file.
        const auto fail = [&](const std::string& what) {
            result.errors.push_back("line " + std::to_string(lineNo) + ": " + what);
        };
        const std::size_t tab1 = line.find('\t');
        const std::size_t tab2 = tab1 == std::string_view::npos ? tab1 : line.find('\t', tab1 + 1);
        // Requires exactly two tabs: both "12\tOpen" and "12\tOpen\t打开\tx" fail.
        if (tab2 == std::string_view::npos || line.find('\t', tab2 + 1) != std::string_view::npos) {
            fail("expected three tab-separated fields: id, English, Chinese");
            continue;
        }
        const std::string_view idText = line.substr(0, tab1);
        int id = 0;
        const auto r = std::from_chars(idText.data(), idText.data() + idText.size(), id);
        // from_chars accepts a leading minus, so negatives are rejected explicitly. The ptr check
        // refuses trailing text like "12a", and an overflowing number sets ec.
        if (idText.empty() || r.ec != std::errc() || r.ptr != idText.data() + idText.size() || id < 0) {
            fail("the id \"" + std::string(idText) + "\" is not a number");
            continue;
        }
        StringTableEntry entry;
        if (!unescape(line.substr(tab1 + 1, tab2 - tab1 - 1), entry.english) ||
            !unescape(line.substr(tab2 + 1), entry.chinese)) {
            fail("unknown escape in the text of id " + std::to_string(id));
            continue;
        }
        // Checked after unescaping, so a field that is empty in the file is refused.
        if (entry.english.empty() || entry.chinese.empty()) {
            fail("id " + std::to_string(id) + " lacks its English or Chinese text");
            continue;
        }
        // The first row of a repeated id is kept; later ones are reported and dropped.
        if (!result.entries.emplace(id, std::move(entry)).second) {
            fail("id " + std::to_string(id) + " appears twice");
        }
    }
    return result;
}

std::string_view EmbeddedStringTable() {
    return {reinterpret_cast<const char*>(detail::kStringTableTsv), detail::kStringTableTsvSize};
}

}  // namespace vantorel
