/*
 * Converts a typed line to a number or a text and reports bad input as an outcome rather than an
 * exception. convertNumber gathers significant digits and a power of ten, and roundToSingle turns
 * these into an exact fraction that is rounded once to the bits a float can hold. The range is
 * tested before a Single is built, because its constructor would raise the overflow as an error.
 */
#include "console/entry_conversion.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "console/big_decimal.h"

namespace hr {
namespace {

bool isSkipped(char c) { return c == ' ' || c == '\t' || c == '\n'; }

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Only capital letters count, which is enough because convertNumber has already raised the line to
// upper case.
int hexValue(char c) {
    if (isDigit(c)) return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Far beyond any exponent that could still matter; keeps the sums in range.
constexpr long long exponentClamp = 100000;

// Halfway points between single-precision values need far fewer significant
// digits than this, so digits beyond it only count as "something nonzero".
constexpr std::size_t keptDigits = 200;

NumberConversion accepted(float v) { return {ConversionOutcome::accepted, Single(v)}; }

NumberConversion overflowed() { return {ConversionOutcome::overflow, Single()}; }

NumberConversion refused() { return {ConversionOutcome::refused, Single()}; }

// Significant digits (no leading zeros) times 10^pow10, correctly rounded.
NumberConversion roundToSingle(std::string digits, long long pow10, bool negative) {
    // Moving trailing zeros into the exponent keeps the big numbers small: "1500" becomes "15"
    // with pow10 = 2.
    while (!digits.empty() && digits.back() == '0') {
        digits.pop_back();
        ++pow10;
    }
    // The sign is dropped here, so "-0" and a line with no digits both give plain 0.
    if (digits.empty()) return accepted(0.0f);
    if (digits.size() > keptDigits) {
        bool rest = digits.find_first_not_of('0', keptDigits) != std::string::npos;
        pow10 += static_cast<long long>(digits.size() - keptDigits);
        digits.resize(keptDigits);
        if (rest) {
            // One extra 1 stands for the whole nonzero tail. It keeps the value just above the
            // kept digits, so a number slightly past a halfway point is not taken for a tie. The
            // exponent drops by one to make room for it.
            digits += '1';
            --pow10;
        }
    }
    // The value lies in [10^(lead-1), 10^lead).
    const long long lead = static_cast<long long>(digits.size()) + pow10;
    if (lead - 1 >= 39) return overflowed();  // at least 1E+39, past 2^127
    if (lead <= -39) return accepted(0.0f);   // below 1E-39, under 2^-128

    exact::BigUnsigned m;
    for (char c : digits) m.multiplyAdd(10, static_cast<std::uint32_t>(c - '0'));
    const int p10 = static_cast<int>(pow10);

    // Binary exponent e with 2^(e-1) <= value < 2^e.
    const exact::Ratio value = exact::makeRatio(m, 0, p10);
    // The difference of bit lengths is either e or one too small. For 10/1 it is 4 - 1 = 3; since
    // 10 >= 2^3, e becomes 4, and 8 <= 10 < 16 holds.
    int e = value.num.bitLength() - value.den.bitLength();
    if (exact::compareWithPowerOfTwo(value, e) >= 0) ++e;
    // 24 bits, fewer down among the denormals.
    const int unit = std::max(e - 24, -149);
    const std::uint64_t q = exact::roundedQuotient(exact::makeRatio(m, -unit, p10));
    const double magnitude = std::ldexp(static_cast<double>(q), unit);
    // Tested after rounding, because a value just under 2^127 can round up to it.
    if (magnitude >= static_cast<double>(Single::upperLimit)) return overflowed();
    const auto f = static_cast<float>(magnitude);  // exact: q has at most 25 bits
    return accepted(negative ? -f : f);
}

// &H / &O / & forms: a 16-bit two's-complement whole number.
bool readRadix(const std::string& s, std::size_t& pos, int radix, long& value) {
    long v = 0;
    bool tooBig = false;
    while (pos < s.size()) {
        int d = hexValue(s[pos]);
        if (d < 0 || d >= radix) break;
        v = v * radix + d;
        if (v > 0xFFFF) {
            tooBig = true;
            v = 0xFFFF;  // keep reading the digits, the outcome is decided
        }
        ++pos;
    }
    // The upper half of the 16-bit range is negative: &HFFFF is 65535 - 65536 = -1, and &H7FFF
    // stays 32767.
    value = v >= 0x8000 ? v - 0x10000 : v;
    return !tooBig;
}

}  // namespace

NumberConversion convertNumber(std::string_view line) {
    std::string s;
    for (char c : line) {
        // Blanks are dropped everywhere, not just at the ends, so "1 2" reads as 12.
        if (!isSkipped(c)) s += upper(c);
    }
    std::size_t pos = 0;
    // Gives a zero character past the end, so the lookahead tests below need no bounds checks.
    auto at = [&](std::size_t i) { return i < s.size() ? s[i] : '\0'; };

    bool negative = false;
    std::string digits;  // significant digits, leading zeros dropped
    long long pow10 = 0;
    bool radixForm = false;
    float radixValue = 0.0f;
    bool tooBig = false;

    if (at(pos) == '&') {
        ++pos;
        int radix = 8;
        if (at(pos) == 'H') {
            radix = 16;
            ++pos;
        } else if (at(pos) == 'O') {
            ++pos;
        }
        long v = 0;
        tooBig = !readRadix(s, pos, radix, v);
        radixForm = true;
        radixValue = static_cast<float>(v);
    } else {
        if (at(pos) == '+' || at(pos) == '-') negative = s[pos++] == '-';
        bool point = false;
        for (; pos < s.size(); ++pos) {
            char c = s[pos];
            if (c == '.' && !point) {
                point = true;
            } else if (isDigit(c)) {
                // Leading zeros are not stored, but those behind the point still lower the
                // exponent: "0.05" gives "5" with pow10 = -2.
                if (c != '0' || !digits.empty()) digits += c;
                if (point) --pow10;
            } else {
                break;
            }
        }
    }

    const char next = at(pos);
    // A type mark is consumed without changing the value.
    if (next == '%' || next == '!' || next == '#') {
        ++pos;
    } else if (next == 'E' || next == 'D') {
        ++pos;
        bool negativeExponent = false;
        if (at(pos) == '+' || at(pos) == '-') negativeExponent = s[pos++] == '-';
        long long exponent = 0;
        for (; isDigit(at(pos)); ++pos) {
            // Clamping at every digit keeps a very long exponent from overflowing. With no digits
            // the exponent is 0, so "1E" reads as 1.
            exponent = std::min(exponent * 10 + (s[pos] - '0'), exponentClamp);
        }
        if (radixForm) {
            // A power of ten on a whole number of at most five digits.
            digits = std::to_string(static_cast<long>(std::fabs(radixValue)));
            negative = radixValue < 0.0f;
            radixForm = false;
            if (digits == "0") digits.clear();
        }
        pow10 += negativeExponent ? -exponent : exponent;
    }
    // Leftover characters are tested before the overflow, so a number that is both too big and
    // malformed is refused.
    if (pos != s.size()) return refused();
    if (tooBig) return overflowed();
    if (radixForm) return accepted(radixValue);
    return roundToSingle(std::move(digits), pow10, negative);
}

TextConversion convertText(std::string_view line) {
    std::size_t pos = 0;
    while (pos < line.size() && isSkipped(line[pos])) ++pos;

    std::string text;
    if (pos < line.size() && line[pos] == '"') {
        std::size_t close = line.find('"', pos + 1);
        // A missing closing quote is accepted, and the text then runs to the end of the line with
        // its trailing spaces.
        std::size_t end = close == std::string_view::npos ? line.size() : close;
        text = std::string(line.substr(pos + 1, end - pos - 1));
        pos = close == std::string_view::npos ? line.size() : close + 1;
    } else {
        std::size_t end = std::min(line.find(',', pos), line.size());
        text = std::string(line.substr(pos, end - pos));
        while (!text.empty() && text.back() == ' ') text.pop_back();
        pos = end;
    }
    while (pos < line.size() && line[pos] == ' ') ++pos;
    // Only spaces may follow the text. An unquoted a,b stops at the comma and is refused, while
    // "a,b" in quotes is accepted whole.
    if (pos != line.size()) return {ConversionOutcome::refused, {}};
    return {ConversionOutcome::accepted, std::move(text)};
}

}  // namespace hr
