// Fuzzes the INI file: any file content reads without a crash, the whole parameter table
// loads from it, and a storable value written into it reads back as written while a value
// that cannot be stored leaves the file byte for byte as it was.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "settings/ini.h"
#include "settings/parameter_set.h"

namespace {

namespace fs = std::filesystem;

// A folder of its own for the fuzzing process, removed when the process ends.
struct TempFolder {
    fs::path path;
    explicit TempFolder(const char* name) {
        std::string pattern = (fs::temp_directory_path() / name).string();
        if (mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        path = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

const fs::path& WorkFolder() {
    static const TempFolder folder("vantorel-ini-fuzz-XXXXXX");
    return folder.path;
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Takes text up to the next NUL byte (or the end).
std::string TakeField(std::string_view& in) {
    const std::size_t end = in.find('\0');
    const std::string field(in.substr(0, end));
    in.remove_prefix(end == std::string_view::npos ? in.size() : end + 1);
    return field;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// Names are taken without their blanks at either end.
std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && IsBlank(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

// A name or value that reads back exactly as written: printable ASCII without blanks at
// either end, and (for a value) not wrapped in quotes and within the 259 characters read.
bool PlainText(const std::string& text, std::size_t maxLength) {
    if (text.empty() || text.size() > maxLength || IsBlank(text.front()) || IsBlank(text.back())) {
        return false;
    }
    for (const char c : text) {
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7f) {
            return false;
        }
    }
    return text.front() != '"' && text.front() != '\'';
}

}  // namespace

// Input: section NUL key NUL value NUL file content.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view in(reinterpret_cast<const char*>(data), size);
    const std::string section = TakeField(in);
    const std::string key = TakeField(in);
    const std::string value = TakeField(in);
    const fs::path path = WorkFolder() / "VantorelPara.ini";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(in.data(), static_cast<std::streamsize>(in.size()));
    }
    const vantorel::CIni ini(path);
    const std::string before = ini.GetString(section, key);
    if (before.size() > 259) {
        std::abort();  // values are read up to 259 characters
    }
    (void)ini.GetInt(section, key);
    (void)ini.GetDouble(section, key);
    (void)ini.GetInt64(section, key);
    (void)ini.HasKey(section, key);
    (void)vantorel::ParseIniInt(value);
    (void)vantorel::ParseIniDouble(value);
    (void)vantorel::ParseDottedIPv4(value);
    vantorel::ParameterSet params;
    vantorel::LoadPara(path, params);
    (void)vantorel::LoadPaperType(path, params);
    vantorel::LoadInkBoxes(path, params);

    const std::string original = ReadFile(path);
    const bool written = ini.WriteString(section, key, value);
    const std::string_view s = Trimmed(section);
    const std::string_view k = Trimmed(key);
    const bool storable = !s.empty() && !k.empty() && k.front() != '[' && k.front() != ';' &&
                          s.find_first_of("]\r\n") == std::string::npos &&
                          k.find_first_of("=\r\n") == std::string::npos &&
                          value.find_first_of("\r\n") == std::string::npos;
    if (written != storable) {
        std::abort();  // the folder is writable: only the format refuses a write
    }
    if (!written) {
        if (ReadFile(path) != original) {
            std::abort();  // a refused write must leave the file whole
        }
        return 0;
    }
    if (PlainText(section, 200) && PlainText(key, 200) && PlainText(value, 259)) {
        if (ini.GetString(section, key) != value) {
            std::abort();  // what was written reads back
        }
    }
    return 0;
}
