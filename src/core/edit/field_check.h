#pragma once
// The numeric fields of the dialogs: what text each accepts, its range, and the check
// of a dialog's fields in their order that stops at the first bad one and names the
// message the user sees (61712..61715). Plain functions, any thread.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vantorel {

/// Messages of a refused field.
inline constexpr int kMsgNotInteger = 61712;    ///< "Please enter an integer."
inline constexpr int kMsgNotNumber = 61713;     ///< "Please enter a number."
inline constexpr int kMsgIntegerRange = 61714;  ///< "Please enter an integer between %1 and %2."
inline constexpr int kMsgNumberRange = 61715;   ///< "Please enter a number between %1 and %2."

enum class FieldKind {
    Integer,  ///< whole numbers: optional sign and digits
    Decimal,  ///< numbers with a decimal point ('.' or ',') and an optional exponent
};

/// One numeric field of a dialog and its inclusive range. A dialog lists its fields
/// in one table, in the order they are checked at OK; the dialog and its tests read
/// the same table.
struct FieldRange {
    std::string_view name;  ///< what the field holds, for example "g_nPaperWidth"
    FieldKind kind = FieldKind::Integer;
    double low = 0.0;
    double high = 0.0;
};

/// The outcome of one field's check.
struct FieldCheck {
    int messageId = 0;   ///< 0 when accepted, else one of 61712..61715
    double value = 0.0;  ///< the number read (whole for integer fields); 0 when refused

    bool ok() const { return messageId == 0; }
};

/// Reads `text` as the field `range` wants it. Blanks around the number are ignored.
/// Integer fields take an optional sign and decimal digits; decimal fields also a
/// decimal point written as '.' or ',' (one of them, once) and an exponent. Anything
/// else, an empty text, or a non-finite number gives 61712 (integer) or 61713
/// (decimal); a number outside [low, high] gives 61714 or 61715. Integers too long
/// for 64 bits count as out of range.
FieldCheck CheckField(const FieldRange& range, std::string_view text);

/// The first field that failed in a dialog's check.
struct FieldFailure {
    std::size_t index = 0;  ///< position in the dialog's table
    int messageId = 0;      ///< 61712..61715
};

/// The check of a dialog's fields in their order.
struct FieldsCheck {
    std::vector<double> values;           ///< one per field, when every field passed
    std::optional<FieldFailure> failure;  ///< the first field that failed; `values` is then empty

    bool ok() const { return !failure.has_value(); }
};

/// Checks `texts[i]` against `ranges[i]` in order and stops at the first failure, as
/// the user meets the fields one by one. The two spans must be of the same length
/// (a broken invariant otherwise: std::invalid_argument).
FieldsCheck CheckFields(std::span<const FieldRange> ranges, std::span<const std::string> texts);

/// A bound as the user reads it: integers without a fraction, decimals in their
/// shortest form ("-6", "3030", "0.5").
std::string FormatFieldBound(double bound);

/// The number a field shows: up to 15 significant digits, no trailing zeros, '.' as
/// the decimal point ("1600", "999.8", "-0.25").
std::string FormatFieldNumber(double value);

/// The message text for a failed field in the interface language, with %1 and %2
/// replaced by the field's bounds for 61714 and 61715.
std::string FieldMessageText(const FieldRange& range, int messageId);

/// The range of a field by its name in a dialog's table; nothing when it is not there.
const FieldRange* FindField(std::span<const FieldRange> ranges, std::string_view name);

}  // namespace vantorel
