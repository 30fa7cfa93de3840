#pragma once
// Reader and writer of one INI file with the semantics of the private-profile
// functions: case-insensitive names, in-place updates, no caching.

#include <cstdint>
#include <filesystem>
#include <string>

namespace vantorel {

/// One INI file. Every call opens the file, reads or writes, and closes it; nothing
/// is cached. Section and key names compare case-insensitively (ASCII). Updating a
/// key rewrites only its line and keeps every other line and comment; a missing
/// file or section is created on write. Values are read up to 259 characters.
/// Lines may end in CRLF or LF, the file may start with a UTF-8 BOM, and lines that
/// are neither a section, a key nor a comment are ignored.
///
/// Values are bytes as they stand in the file (GBK text in files from the maker's
/// machines). Leading and trailing blanks of names and values are not significant,
/// and a value enclosed in matching single or double quotes reads without them.
/// Numbers are written and read independently of the C locale.
///
/// A write replaces the file through a temporary file in the same folder, so a
/// failed write (full disk, read-only file or folder) leaves the old file whole.
/// Writes of one process are serialised; callers may use any thread.
class CIni {
public:
    explicit CIni(std::filesystem::path path);
    virtual ~CIni() = default;

    const std::filesystem::path& path() const { return m_path; }

    /// The value, or "" when the file, section or key is missing.
    std::string GetString(const std::string& section, const std::string& key) const;
    /// C-library integer conversion of the value ("12abc" is 12); 0 when missing or
    /// not a number; out-of-range values saturate.
    int GetInt(const std::string& section, const std::string& key) const;
    /// C-library floating-point conversion; 0.0 when missing or not a number.
    double GetDouble(const std::string& section, const std::string& key) const;
    /// Text -> double -> 64-bit integer (exact up to 2^53); 0 when missing.
    int64_t GetInt64(const std::string& section, const std::string& key) const;
    /// True when the key exists in the section (even with an empty value).
    bool HasKey(const std::string& section, const std::string& key) const;

    /// Each write returns false when the file cannot be written; the file is then
    /// left as it was. A section name with ']' or a line break, a key name with '='
    /// or a line break, or a value with a line break cannot be stored in the format
    /// and is refused the same way (it would otherwise add or break other keys).
    bool WriteString(const std::string& section, const std::string& key, const std::string& value) const;
    bool WriteInt(const std::string& section, const std::string& key, int value) const;        ///< "%d"
    bool WriteDouble(const std::string& section, const std::string& key, double value) const;  ///< "%lf"
    bool WriteInt64(const std::string& section, const std::string& key, int64_t value) const;  ///< "%I64d"

private:
    std::filesystem::path m_path;
};

/// The number formats of the INI file, independent of the C locale.
std::string FormatIniInt(int64_t value);    ///< "%d" / "%I64d"
std::string FormatIniDouble(double value);  ///< "%lf": fixed, six decimals
/// Leading blanks, optional sign, digits; the rest is ignored. 0 when no digits.
int64_t ParseIniInt(const std::string& text);
/// Leading blanks, then the longest prefix that is a decimal number; 0.0 when none.
double ParseIniDouble(const std::string& text);

}  // namespace vantorel
