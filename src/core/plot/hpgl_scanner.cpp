#include "plot/hpgl_scanner.h"

#include <array>
#include <charconv>
#include <cstring>
#include <limits>

namespace vantorel {

namespace {

// Powers of ten that are exact in a double: a mantissa below 2^53 divided by one of
// them is correctly rounded, so it equals the C library's conversion of the text.
constexpr std::array<double, 23> kExactPowersOfTen = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                      1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                      1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr uint64_t kExactMantissaLimit = uint64_t{1} << 53;

}  // namespace

HpglScanner::NumberText HpglScanner::ScanNumber(bool allowDot) {
    NumberText n;
    const std::size_t start = m_nPos;
    char c;
    if (!GetNonNewlineChar(c)) {
        return n;
    }
    if (c == '-') {
        n.negative = true;
        if (!GetNonNewlineChar(c)) {
            m_nPos = start;
            return n;
        }
    }
    bool anyDigit = false;
    int dots = 0;
    for (;;) {
        if (IsDigit(c)) {
            anyDigit = true;
            if (dots < 2) {  // digits after a second "." are no longer part of the value
                const uint64_t d = static_cast<uint64_t>(c - '0');
                if (n.mantissa >= (kExactMantissaLimit - d) / 10) {
                    n.simple = false;
                } else {
                    n.mantissa = n.mantissa * 10 + d;
                    n.fractionDigits += dots;
                }
            }
        } else if (allowDot && c == '.') {
            ++dots;
        } else {
            --m_nPos;  // the first byte that does not belong to the number stays unread
            break;
        }
        if (!GetNonNewlineChar(c)) {
            break;  // the data ended inside the number: the number so far counts
        }
    }
    if (!anyDigit) {
        m_nPos = start;
        return n;
    }
    if (n.fractionDigits >= static_cast<int>(kExactPowersOfTen.size())) {
        n.simple = false;
    }
    n.ok = true;
    if (!n.simple) {
        // Rare: long digit strings. Collect the text without line breaks, up to the
        // second ".", and let the library convert it.
        m_strNumber.clear();
        int seenDots = 0;
        for (std::size_t i = start; i < m_nPos; ++i) {
            const char b = m_pData[i];
            if (b == '\r' || b == '\n') {
                continue;
            }
            if (b == '.' && ++seenDots == 2) {
                break;
            }
            m_strNumber.push_back(b);
        }
    }
    return n;
}

bool HpglScanner::ReadInt(int& value) {
    const std::size_t start = m_nPos;
    char c;
    if (!GetNonNewlineChar(c)) {
        return false;
    }
    bool negative = false;
    if (c == '-') {
        negative = true;
        if (!GetNonNewlineChar(c)) {
            m_nPos = start;
            return false;
        }
    }
    if (!IsDigit(c)) {
        m_nPos = start;
        return false;
    }
    constexpr int64_t kLimit = int64_t{std::numeric_limits<int>::max()} + 1;
    int64_t v = 0;
    for (;;) {
        if (IsDigit(c)) {
            if (v < kLimit) {
                v = v * 10 + (c - '0');
            }
        } else {
            --m_nPos;
            break;
        }
        if (!GetNonNewlineChar(c)) {
            break;
        }
    }
    if (negative) {
        v = -v;
    }
    if (v > std::numeric_limits<int>::max()) {
        v = std::numeric_limits<int>::max();
    } else if (v < std::numeric_limits<int>::min()) {
        v = std::numeric_limits<int>::min();
    }
    value = static_cast<int>(v);
    return true;
}

bool HpglScanner::ReadDoubleGeneral(double& value) {
    const NumberText n = ScanNumber(true);
    if (!n.ok) {
        return false;
    }
    if (n.simple) {
        const double v = static_cast<double>(n.mantissa) / kExactPowersOfTen[n.fractionDigits];
        value = n.negative ? -v : v;
        return true;
    }
    // from_chars: the C library's result without its dependence on the locale.
    double v = 0.0;
    const char* first = m_strNumber.data();
    const char* last = first + m_strNumber.size();
    const auto [ptr, ec] = std::from_chars(first, last, v, std::chars_format::fixed);
    if (ec == std::errc::result_out_of_range) {
        // Overflow gives infinity and underflow zero, as strtod does.
        const char* digits = first + (n.negative ? 1 : 0);
        while (digits < last && *digits == '0') {
            ++digits;
        }
        const bool overflow = digits < last && *digits != '.';
        v = overflow ? std::numeric_limits<double>::infinity() : 0.0;
        value = n.negative ? -v : v;
        return true;
    }
    value = ec == std::errc{} ? v : 0.0;
    return true;
}

bool HpglScanner::SearchUntil(char term, std::string_view* text) {
    const std::size_t start = m_nPos;
    if (start >= m_nLength) {
        return false;
    }
    const void* hit = std::memchr(m_pData + start, static_cast<unsigned char>(term), m_nLength - start);
    if (hit == nullptr) {
        m_nPos = m_nLength;
        return false;
    }
    const std::size_t at = static_cast<std::size_t>(static_cast<const char*>(hit) - m_pData);
    if (text != nullptr) {
        *text = std::string_view(m_pData + start, at - start);
    }
    m_nPos = at + 1;
    return true;
}

void HpglScanner::SkipInstruction() {
    while (m_nPos < m_nLength && !IsLetter(m_pData[m_nPos])) {
        ++m_nPos;
    }
}

bool HpglScanner::SkipToParameterComma() {
    while (m_nPos < m_nLength) {
        const char c = m_pData[m_nPos];
        if (c == ',') {
            ++m_nPos;
            return true;
        }
        if (c == ';' || IsLetter(c)) {
            return false;
        }
        ++m_nPos;
    }
    return false;
}

}  // namespace vantorel
