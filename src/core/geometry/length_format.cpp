/*
 * Turns a length in plot units into ruler text. FormatLength divides by the units per millimetre,
 * scales the result to the chosen unit and passes it to formatDecimal or formatInchFraction;
 * LengthUnitName gives the matching label. formatDecimal takes a printf pattern from
 * decimalFormat, chosen by the power of ten p, and trims trailing zeros. formatInchFraction splits
 * whole inches from a fraction rounded to 1/p. No state is shared, so the functions need no call
 * order.
 */
#include "geometry/length_format.h"

#include <cmath>
#include <cstdio>

#include "geometry/point_ops.h"

namespace vantorel {

namespace {

// Only the five powers of ten have a pattern; nullptr makes formatDecimal return an empty text.
const char* decimalFormat(int p) {
    switch (p) {
        case 1:
            return "%-.0f";
        case 10:
            return "%-.1f";
        case 100:
            return "%-.2f";
        case 1000:
            return "%-.3f";
        case 10000:
            return "%-.4f";
        default:
            return nullptr;
    }
}

std::string formatDecimal(double value, int p) {
    const char* format = decimalFormat(p);
    if (format == nullptr) {
        return {};
    }
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    std::string text(buffer);
    // Trimming runs only when a point was printed, so "120" from p = 1 keeps its zeros; "12.500"
    // becomes "12.5" and "3.000" becomes "3." and then "3".
    if (text.find('.') != std::string::npos) {
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.') {
            text.pop_back();
        }
    }
    return text;
}

std::string formatInchFraction(double inches, int p) {
    const bool negative = inches < 0.0;
    const double magnitude = std::fabs(inches);
    int whole = static_cast<int>(magnitude);
    const double fraction = magnitude - whole;
    // The fraction is rounded to the nearest 1/p. For 2.98 in. with p = 16: floor(15.68 + 0.5) =
    // 16 = p, so the whole part carries to 3 and no fraction remains.
    const int k = static_cast<int>(std::floor(p * fraction + 0.5));
    int numerator = 0;
    int denominator = 0;
    if (k == p) {
        ++whole;
    } else if (k != 0) {
        const int g = Gcd(k, p);
        numerator = k / g;
        denominator = p / g;
    }
    const bool hasFraction = numerator != 0;
    char buffer[64];
    std::string text;
    if (whole != 0) {
        std::snprintf(buffer, sizeof buffer, "%i", whole);
        text = buffer;
        if (hasFraction) {
            // A double quote separates whole inches from the fraction, as in 3"1/4.
            text += '"';
        }
    } else if (!hasFraction) {
        // Zero whole inches with no fraction still print "0".
        text = "0";
    }
    if (hasFraction) {
        std::snprintf(buffer, sizeof buffer, "%i/%i", numerator, denominator);
        text += buffer;
    }
    return negative ? "-" + text : text;
}

}  // namespace

std::string FormatLength(int v, int unitsPerMM, int unitCode, int p) {
    // A zero divisor and unknown codes are rejected before any arithmetic.
    if (unitsPerMM == 0 || unitCode < kUnitInchFraction || unitCode > kUnitCun) {
        return {};
    }
    const double mm = static_cast<double>(v) / unitsPerMM;
    switch (unitCode) {
        case kUnitInchFraction:
            return formatInchFraction(mm / 25.4, p);
        case kUnitInchDecimal: {
            const std::string text = formatDecimal(std::fabs(mm) / 25.4, p);
            return mm < 0.0 && !text.empty() ? "-" + text : text;
        }
        case kUnitCentimetre:
            return formatDecimal(mm / 10.0, p);
        case kUnitMillimetre:
            return formatDecimal(mm, p);
        default:
            // Cun is 1/30 metre: 400 units at 40 per mm is 10 mm, which is 0.3 cun.
            return formatDecimal(mm / 1000.0 * 30.0, p);
    }
}

std::string LengthUnitName(int unitCode) {
    switch (unitCode) {
        case kUnitInchFraction:
        case kUnitInchDecimal:
            return "in.";
        case kUnitCentimetre:
            return "cm";
        case kUnitMillimetre:
            return "mm";
        case kUnitCun:
            return "寸";
        default:
            return {};
    }
}

}  // namespace vantorel
