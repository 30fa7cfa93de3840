// Guards the built-in string table: every id in both languages, the texts as they stand, and the choice of
// language.
#include "util/string_table.h"

#include <cstdlib>
#include <optional>
#include <set>

#include <gtest/gtest.h>

namespace vantorel {
namespace {

// The system's vocabulary: every one of these ids must be there.
std::set<int> vocabularyIds() {
    // Checks the string table built into the program, its parser and its lookups: one test walks
    // every parsed entry against a fixed list of expected ids and the 5000 to 5999 range of own
    // texts, parameterised tests pin exact texts and the parser's error messages, and ScopedEnv
    // lets the language-choice cases set LC_ALL, LC_MESSAGES and LANG and restore them when each
    // test ends. The vocabulary starts here with seven single ids, to which the loops below add
    // two ranges.
    std::set<int> ids{100, 125, 57345, 61712, 61713, 61714, 61715};
    for (int id = 2000; id <= 2003; ++id) {
        ids.insert(id);
    }
    // Together with the four ids 2000 to 2003 and the seven above, these 173 ids make 184 that
    // must all be present.
    for (int id = 4000; id <= 4172; ++id) {
        ids.insert(id);
    }
    return ids;
}

// The program's own texts beyond that vocabulary (menu titles, tooltips, dialog labels).
constexpr int kOwnTextsFirst = 5000;
// Inclusive: 5000 and 5999 both count as own texts.
constexpr int kOwnTextsLast = 5999;

// Texts that read the same in both languages: the USB port, the language's own name,
// units. Any other Chinese text in plain ASCII is a missing translation.
const std::set<int> kSameInBothLanguages{2002, 5048, 5057, 5105, 5604};

bool hasNonAscii(const std::string& s) {
    for (const char c : s) {
        // The cast stops the bytes of a UTF-8 sequence, all at or above 0x80, from reading as
        // negative chars; any one such byte counts as non-ASCII.
        if (static_cast<unsigned char>(c) >= 0x80) {
            return true;
        }
    }
    return false;
}

TEST(StringTable, EveryIdHasBothTextsAndNothingElseIsThere) {
    const ParsedStringTable table = ParseStringTable(EmbeddedStringTable());
    // gtest builds the streamed message only when the check fails, so front() is reached only when
    // errors holds at least one element.
    EXPECT_TRUE(table.errors.empty()) << table.errors.front();
    std::set<int> ids;
    for (const auto& [id, entry] : table.entries) {
        ids.insert(id);
        EXPECT_FALSE(entry.english.empty()) << id;
        EXPECT_FALSE(entry.chinese.empty()) << id;
        // Ids in kSameInBothLanguages may have a plain ASCII Chinese text; every other id needs at
        // least one byte from 0x80 up.
        if (!kSameInBothLanguages.contains(id)) {
            EXPECT_TRUE(hasNonAscii(entry.chinese)) << id << " has no Chinese text: " << entry.chinese;
        }
        const bool own = id >= kOwnTextsFirst && id <= kOwnTextsLast;
        // An id passes when it lies in 5000 to 5999 or is in the vocabulary; anything else in the
        // table fails here.
        EXPECT_TRUE(own || vocabularyIds().contains(id)) << id << " is neither the system's nor the program's own";
    }
    // The reverse check: each vocabulary id must have been seen, while own-text ids are not
    // required one by one.
    for (const int id : vocabularyIds()) {
        EXPECT_TRUE(ids.contains(id)) << id << " is missing";
    }
}

struct TextCase {
    const char* name;
    int id;
    const char* english;
    const char* chinese;
};

class StringTableText : public ::testing::TestWithParam<TextCase> {};

// Both languages are named explicitly, so the interface language left by other tests does not
// matter here.
TEST_P(StringTableText, StandsAsTheSystemWritesIt) {
    EXPECT_EQ(LoadText(GetParam().id, Language::English), GetParam().english);
    EXPECT_EQ(LoadText(GetParam().id, Language::Chinese), GetParam().chinese);
}

// Texts are compared byte for byte, so trailing or doubled spaces and misspellings are part of the
// expected value; id 57345 has the same text in both columns.
INSTANTIATE_TEST_SUITE_P(
    Cases, StringTableText,
    ::testing::Values(
        TextCase{"TrailingSpaceKept", 4035, "No.1 ", "1号"},
        TextCase{"TwoTrailingSpacesKept", 4051, "1m Export  ", "1米实际输出"},
        TextCase{"DoubleSpaceInsideKept", 4141, "Error of overlap error  received between 2,3 sprinklers",
                 "接收到的2、3喷头间重叠误差有误"},
        TextCase{"TypoKept", 4004, "Anitclockwise (right side of the screen)", "逆时针（屏幕右侧）"},
        TextCase{"PlotFolderMessage", 4094, "Automatic drawing folder creation failed!",
                 "自动绘图文件夹创建失败！"},
        TextCase{"OneMetreX", 4113, "1m Export", "1米实际输出（X轴）"},
        TextCase{"ShoeCutter", 4156, "Shoes cutting machine", "格板机"},
        TextCase{"ReadyInBothLanguages", 57345, "就绪", "就绪"},
        TextCase{"Customize", 125, "Customize...", "自定义..."},
        TextCase{"IntegerRange", 61714, "Please enter an integer between %1 and %2.",
                 "请输入一个 %1 至 %2 之间的整数。"},
        TextCase{"LastId", 4172, "Send data by pen number", "按笔号发送数据"}),
    [](const auto& info) { return std::string(info.param.name); });

// The one-argument LoadText uses the language last set by SetInterfaceLanguage; this test leaves
// Chinese set. Ids absent from the table, such as 3999 and -1, give an empty string in either
// form.
TEST(StringTable, LoadTextFollowsTheInterfaceLanguage) {
    SetInterfaceLanguage(Language::English);
    EXPECT_EQ(LoadText(4090), "File opening failed!");
    SetInterfaceLanguage(Language::Chinese);
    EXPECT_EQ(LoadText(4090), "文件打开失败！");
    EXPECT_EQ(LoadText(3999), "");
    EXPECT_EQ(LoadText(-1, Language::English), "");
}

struct ParseCase {
    const char* name;
    std::string tsv;
    const char* error;  // the expected message
};

class StringTableParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(StringTableParse, BadLineIsReportedAndTheRestKept) {
    const std::string tsv = "# comment\n1\tOne\t一\n" + GetParam().tsv + "\n2\tTwo\t二\n";
    const ParsedStringTable t = ParseStringTable(tsv);
    // ASSERT stops the test here if the count is wrong, before the lookups below.
    ASSERT_EQ(t.errors.size(), 1u);
    EXPECT_EQ(t.errors[0], GetParam().error);
    EXPECT_EQ(t.entries.at(1).english, "One");
    EXPECT_EQ(t.entries.at(2).chinese, "二");
}

// In DuplicateId the second id 1 is the bad line and entries.at(1) still reads "One", so the first
// occurrence is kept; MissingChinese shows that an empty third field counts as a missing text, not
// as a wrong field count.
INSTANTIATE_TEST_SUITE_P(
    Cases, StringTableParse,
    ::testing::Values(
        ParseCase{"TwoFields", "3\tThree",
                  "line 3: expected three tab-separated fields: id, English, Chinese"},
        ParseCase{"FourFields", "3\tThree\t三\textra",
                  "line 3: expected three tab-separated fields: id, English, Chinese"},
        ParseCase{"IdNotANumber", "x3\tThree\t三", "line 3: the id \"x3\" is not a number"},
        ParseCase{"IdWithTrailingText", "3a\tThree\t三", "line 3: the id \"3a\" is not a number"},
        ParseCase{"MissingChinese", "3\tThree\t", "line 3: id 3 lacks its English or Chinese text"},
        ParseCase{"UnknownEscape", "3\tTh\\ree\t三", "line 3: unknown escape in the text of id 3"},
        ParseCase{"DuplicateId", "1\tUno\t一", "line 3: id 1 appears twice"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StringTableParse, EscapesAndLineEnds) {
    const ParsedStringTable t = ParseStringTable("7\ta\\tb\\nc\\\\d \t中 \r\n8\tx\ty");
    ASSERT_TRUE(t.errors.empty());
    EXPECT_EQ(t.entries.at(7).english, "a\tb\nc\\d ");
    EXPECT_EQ(t.entries.at(7).chinese, "中 ");
    EXPECT_EQ(t.entries.at(8).chinese, "y");
}

/// Sets (or with nullptr unsets) an environment variable for its lifetime.
class ScopedEnv {
public:
    // The old value is saved first so the destructor can restore it, or unset the variable when it
    // was not set at all.
    ScopedEnv(const char* name, const char* value) : m_name(name) {
        if (const char* old = std::getenv(name)) {
            m_old = old;
        }
        // A null value unsets the variable rather than setting it to an empty string; the cases
        // below use both.
        value != nullptr ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    ~ScopedEnv() { m_old ? ::setenv(m_name, m_old->c_str(), 1) : ::unsetenv(m_name); }

private:
    // Only the pointer is kept, so the name must outlive the object; the string literals used here
    // do.
    const char* m_name;
    std::optional<std::string> m_old;
};

struct LanguageCase {
    const char* name;
    int setting;
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    Language expected;
};

class LanguageChoice : public ::testing::TestWithParam<LanguageCase> {};

// All three variables are set in every case, so none leaks in from the environment running the
// tests, and they are restored in reverse order when the test ends.
TEST_P(LanguageChoice, ForStoredSetting) {
    const ScopedEnv a("LC_ALL", GetParam().lcAll);
    const ScopedEnv m("LC_MESSAGES", GetParam().lcMessages);
    const ScopedEnv l("LANG", GetParam().lang);
    EXPECT_EQ(LanguageForSetting(GetParam().setting), GetParam().expected);
}

// Setting 0 gives Chinese and 1 English whatever the locale; any other value goes by the first
// non-empty one of LC_ALL, LC_MESSAGES and LANG, and in these cases the zh_ locales give Chinese
// while en_, C or nothing set give English.
INSTANTIATE_TEST_SUITE_P(
    Cases, LanguageChoice,
    ::testing::Values(
        LanguageCase{"ZeroIsChineseWhateverTheSystem", 0, "en_US.UTF-8", nullptr, nullptr, Language::Chinese},
        LanguageCase{"OneIsEnglishWhateverTheSystem", 1, "zh_CN.UTF-8", nullptr, nullptr, Language::English},
        LanguageCase{"OtherFollowsLang", 5, nullptr, nullptr, "zh_CN.UTF-8", Language::Chinese},
        LanguageCase{"LcMessagesBeforeLang", 2, nullptr, "en_GB.UTF-8", "zh_CN.UTF-8", Language::English},
        LanguageCase{"LcAllBeforeAll", -1, "zh_TW.UTF-8", "en_GB.UTF-8", "en_US.UTF-8", Language::Chinese},
        LanguageCase{"EmptyValuesSkipped", 7, "", "", "zh_SG", Language::Chinese},
        LanguageCase{"PosixLocaleIsEnglish", 9, nullptr, nullptr, "C", Language::English},
        LanguageCase{"NothingSetIsEnglish", 9, nullptr, nullptr, nullptr, Language::English}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantorel
