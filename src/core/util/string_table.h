#pragma once
// The program's vocabulary: every user text by id, in English and Simplified Chinese.

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace vantorel {

/// Interface languages, as g_nLanguage stores them.
enum class Language { Chinese = 0, English = 1 };

/// The language for a stored g_nLanguage: 0 Chinese, 1 English, anything else the
/// language of the system (`SystemLanguage`).
Language LanguageForSetting(int g_nLanguage);

/// The language of the environment: the first set of LC_ALL, LC_MESSAGES and LANG;
/// a value starting with "zh" gives Chinese, anything else (or nothing) English.
Language SystemLanguage();

/// Selects the language of every later `LoadText`. Called once at start, before any
/// window exists; Chinese until then. Any thread may read it.
void SetInterfaceLanguage(Language language);
Language InterfaceLanguage();

/// The text of string `id` in the interface language (UTF-8); an empty string for an
/// unknown id. The table ships inside the program (built from resources/strings.tsv).
std::string LoadText(int id);
/// The text of `id` in a given language.
std::string LoadText(int id, Language language);

/// One row of the string table.
struct StringTableEntry {
    std::string english;
    std::string chinese;
};

/// A string table read from its tab-separated form, with one message per bad line
/// ("line 12: ..."); bad lines are left out, the good ones kept.
struct ParsedStringTable {
    std::map<int, StringTableEntry> entries;
    std::vector<std::string> errors;
};

/// Reads the text of resources/strings.tsv: comment lines start with '#'; every other
/// non-empty line is id, English and Chinese separated by tabs, with the escapes
/// \t, \n and \\ inside the texts. Both texts must be present and every id unique.
ParsedStringTable ParseStringTable(std::string_view tsv);

/// The table text built into the program.
std::string_view EmbeddedStringTable();

}  // namespace vantorel
