#pragma once
// Length texts for the rulers: a length in plot units as inches (with a fraction or
// decimal), centimetres, millimetres or cun.
// Re-entrant; any thread may call these.

#include <string>

namespace vantorel {

/// Unit codes of `FormatLength` and `LengthUnitName`.
inline constexpr int kUnitInchFraction = 0;  ///< inches with a fraction, p is the denominator
inline constexpr int kUnitInchDecimal = 1;
inline constexpr int kUnitCentimetre = 2;
inline constexpr int kUnitMillimetre = 3;
inline constexpr int kUnitCun = 4;  ///< 1/30 metre

/// The text of v / unitsPerMM millimetres in the unit `unitCode`.
///
/// Decimal units (1–4): printed with 0–4 decimals for p = 1, 10, 100, 1000 or 10000
/// (any other p gives an empty text), then trailing zeros and a bare point are
/// dropped ("12.5", "3"). Decimal inches put the sign in front of the finished text.
/// Inches with a fraction (0): whole inches, then the fraction rounded to 1/p and
/// reduced, e.g. for p = 16: 3.25 in. → 3"1/4, 0.5 in. → 1/2, 2 in. → 2; "-" in front
/// of negative values. Unit codes outside 0–4, and unitsPerMM = 0, give an empty text.
std::string FormatLength(int v, int unitsPerMM, int unitCode, int p);

/// "in." for codes 0 and 1, "cm", "mm", "寸" (cun) for 2, 3, 4; empty for any other.
std::string LengthUnitName(int unitCode);

}  // namespace vantorel
