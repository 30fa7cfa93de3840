/*
 * Implements CIni with plain POSIX file calls. Every read loads the whole file with readAll and
 * scans it with forEachLine, where parseLine sorts each line into a section header, a key or
 * other. A lookup stops at the first matching key inside the first section of the wanted name. A
 * write checks the names with storable and takes one process-wide mutex. It then resolves a
 * symbolic link to its target, rebuilds the text with withValue so untouched bytes stay as they
 * were, and hands it to replaceFile. replaceFile writes a temporary file and renames it over the
 * target.
 */
#include "settings/ini.h"

#include <fcntl.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string_view>
#include <system_error>

namespace vantorel {
namespace {

// The private-profile functions read into a 260-byte buffer.
constexpr std::size_t kMaxValueLength = 259;
// Skipped only at the very start of the content by forEachLine; a BOM anywhere else stays part of
// its line.
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// Only space and tab count as blanks. A carriage return is removed separately by forEachLine, and
// other whitespace stays part of names and values.
bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && isBlank(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

// ASCII-only folding: bytes outside A..Z, including those of multi-byte text such as GBK, must
// match exactly.
char asciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (asciiLower(a[i]) != asciiLower(b[i])) {
            return false;
        }
    }
    return true;
}

enum class LineKind { Section, Key, Other };

// Its views point into the line given to parseLine, so it is valid only while that content lives.
struct ParsedLine {
    LineKind kind = LineKind::Other;
    std::string_view name;   // section or key name, trimmed
    std::string_view value;  // key lines: the value, trimmed
};

// After trimming, blank lines and lines starting with ';' are Other. A '[' line is a section whose
// name runs to the first ']', or to the end when there is none, so '[ Paper ]x' and '[Paper' both
// name Paper. Otherwise the first '=' splits the line, so 'a=b=c' is key a with value 'b=c'.
ParsedLine parseLine(std::string_view line) {
    const std::string_view t = trim(line);
    ParsedLine p;
    if (t.empty() || t.front() == ';') {
        return p;
    }
    if (t.front() == '[') {
        const std::size_t close = t.find(']');
        p.kind = LineKind::Section;
        // close - 1 is the length between '[' and ']'; for '[]', close is 1 and the name is empty.
        p.name = trim(t.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
        return p;
    }
    const std::size_t eq = t.find('=');
    if (eq == std::string_view::npos) {
        return p;  // junk: neither a section nor a key
    }
    p.name = trim(t.substr(0, eq));
    // '=value' has no name, so it is treated as junk rather than as a key with an empty name.
    if (p.name.empty()) {
        return p;
    }
    p.kind = LineKind::Key;
    p.value = trim(t.substr(eq + 1));
    return p;
}

/// One line of the file: [begin, end) without its line break, next = start of the
/// following line.
struct LineSpan {
    std::size_t begin;
    std::size_t end;
    std::size_t next;
};

/// Calls `visit(span, parsedLine)` for each line until it returns false.
template <typename Visit>
void forEachLine(std::string_view content, Visit&& visit) {
    // Spans are offsets into content, so withValue can splice the original text with them.
    std::size_t pos = 0;
    if (content.substr(0, kUtf8Bom.size()) == kUtf8Bom) {
        pos = kUtf8Bom.size();
    }
    // A last line without a break is still visited; empty content, or content that is only the
    // BOM, visits nothing.
    while (pos < content.size()) {
        std::size_t nl = content.find('\n', pos);
        const std::size_t next = nl == std::string_view::npos ? content.size() : nl + 1;
        std::size_t end = nl == std::string_view::npos ? content.size() : nl;
        // Drops one CR before the LF so CRLF lines parse like LF lines, while next still covers
        // both bytes; end > pos keeps an empty line from reading before its start.
        if (end > pos && content[end - 1] == '\r') {
            --end;
        }
        if (!visit(LineSpan{pos, end, next}, parseLine(content.substr(pos, end - pos)))) {
            return;
        }
        pos = next;
    }
}

/// The whole file; nullopt when it cannot be read (missing, unreadable, not a file).
std::optional<std::string> readAll(const std::filesystem::path& path) {
    // O_NONBLOCK: a FIFO in place of the file must not hang the caller.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return std::nullopt;
    }
    std::optional<std::string> content;
    struct stat st {};
    // Only regular files are read, until end of file rather than up to st_size; a directory or
    // device yields nullopt.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        std::string s;
        char buf[8192];
        for (;;) {
            const ssize_t n = ::read(fd, buf, sizeof buf);
            if (n > 0) {
                s.append(buf, static_cast<std::size_t>(n));
            } else if (n == 0) {
                content = std::move(s);
                break;
            } else if (errno != EINTR) {
                break;
            }
        }
    }
    ::close(fd);
    return content;
}

/// The raw value of section/key, or nullopt when the file, section or key is missing.
std::optional<std::string> lookup(const std::filesystem::path& path, std::string_view section,
                                  std::string_view key) {
    const std::optional<std::string> content = readAll(path);
    if (!content) {
        return std::nullopt;
    }
    // Trimmed like the file's own names, so ' Key ' matches 'Key'.
    section = trim(section);
    key = trim(key);
    std::optional<std::string> found;
    bool inSection = false;
    bool seenSection = false;
    forEachLine(*content, [&](const LineSpan&, const ParsedLine& line) {
        if (line.kind == LineKind::Section) {
            // seenSection turns true only on entering the wanted section, so the next header of
            // any name ends the search and a later duplicate section is never read.
            if (seenSection) {
                return false;  // only the first section of that name counts
            }
            inSection = equalsNoCase(line.name, section);
            seenSection = inSection;
            return true;
        }
        // The first matching key in the section wins; later duplicates are ignored.
        if (inSection && line.kind == LineKind::Key && equalsNoCase(line.name, key)) {
            std::string_view v = line.value;
            // Strips one pair of matching quotes: a value "a b" in double quotes reads as a b,
            // while a value that opens with a quote but ends with another character keeps it.
            if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
                v = v.substr(1, v.size() - 2);
            }
            // Cut to 259 bytes after unquoting. found is set even for an empty value, which is how
            // HasKey tells an empty key from a missing one.
            found = std::string(v.substr(0, kMaxValueLength));
            return false;
        }
        return true;
    });
    return found;
}

bool hasLineBreak(std::string_view s) {
    // The explicit length of 3 includes the NUL, which a plain literal would stop before.
    return s.find_first_of(std::string_view("\r\n\0", 3)) != s.npos;
}

/// Whether section/key/value can be stored and read back as the same entry.
bool storable(std::string_view section, std::string_view key, std::string_view value) {
    // The names arrive trimmed from WriteString. An empty key would produce '=value', which
    // parseLine reads as junk.
    if (section.empty() || key.empty() || hasLineBreak(section) || hasLineBreak(key) || hasLineBreak(value)) {
        return false;
    }
    // A ']' would end the header early and an '=' would move the key split, so the entry would
    // read back under another name.
    if (section.find(']') != section.npos || key.find('=') != key.npos) {
        return false;
    }
    // A key starting with '[' would read back as a section header, and one starting with ';' as a
    // comment.
    return key.front() != '[' && key.front() != ';';
}

/// The file's content with section/key set to value, every other byte kept.
std::string withValue(const std::string& content, std::string_view section, std::string_view key,
                      std::string_view value) {
    // The line break style comes from the first line: CRLF when it ends in CR LF, otherwise LF,
    // which also covers empty or single-line content.
    const std::size_t firstLf = content.find('\n');
    const std::string_view nl = (firstLf != std::string::npos && firstLf > 0 && content[firstLf - 1] == '\r')
                                    ? std::string_view("\r\n")
                                    : std::string_view("\n");
    const std::string keyLine = std::string(key) + "=" + std::string(value);

    bool inSection = false;
    bool sectionFound = false;
    std::optional<LineSpan> keySpan;
    std::size_t insertAt = 0;  // after the section's last key (or its header)
    // True when the line that insertAt follows lacks an LF (the last line of a file without a
    // final break), so the new key does not join that line.
    bool insertNeedsBreak = false;
    const auto endsWithLineFeed = [&](const LineSpan& span) {
        return span.next > span.end && content[span.next - 1] == '\n';
    };
    // As in lookup, the next header after the wanted section stops the scan. Insertion lands after
    // the last key of the first such section; blank and comment lines after that key stay behind
    // the new line.
    forEachLine(content, [&](const LineSpan& span, const ParsedLine& line) {
        if (line.kind == LineKind::Section) {
            if (sectionFound) {
                return false;
            }
            inSection = equalsNoCase(line.name, section);
            if (inSection) {
                sectionFound = true;
                insertAt = span.next;
                insertNeedsBreak = !endsWithLineFeed(span);
            }
            return true;
        }
        if (inSection && line.kind == LineKind::Key) {
            if (equalsNoCase(line.name, key)) {
                keySpan = span;
                return false;
            }
            insertAt = span.next;
            insertNeedsBreak = !endsWithLineFeed(span);
        }
        return true;
    });

    std::string out;
    out.reserve(content.size() + keyLine.size() + section.size() + 8);
    // Replaces only [begin, end) of the old line and keeps its break. 'Width = 5' rewritten with
    // key 'width' and value 7 becomes 'width=7' in the caller's spelling.
    if (keySpan) {
        out.append(content, 0, keySpan->begin);
        out += keyLine;
        out.append(content, keySpan->end, std::string::npos);
    } else if (sectionFound) {
        out.append(content, 0, insertAt);
        if (insertNeedsBreak) {
            out += nl;
        }
        out += keyLine;
        out += nl;
        out.append(content, insertAt, std::string::npos);
    } else {
        out = content;
        if (!out.empty() && out.back() != '\n') {
            out += nl;
        }
        out += "[";
        out += section;
        out += "]";
        out += nl;
        out += keyLine;
        out += nl;
    }
    return out;
}

// Loops over partial writes and retries on EINTR; any other error fails the whole write.
bool writeFully(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

/// Replaces `target` by `bytes` through a temporary file beside it, so that the old
/// file stays whole when anything fails. Keeps the old file's mode and owner.
bool replaceFile(const std::filesystem::path& target, std::string_view bytes) {
    struct stat old {};
    const bool existed = ::stat(target.c_str(), &old) == 0;
    // A read-only file is not replaced behind its back, not even by root: a file
    // without any write permission bit counts as read-only.
    if (existed &&
        (!S_ISREG(old.st_mode) || (old.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0)) {
        return false;
    }
    // The pid plus a process-wide counter give each attempt its own name across threads and
    // processes. O_EXCL still refuses a leftover file, and up to 16 names are tried.
    static std::atomic<unsigned> counter{0};
    std::filesystem::path temp;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        temp = target;
        temp += ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(counter.fetch_add(1));
        // A new file's 0666 is narrowed by the umask; an existing file's mode is copied below.
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // Any error other than a name clash, such as a read-only folder, fails before the target
        // is touched.
        if (fd < 0 && errno != EEXIST) {
            return false;
        }
    }
    if (fd < 0) {
        return false;
    }
    bool ok = writeFully(fd, bytes);
    if (ok && existed) {
        // Mode and, for root, owner and group are set on the temporary file before the rename, so
        // the replacement keeps them; the ownership result is ignored.
        ok = ::fchmod(fd, old.st_mode & 07777) == 0;
        if (ok && ::geteuid() == 0) {
            (void)!::fchown(fd, old.st_uid, old.st_gid);
        }
    }
    // The data is flushed before the rename, so the new name does not point at data still only in
    // memory.
    ok = ok && ::fdatasync(fd) == 0;
    // close runs even when ok is already false, so the descriptor is released; a close failure
    // also fails the write.
    ok = (::close(fd) == 0) && ok;
    // rename swaps the file in one step within the same folder. On any failure the temporary file
    // is removed and the target keeps its old content.
    ok = ok && ::rename(temp.c_str(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(temp.c_str());
    }
    return ok;
}

/// The file a write must replace: the target of a symbolic link, else the path.
std::filesystem::path writeTarget(const std::filesystem::path& path) {
    // Renaming over the link itself would replace it with a regular file; writing to the resolved
    // path keeps the link. On an error the path is used as given.
    std::error_code ec;
    if (std::filesystem::is_symlink(path, ec)) {
        const std::filesystem::path resolved = std::filesystem::weakly_canonical(path, ec);
        if (!ec) {
            return resolved;
        }
    }
    return path;
}

// One mutex for all CIni objects, so two concurrent writes cannot both start from the old content
// and lose one key.
std::mutex& writeMutex() {
    static std::mutex m;
    return m;
}

// Created on first use; when creation fails, ParseIniDouble falls back to strtod in the process
// locale.
locale_t cLocale() {
    static const locale_t loc = ::newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr));
    return loc;
}

}  // namespace

CIni::CIni(std::filesystem::path path) : m_path(std::move(path)) {}

std::string CIni::GetString(const std::string& section, const std::string& key) const {
    return lookup(m_path, section, key).value_or(std::string());
}

// Parsed as 64-bit and clamped, so '99999999999' gives INT_MAX instead of wrapping.
int CIni::GetInt(const std::string& section, const std::string& key) const {
    const int64_t v = ParseIniInt(GetString(section, key));
    return static_cast<int>(std::clamp<int64_t>(v, INT_MIN, INT_MAX));
}

double CIni::GetDouble(const std::string& section, const std::string& key) const {
    return ParseIniDouble(GetString(section, key));
}

// Goes through double, so '1.5e3' reads as 1500; the cast truncates towards zero, so '-2.7' gives
// -2.
int64_t CIni::GetInt64(const std::string& section, const std::string& key) const {
    const double d = ParseIniDouble(GetString(section, key));
    if (std::isnan(d)) {
        return 0;
    }
    // 2^63 is exactly representable; anything at or beyond it saturates.
    constexpr double kLimit = 9223372036854775808.0;
    if (d >= kLimit) {
        return INT64_MAX;
    }
    // -2^63 is INT64_MIN itself, so only values below it saturate.
    if (d < -kLimit) {
        return INT64_MIN;
    }
    return static_cast<int64_t>(d);
}

bool CIni::HasKey(const std::string& section, const std::string& key) const {
    return lookup(m_path, section, key).has_value();
}

// Names are trimmed before the check and the write, matching lookup; the value is written as
// given.
bool CIni::WriteString(const std::string& section, const std::string& key, const std::string& value) const {
    const std::string_view s = trim(section);
    const std::string_view k = trim(key);
    if (!storable(s, k, value)) {
        return false;
    }
    // The lock spans read, rebuild and replace, so the read-modify-write sequences of different
    // threads do not interleave.
    const std::lock_guard lock(writeMutex());
    const std::filesystem::path target = writeTarget(m_path);
    std::string content;
    std::error_code ec;
    // A missing file starts from empty content and is created. An unreadable file, or an error
    // from exists(), fails without writing.
    if (std::filesystem::exists(target, ec)) {
        std::optional<std::string> old = readAll(target);
        if (!old) {
            return false;
        }
        content = std::move(*old);
    } else if (ec) {
        return false;
    }
    return replaceFile(target, withValue(content, s, k, value));
}

bool CIni::WriteInt(const std::string& section, const std::string& key, int value) const {
    return WriteString(section, key, FormatIniInt(value));
}

bool CIni::WriteDouble(const std::string& section, const std::string& key, double value) const {
    return WriteString(section, key, FormatIniDouble(value));
}

bool CIni::WriteInt64(const std::string& section, const std::string& key, int64_t value) const {
    return WriteString(section, key, FormatIniInt(value));
}

std::string FormatIniInt(int64_t value) {
    return std::to_string(value);
}

// Fixed notation with six decimals: 2.5 becomes '2.500000'. 400 bytes hold the 309 integer digits
// of the largest double, plus sign, point and decimals.
std::string FormatIniDouble(double value) {
    char buf[400];  // DBL_MAX has 309 integer digits
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 6);
    return std::string(buf, r.ptr);
}

// Base 10 only: leading blanks and a sign are accepted, and parsing stops at the first non-digit.
int64_t ParseIniInt(const std::string& text) {
    const long long v = std::strtoll(text.c_str(), nullptr, 10);
    return static_cast<int64_t>(v);  // strtoll saturates on overflow
}

double ParseIniDouble(const std::string& text) {
    const locale_t loc = cLocale();
    if (loc == static_cast<locale_t>(nullptr)) {
        return std::strtod(text.c_str(), nullptr);
    }
    return ::strtod_l(text.c_str(), nullptr, loc);
}

}  // namespace vantorel
