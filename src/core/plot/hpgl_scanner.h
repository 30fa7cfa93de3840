#pragma once
// Byte-level scanning of HPGL text held in memory: numbers, separators, skipping.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vantorel {

/// A cursor over the bytes of one plot file. Reads never pass the end of the data.
/// Line breaks (CR and LF) are invisible to `GetNonNewlineChar` and to every number
/// and comma read, so they may stand anywhere inside a number or between the two
/// letters of a mnemonic; `GetChar`, `ReadUntil` and `SkipInstruction` see raw bytes.
/// A failed number read consumes nothing.
class HpglScanner {
public:
    HpglScanner() = default;
    /// Scans `data`, which must outlive the scanner (it is not copied).
    explicit HpglScanner(std::string_view data) : m_pData(data.data()), m_nLength(data.size()) {}

    std::size_t pos() const { return m_nPos; }
    void setPos(std::size_t pos) { m_nPos = pos < m_nLength ? pos : m_nLength; }
    std::size_t length() const { return m_nLength; }
    bool atEnd() const { return m_nPos >= m_nLength; }

    /// The next byte; false at the end of the data.
    bool GetChar(char& c) {
        if (m_nPos >= m_nLength) {
            return false;
        }
        c = m_pData[m_nPos++];
        return true;
    }

    /// The next byte that is not CR or LF; false at the end of the data.
    bool GetNonNewlineChar(char& c) {
        while (m_nPos < m_nLength) {
            const char b = m_pData[m_nPos++];
            if (b != '\r' && b != '\n') {
                c = b;
                return true;
            }
        }
        return false;
    }

    /// Consumes a "," when it is the next non-newline byte.
    bool SkipComma() {
        char c;
        if (!GetNonNewlineChar(c)) {
            return false;
        }
        if (c == ',') {
            return true;
        }
        --m_nPos;
        return false;
    }

    /// An optional "-" and at least one decimal digit. Values beyond the int range
    /// saturate. On failure nothing is consumed.
    bool ReadInt(int& value);

    /// An optional "-", then decimal digits and "." (at least one digit). The value is
    /// what the C library's conversion gives for the text (so "1.2.3" reads 1.2).
    /// On failure nothing is consumed.
    bool ReadDouble(double& value) {
        // Most coordinates are short and written in one piece: read those here.
        const char* p = m_pData + m_nPos;
        const char* const end = m_pData + m_nLength;
        const bool negative = p < end && *p == '-';
        p += negative ? 1 : 0;
        const char* const digits = p;
        uint64_t mantissa = 0;
        while (p < end && IsDigit(*p)) {
            mantissa = mantissa * 10 + static_cast<uint64_t>(*p++ - '0');
        }
        const long intDigits = p - digits;
        long fracDigits = 0;
        if (p < end && *p == '.') {
            const char* const fraction = ++p;
            while (p < end && IsDigit(*p)) {
                mantissa = mantissa * 10 + static_cast<uint64_t>(*p++ - '0');
            }
            fracDigits = p - fraction;
        }
        const long total = intDigits + fracDigits;
        // Up to 15 digits the mantissa and its power of ten are exact, so the quotient
        // is correctly rounded. A "." or a line break after the number, or a longer
        // number, takes the general path.
        if (total == 0 || total > 15 || (p < end && (*p == '.' || *p == '\r' || *p == '\n'))) {
            return ReadDoubleGeneral(value);
        }
        const double v = static_cast<double>(mantissa) / kPowersOfTen[fracDigits];
        value = negative ? -v : v;
        m_nPos = static_cast<std::size_t>(p - m_pData);
        return true;
    }

    /// Reads raw bytes up to and including `term`. `text` (when given) receives the
    /// bytes before it. False, with the position at the end, when `term` is missing.
    bool ReadUntil(char term, std::string_view* text = nullptr) {
        if (m_nPos < m_nLength && m_pData[m_nPos] == term) {  // the usual separator
            if (text != nullptr) {
                *text = {};
            }
            ++m_nPos;
            return true;
        }
        return SearchUntil(term, text);
    }

    /// Reads raw bytes up to the next ASCII letter and leaves the letter unread.
    void SkipInstruction();

    /// Consumes bytes up to and including the next "," of the current instruction.
    /// Stops without consuming at a ";" or a letter (the next instruction) and then
    /// returns false, so that a parameter list cannot run into later instructions.
    bool SkipToParameterComma();

    static bool IsLetter(char c) { return static_cast<unsigned char>((c | 0x20) - 'a') < 26; }
    static bool IsDigit(char c) { return static_cast<unsigned char>(c - '0') < 10; }

private:
    static constexpr double kPowersOfTen[16] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

    bool ReadDoubleGeneral(double& value);
    bool SearchUntil(char term, std::string_view* text);

    /// Reads the text of a number: "-"? then digits (and "." when `allowDot`).
    /// Fills the exact value when it fits the fast paths, else the text in m_strNumber.
    struct NumberText {
        bool ok = false;
        bool negative = false;
        bool simple = true;  ///< `mantissa` and `fractionDigits` describe the value exactly
        uint64_t mantissa = 0;
        int fractionDigits = 0;
    };
    NumberText ScanNumber(bool allowDot);

    const char* m_pData = nullptr;
    std::size_t m_nLength = 0;
    std::size_t m_nPos = 0;
    std::string m_strNumber;  ///< number text for the slow conversion path, reused
};

}  // namespace vantorel
