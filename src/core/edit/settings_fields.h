#pragma once
// The numeric fields of the settings and device parameter dialogs, one table per
// dialog in the order the fields are checked at OK. The dialogs bind their fields to
// these rows and the tests read the same tables.

#include <span>

#include "edit/field_check.h"

namespace vantorel {

/// Paper dialog: width, length, X and Y offset, page length (all mm, whole numbers).
std::span<const FieldRange> PaperFieldRanges();
/// Print dialog: line width (dots), then the three stored spaces (mm).
std::span<const FieldRange> PrintFieldRanges();
/// Inkjet plotter dialog: bidirectional error, print width, the three shift and three
/// overlap errors, the measured 1 m lengths X and Y, the paper-feed error.
std::span<const FieldRange> InkjetDeviceFieldRanges();
/// Cutter dialog: bidirectional error, print width, shift and overlap 1/2, measured
/// lengths X and Y, then the three compensation lengths (mm as shown).
std::span<const FieldRange> CutterDeviceFieldRanges();
/// 3-in-1 dialog: the cutter dialog's fields and the knife lift angle (degrees).
std::span<const FieldRange> MultiCutDeviceFieldRanges();
/// Milling dialog: the three compensation lengths.
std::span<const FieldRange> MillingFieldRanges();

/// The row of `name` in `table`; a broken invariant (std::logic_error) when a dialog
/// asks for a field its table lacks.
const FieldRange& FieldRow(std::span<const FieldRange> table, std::string_view name);

/// Names of the rows, shared by the tables and the dialogs.
namespace field {
inline constexpr std::string_view kPaperWidth = "g_nPaperWidth";
inline constexpr std::string_view kPaperLength = "g_nPaperLength";
inline constexpr std::string_view kPaperOffsetX = "g_nPaperOffsetX";
inline constexpr std::string_view kPaperOffsetY = "g_nPaperOffsetY";
inline constexpr std::string_view kPageLength = "g_nPageLength";
inline constexpr std::string_view kLineWidth = "g_nLineWidth";
inline constexpr std::string_view kGapRight = "g_dGapRight";
inline constexpr std::string_view kGapDown = "g_dGapDown";
inline constexpr std::string_view kMark = "g_dMark";
inline constexpr std::string_view kBidirError = "bidirError";
inline constexpr std::string_view kGraphWidth = "g_dGraphWidth";
inline constexpr std::string_view kShift12 = "shiftError12";
inline constexpr std::string_view kShift23 = "shiftError23";
inline constexpr std::string_view kShift34 = "shiftError34";
inline constexpr std::string_view kOverlap12 = "overlapError12";
inline constexpr std::string_view kOverlap23 = "overlapError23";
inline constexpr std::string_view kOverlap34 = "overlapError34";
inline constexpr std::string_view kLengthX = "lengthX";
inline constexpr std::string_view kLengthY = "lengthY";
inline constexpr std::string_view kFeedError = "feedError";
inline constexpr std::string_view kCutDown = "g_nCutDownRadius";
inline constexpr std::string_view kCutUp = "g_nCutUpRadius";
inline constexpr std::string_view kAngleRadius = "g_nAngleRadius";
inline constexpr std::string_view kKnifeAngle = "g_nKnifeAngle";
}  // namespace field

}  // namespace vantorel
