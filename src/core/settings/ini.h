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
class CIni {
public:
    explicit CIni(std::filesystem::path path);
    virtual ~CIni() = default;

    const std::filesystem::path& path() const { return m_path; }

    /// The value, or "" when the file, section or key is missing.
    std::string GetString(const std::string& section, const std::string& key) const;
    /// C-library integer conversion of the value; 0 when missing or not a number.
    int GetInt(const std::string& section, const std::string& key) const;
    /// C-library floating-point conversion; 0.0 when missing.
    double GetDouble(const std::string& section, const std::string& key) const;
    /// Text -> double -> 64-bit integer (exact up to 2^53); 0 when missing.
    int64_t GetInt64(const std::string& section, const std::string& key) const;
    /// True when the key exists in the section (even with an empty value).
    bool HasKey(const std::string& section, const std::string& key) const;

    /// Each write returns false when the file cannot be written (nothing else is
    /// reported; the file is left as it was).
    bool WriteString(const std::string& section, const std::string& key, const std::string& value) const;
    bool WriteInt(const std::string& section, const std::string& key, int value) const;          ///< "%d"
    bool WriteDouble(const std::string& section, const std::string& key, double value) const;    ///< "%lf"
    bool WriteInt64(const std::string& section, const std::string& key, int64_t value) const;    ///< 64-bit "%d"

private:
    std::filesystem::path m_path;
};

}  // namespace vantorel
