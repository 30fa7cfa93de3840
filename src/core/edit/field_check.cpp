/*
 * Validates the text of numeric dialog fields. It trims blanks, checks the whole text's shape by
 * hand, parses it with std::from_chars, and maps each refusal to a message id before checking the
 * inclusive range. CheckFields applies CheckField to the fields in table order and stops at the
 * first refusal. FormatFieldNumber renders numbers, and FieldMessageText substitutes the rendered
 * bounds into the loaded range messages.
 */
#include "edit/field_check.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <system_error>

#include "util/string_table.h"

namespace vantorel {
namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Only space, tab, CR and LF count as blanks.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

/// An optional sign followed by digits only.
bool isIntegerText(std::string_view text) {
    // The sign is skipped only for the shape test, so "+" or "-" alone leaves nothing and is
    // refused.
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        text.remove_prefix(1);
    }
    if (text.empty()) {
        return false;
    }
    for (char c : text) {
        if (!isDigit(c)) {
            return false;
        }
    }
    return true;
}

/// Sign, digits with at most one decimal point (at least one digit in all), then an
/// optional exponent with its own sign and digits. `point` is '.' here: a ',' has
/// been turned into one before.
bool isDecimalText(std::string_view text) {
    // The shape is checked in full because std::from_chars stops at the first character it cannot
    // read. Examples: ".5" passes with one digit, "." fails with none, "1e" fails with no exponent
    // digits, and "1.2.3" stops at the second point and then fails the end check.
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        ++i;
    }
    std::size_t digits = 0;
    bool point = false;
    for (; i < text.size(); ++i) {
        if (isDigit(text[i])) {
            ++digits;
        } else if (text[i] == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (digits == 0) {
        return false;
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            ++i;
        }
        std::size_t expDigits = 0;
        for (; i < text.size() && isDigit(text[i]); ++i) {
            ++expDigits;
        }
        if (expDigits == 0) {
            return false;
        }
    }
    // Any character left after the number or exponent, for example "12a", refuses the text.
    return i == text.size();
}

FieldCheck refused(int messageId) {
    return FieldCheck{messageId, 0.0};
}

FieldCheck checkInteger(const FieldRange& range, std::string_view text) {
    if (!isIntegerText(text)) {
        return refused(kMsgNotInteger);
    }
    // A leading '+' is removed because std::from_chars does not accept it; a '-' is kept and
    // parsed.
    if (text.front() == '+') {
        text.remove_prefix(1);
    }
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A well-formed integer that is too large, such as one with 20 digits, gets the range message
    // and not the not-an-integer message.
    if (error == std::errc::result_out_of_range) {
        return refused(kMsgIntegerRange);
    }
    if (error != std::errc{} || end != text.data() + text.size()) {
        return refused(kMsgNotInteger);
    }
    const auto number = static_cast<double>(value);
    if (number < range.low || number > range.high) {
        return refused(kMsgIntegerRange);
    }
    return FieldCheck{0, number};
}

FieldCheck checkDecimal(const FieldRange& range, std::string_view text) {
    // A decimal comma is read as a point; a text with both is refused below.
    std::string normal(text);
    // Only the first comma becomes a point, so "1,5" reads as 1.5, while "1,2,3" becomes "1.2,3"
    // and fails the shape test.
    const std::size_t comma = normal.find(',');
    if (comma != std::string::npos) {
        if (normal.find('.') != std::string::npos) {
            return refused(kMsgNotNumber);
        }
        normal[comma] = '.';
    }
    if (!isDecimalText(normal)) {
        return refused(kMsgNotNumber);
    }
    std::string_view digits = normal;
    // As with integers, std::from_chars for double does not take a leading '+'.
    if (digits.front() == '+') {
        digits.remove_prefix(1);
    }
    double value = 0.0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // For example, "1e-400" is read as 0 and then range-checked, while "1e400" gets the range
    // message directly.
    if (error == std::errc::result_out_of_range) {
        // A negative exponent too small for a double reads as 0; a positive one is
        // beyond every range.
        const std::size_t e = digits.find_first_of("eE");
        if (e == std::string_view::npos || e + 1 >= digits.size() || digits[e + 1] != '-') {
            return refused(kMsgNumberRange);
        }
        value = 0.0;
    } else if (error != std::errc{} || end != digits.data() + digits.size() || !std::isfinite(value)) {
        return refused(kMsgNotNumber);
    }
    if (value < range.low || value > range.high) {
        return refused(kMsgNumberRange);
    }
    return FieldCheck{0, value};
}

// Each search resumes after the inserted text, so a replacement that itself contains `what` is not
// scanned again and cannot loop.
std::string replaceAll(std::string text, std::string_view what, std::string_view with) {
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size())) {
        text.replace(at, what.size(), with);
    }
    return text;
}

}  // namespace

// Both checks see the trimmed text, so " 12 " reads as 12, and an all-blank text becomes empty and
// fails its shape test.
FieldCheck CheckField(const FieldRange& range, std::string_view text) {
    text = trimmed(text);
    return range.kind == FieldKind::Integer ? checkInteger(range, text) : checkDecimal(range, text);
}

FieldsCheck CheckFields(std::span<const FieldRange> ranges, std::span<const std::string> texts) {
    if (ranges.size() != texts.size()) {
        throw std::invalid_argument("CheckFields: one text per field");
    }
    FieldsCheck result;
    result.values.reserve(ranges.size());
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        const FieldCheck check = CheckField(ranges[i], texts[i]);
        if (!check.ok()) {
            // A failed check returns no values, only the failing field's position and message.
            result.values.clear();
            result.failure = FieldFailure{i, check.messageId};
            return result;
        }
        result.values.push_back(check.value);
    }
    return result;
}

std::string FormatFieldBound(double bound) {
    return FormatFieldNumber(bound);
}

// The general format with 15 significant digits drops trailing zeros, so 1600.0 gives "1600" and
// 0.25 gives "0.25".
std::string FormatFieldNumber(double value) {
    if (value == 0.0) {
        return "0";  // also for -0.0
    }
    char buffer[64];
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    if (error != std::errc{}) {
        return "0";
    }
    return std::string(buffer, end);
}

std::string FieldMessageText(const FieldRange& range, int messageId) {
    // Only the two range messages have their placeholders filled; the other messages come back as
    // loaded.
    std::string text = LoadText(messageId);
    if (messageId == kMsgIntegerRange || messageId == kMsgNumberRange) {
        // %1 first, so that a bound never contains a placeholder that is replaced again.
        text = replaceAll(std::move(text), "%1", FormatFieldBound(range.low));
        text = replaceAll(std::move(text), "%2", FormatFieldBound(range.high));
    }
    return text;
}

// Linear search: with duplicate names the first entry wins. The pointer refers into the caller's
// table and is valid only while that table is.
const FieldRange* FindField(std::span<const FieldRange> ranges, std::string_view name) {
    for (const FieldRange& range : ranges) {
        if (range.name == name) {
            return &range;
        }
    }
    return nullptr;
}

}  // namespace vantorel
