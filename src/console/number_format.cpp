#include "console/number_format.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "common/raised_error.h"
#include "console/big_decimal.h"

namespace hr {
namespace {

// |x| ~= d * 10^scale with 16,777,216 <= d < 335,544,320.
struct ScaledDecimal {
    std::uint64_t d = 0;
    int scale = 0;
};

constexpr std::uint32_t scaleLimit = 335544320;  // 10 * 2^25

// x must not be zero. Works on the exact binary value: a library conversion
// would round the intermediate differently.
ScaledDecimal scaledDecimal(float x) {
    // Copied, not bit_cast: the web build's library has no bit_cast.
    const float magnitude = std::fabs(x);
    std::uint32_t bits = 0;
    std::memcpy(&bits, &magnitude, sizeof bits);
    std::uint32_t biased = bits >> 23;
    std::uint32_t mantissa = bits & 0x7FFFFFu;
    int pow2 = -149;
    if (biased != 0) {
        mantissa |= 0x800000u;
        pow2 = static_cast<int>(biased) - 150;
    }
    const int e = static_cast<int>(std::bit_width(mantissa)) + pow2;  // 2^(e-1) <= |x| < 2^e

    // The estimate is low enough that 2^e / 10^scale is still above the limit.
    int scale = static_cast<int>(std::floor(e * 0.30103)) - 9;
    for (;; ++scale) {
        exact::Ratio r = exact::makeRatio(exact::BigUnsigned(1), e, -scale);
        r.den.multiplyAdd(scaleLimit, 0);
        if (r.num < r.den) break;
    }
    exact::Ratio value = exact::makeRatio(exact::BigUnsigned(mantissa), pow2, -scale);
    return {exact::roundedQuotient(value), scale};
}

int digitCount(std::uint64_t v) {
    int n = 1;
    while (v >= 10) {
        v /= 10;
        ++n;
    }
    return n;
}

std::uint64_t powerOfTen(int n) {
    std::uint64_t p = 1;
    while (n-- > 0) p *= 10;
    return p;
}

// d cut to its first `keep` digits; the first dropped digit alone decides.
// Sets carried when the rounding added a digit (99995 -> 1000).
std::uint64_t cutDigits(std::uint64_t d, int drop, bool& carried) {
    carried = false;
    if (drop <= 0) return d;
    std::uint64_t kept = d / powerOfTen(drop);
    std::uint64_t firstDropped = d / powerOfTen(drop - 1) % 10;
    if (firstDropped >= 5) {
        ++kept;
        carried = digitCount(kept) > digitCount(d) - drop;
    }
    return kept;
}

std::string twoDigitExponent(int e) {
    std::string out(1, e < 0 ? '-' : '+');
    int a = std::abs(e);
    out += static_cast<char>('0' + a / 10);
    out += static_cast<char>('0' + a % 10);
    return out;
}

}  // namespace

std::string formatNumber(Single x) {
    const float v = x.value();
    if (v == 0.0f) return " 0 ";
    std::string out(1, v < 0.0f ? '-' : ' ');

    const ScaledDecimal sd = scaledDecimal(v);
    const int drop = digitCount(sd.d) - 7;
    bool carried = false;
    std::uint64_t g = cutDigits(sd.d, drop, carried);
    int p = sd.scale + drop;
    if (carried) {
        g /= 10;
        ++p;
    }
    while (g % 10 == 0) {
        g /= 10;
        ++p;
    }

    const std::string digits = std::to_string(g);
    const int n = static_cast<int>(digits.size());
    if (p >= -7 && n + p <= 7) {
        if (p >= 0) {
            out += digits;
            out.append(static_cast<std::size_t>(p), '0');
        } else if (n + p > 0) {
            auto split = static_cast<std::size_t>(n + p);
            out += digits.substr(0, split);
            out += '.';
            out += digits.substr(split);
        } else {
            out += '.';
            out.append(static_cast<std::size_t>(-(n + p)), '0');
            out += digits;
        }
    } else {
        out += digits[0];
        if (n > 1) {
            out += '.';
            out += digits.substr(1);
        }
        out += 'E';
        out += twoDigitExponent(n + p - 1);
    }
    out += ' ';
    return out;
}

std::string formatUsing(std::string_view mask, Single x) {
    if (mask != ".#### ") throw RaisedError(errc::illegalFunctionCall);
    const float v = x.value();
    const bool negative = v < 0.0f;
    if (v == 0.0f) return ".0000 ";

    const ScaledDecimal sd = scaledDecimal(v);
    const int n = digitCount(sd.d);
    std::string field;
    if (negative) field += '-';

    if (n + sd.scale > 4) {
        // 10,000 or more: .dddd times a power of ten
        bool carried = false;
        std::uint64_t g = cutDigits(sd.d, n - 4, carried);
        int e = n + sd.scale;
        if (carried) {
            g /= 10;
            ++e;
        }
        field += '.';
        field += std::to_string(g);
        field += 'E';
        field += twoDigitExponent(e);
        return "%" + field + " ";
    }

    // Below 10,000 the scale is at most -4, so the four decimals come from d.
    const int drop = -4 - sd.scale;
    std::uint64_t units = 0;  // in ten-thousandths
    if (drop <= digitCount(sd.d)) {
        bool carried = false;
        units = cutDigits(sd.d, drop, carried);
    }
    const std::uint64_t whole = units / 10000;
    const std::uint64_t frac = units % 10000;
    if (whole != 0) field += std::to_string(whole);
    field += '.';
    const std::string fracDigits = std::to_string(frac);
    field.append(4 - fracDigits.size(), '0');
    field += fracDigits;
    const bool overflows = negative || whole != 0;
    return (overflows ? "%" : "") + field + " ";
}

}  // namespace hr
