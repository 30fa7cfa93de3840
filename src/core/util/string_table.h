#pragma once
// The program's vocabulary: every user text by id, in English and Simplified Chinese.

#include <string>
#include <string_view>

namespace vantorel {

/// Interface languages, as g_nLanguage stores them.
enum class Language { Chinese = 0, English = 1 };

/// The language for a stored g_nLanguage: 0 Chinese, 1 English, anything else the
/// language of the system (from LANG/LC_ALL/LC_MESSAGES: "zh*" gives Chinese).
Language LanguageForSetting(int g_nLanguage);

/// Selects the language of every later `LoadText` (once at start, before any window).
void SetInterfaceLanguage(Language language);
Language InterfaceLanguage();

/// The text of string `id` in the interface language (UTF-8); an empty string for an
/// unknown id. The table ships inside the program (built from resources/strings.tsv).
std::string LoadText(int id);
/// The text of `id` in a given language.
std::string LoadText(int id, Language language);

}  // namespace vantorel
