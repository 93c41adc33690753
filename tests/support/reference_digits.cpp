/*
 * Works out the digits and the mask text a float should give, as expected values for tests.
 * referenceScaled reduces x to a whole number D and a power of ten; referenceDigits and
 * referenceMask cut the decimal string of that D and do not go back to x. Rounding therefore
 * happens twice: to even on a tie when D is made, then by the first dropped digit alone when D is
 * cut. Where referenceScaled gives nothing they give nothing too, except that referenceMask
 * answers zero itself.
 */
#include "support/reference_digits.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace hr::test {

std::optional<ScaledDigits> referenceScaled(float x) {
    if (x == 0.0f) return std::nullopt;
    char buf[200];
    // A float has at most 112 significant decimal digits, so 150 places hold it exactly and the
    // tie test below can rely on the zeros.
    std::snprintf(buf, sizeof buf, "%.150e", static_cast<double>(std::fabs(x)));
    std::string all = std::string(1, buf[0]) + std::string(buf + 2, buf + 152);
    const int pointExp = std::atoi(buf + 153);  // |x| = d.ddd... * 10^pointExp

    int e2 = 0;
    std::frexp(x, &e2);  // 2^(e2-1) <= |x| < 2^e2
    // smallest s with 2^e2 / 10^s < 10 * 2^25, i.e. 2^(e2-25) < 10^(s+1)
    const int s = static_cast<int>(std::floor((e2 - 25) * std::log10(2.0)));
    // For 1.0, e2 is 1 and s is -8, so nine digits are kept and D is 100000000.
    const auto intDigits = static_cast<std::size_t>(pointExp - s + 1);

    std::uint64_t d = std::stoull(all.substr(0, intDigits));
    const std::string rest = all.substr(intDigits);
    const bool above = rest.find_first_not_of('0', 1) != std::string::npos;
    if (rest[0] > '5' || (rest[0] == '5' && (above || d % 2 == 1))) ++d;
    if (d < 16'777'216 || d >= 335'544'320) return std::nullopt;
    return ScaledDigits{d, s};
}

std::optional<std::string> referenceDigits(float x) {
    const auto scaled = referenceScaled(x);
    if (!scaled) return std::nullopt;
    const std::string digits = std::to_string(scaled->d);
    std::uint64_t g = std::stoull(digits.substr(0, 7));
    // A carry to 10000000 needs no care: its zeros are stripped below, leaving "1".
    if (digits[7] >= '5') ++g;
    std::string shown = std::to_string(g);
    while (shown.back() == '0') shown.pop_back();
    return shown;
}

std::optional<std::string> referenceMask(float x) {
    const bool negative = x < 0.0f;
    if (x == 0.0f) return ".0000 ";
    const auto scaled = referenceScaled(x);
    if (!scaled) return std::nullopt;
    const std::string digits = std::to_string(scaled->d);
    const int length = static_cast<int>(digits.size());
    const std::string sign = negative ? "-" : "";

    if (std::fabs(x) >= 10000.0f) {
        // .dddd x 10^e, the fifth digit deciding
        std::uint64_t g = std::stoull(digits.substr(0, 4));
        int e = length + scaled->scale;
        if (digits[4] >= '5') ++g;
        // 99996 has D 99996000, so g reaches 10000 and becomes 1000 while e goes from 5 to 6:
        // "%.1000E+06 ".
        if (g == 10000) {
            g = 1000;
            ++e;
        }
        char text[32];
        std::snprintf(text, sizeof text, "%%%s.%04lluE%c%02d ", sign.c_str(), static_cast<unsigned long long>(g),
                      e < 0 ? '-' : '+', std::abs(e));
        return text;
    }
    // In units of 1/10000: drop k digits of D, the first dropped digit deciding.
    const int k = -4 - scaled->scale;
    std::uint64_t q = 0;
    if (k <= 0) {
        q = scaled->d;
        for (int i = 0; i < -k; ++i) q *= 10;
    } else if (k <= length) {
        // With k equal to the length no digit is kept, yet the first one still rounds: 0.00006
        // gives ".0001 ".
        q = k == length ? 0 : std::stoull(digits.substr(0, static_cast<std::size_t>(length - k)));
        if (digits[static_cast<std::size_t>(length - k)] >= '5') ++q;
    }
    const std::uint64_t whole = q / 10000;
    char text[48];
    std::snprintf(text, sizeof text, ".%04llu ", static_cast<unsigned long long>(q % 10000));
    const bool overflows = negative || whole >= 1;
    return (overflows ? "%" + sign : "") + (whole >= 1 ? std::to_string(whole) : "") + text;
}

}  // namespace hr::test
