/*
 * Holds the numeric field limits of each settings dialog as constant tables, handed out as spans
 * to the dialogs and tests, with FieldRow looking a row up by name. Each row pairs a field name
 * with its kind, integer or decimal, and two numeric limits. The same name can carry different
 * limits in different tables: kGraphWidth is 0 to 3030 in the inkjet table but 0 to 2500 in both
 * cutter tables.
 */
#include "edit/settings_fields.h"

#include <array>
#include <stdexcept>
#include <string>

namespace vantorel {
namespace {

using enum FieldKind;

constexpr std::array<FieldRange, 5> kPaper{{
    {field::kPaperWidth, Integer, 0, 5000},
    {field::kPaperLength, Integer, 0, 300000},
    {field::kPaperOffsetX, Integer, -10000, 10000},
    {field::kPaperOffsetY, Integer, -10000, 10000},
    {field::kPageLength, Integer, 0, 2600},
}};

constexpr std::array<FieldRange, 4> kPrint{{
    {field::kLineWidth, Integer, 1, 9},
    {field::kGapRight, Decimal, 0, 1300},
    {field::kGapDown, Decimal, 0, 500},
    {field::kMark, Decimal, 5, 1000},
}};

// Only this table has the 23 and 34 shift and overlap rows and kFeedError.
constexpr std::array<FieldRange, 11> kInkjet{{
    {field::kBidirError, Decimal, -6, 6},
    {field::kGraphWidth, Decimal, 0, 3030},
    {field::kShift12, Integer, -20, 20},
    {field::kShift23, Integer, -20, 20},
    {field::kShift34, Integer, -20, 20},
    {field::kOverlap12, Integer, 0, 150},
    {field::kOverlap23, Integer, 0, 150},
    {field::kOverlap34, Integer, 0, 150},
    {field::kLengthX, Decimal, 900, 1100},
    {field::kLengthY, Decimal, 900, 1100},
    {field::kFeedError, Decimal, -20, 20},
}};

constexpr std::array<FieldRange, 9> kCutter{{
    {field::kBidirError, Decimal, -6, 6},
    {field::kGraphWidth, Decimal, 0, 2500},
    {field::kShift12, Integer, -20, 20},
    {field::kOverlap12, Integer, 0, 150},
    {field::kLengthX, Decimal, 900, 1100},
    {field::kLengthY, Decimal, 900, 1100},
    {field::kCutDown, Decimal, -5, 5},
    {field::kCutUp, Decimal, -5, 5},
    {field::kAngleRadius, Decimal, 0, 5},
}};

// The kCutter rows with kKnifeAngle inserted before the three compensation rows.
constexpr std::array<FieldRange, 10> kMultiCut{{
    {field::kBidirError, Decimal, -6, 6},
    {field::kGraphWidth, Decimal, 0, 2500},
    {field::kShift12, Integer, -20, 20},
    {field::kOverlap12, Integer, 0, 150},
    {field::kLengthX, Decimal, 900, 1100},
    {field::kLengthY, Decimal, 900, 1100},
    {field::kKnifeAngle, Integer, 0, 180},
    {field::kCutDown, Decimal, -5, 5},
    {field::kCutUp, Decimal, -5, 5},
    {field::kAngleRadius, Decimal, 0, 5},
}};

// Just the three rows that close kCutter and kMultiCut, with the same limits.
constexpr std::array<FieldRange, 3> kMilling{{
    {field::kCutDown, Decimal, -5, 5},
    {field::kCutUp, Decimal, -5, 5},
    {field::kAngleRadius, Decimal, 0, 5},
}};

}  // namespace

// Each accessor returns a span over a namespace-scope constexpr array, so the view stays valid for
// the whole program run.
std::span<const FieldRange> PaperFieldRanges() {
    return kPaper;
}
std::span<const FieldRange> PrintFieldRanges() {
    return kPrint;
}
std::span<const FieldRange> InkjetDeviceFieldRanges() {
    return kInkjet;
}
std::span<const FieldRange> CutterDeviceFieldRanges() {
    return kCutter;
}
std::span<const FieldRange> MultiCutDeviceFieldRanges() {
    return kMultiCut;
}
std::span<const FieldRange> MillingFieldRanges() {
    return kMilling;
}

// A name FindField does not find becomes std::logic_error, so a caller gets either a reference to
// a row or an exception, never a null row.
const FieldRange& FieldRow(std::span<const FieldRange> table, std::string_view name) {
    if (const FieldRange* row = FindField(table, name)) {
        return *row;
    }
    throw std::logic_error("no field " + std::string(name) + " in this dialog's table");
}

}  // namespace vantorel
