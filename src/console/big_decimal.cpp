/*
 * Does exact whole-number arithmetic on 32-bit limbs, so that a conversion between decimal and
 * binary rounds once, at its last step. makeRatio puts a scaled value into a fraction,
 * compareWithPowerOfTwo finds its size, and roundedQuotient makes it a whole number. The methods
 * keep the top limb nonzero, and zero has no limbs, because bit length and ordering rely on the
 * limb count.
 */
#include "console/big_decimal.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <utility>

namespace hr::exact {

BigUnsigned::BigUnsigned(std::uint64_t v) {
    while (v != 0) {
        limbs_.push_back(static_cast<std::uint32_t>(v));
        v >>= 32;
    }
}

// Full limbs count 32 bits each and the top one its used bits: 2^32 is stored as {0, 1} and gives
// 32 + 1 = 33.
int BigUnsigned::bitLength() const {
    if (limbs_.empty()) return 0;
    return static_cast<int>(32 * (limbs_.size() - 1)) + static_cast<int>(std::bit_width(limbs_.back()));
}

BigUnsigned::Word128 BigUnsigned::twoWords() const {
    Word128 value = 0;
    for (std::size_t i = limbs_.size(); i-- > 0;) value = (value << 32) | limbs_[i];
    return value;
}

// Zero has no limbs, so the loop is skipped and the addend becomes the value.
BigUnsigned& BigUnsigned::multiplyAdd(std::uint32_t factor, std::uint32_t addend) {
    std::uint64_t carry = addend;
    for (auto& limb : limbs_) {
        // The largest limb times the largest factor plus the largest carry is 2^64 - 2^32, so t
        // cannot overflow.
        std::uint64_t t = std::uint64_t{limb} * factor + carry;
        limb = static_cast<std::uint32_t>(t);
        carry = t >> 32;
    }
    if (carry != 0) limbs_.push_back(static_cast<std::uint32_t>(carry));
    trim();
    return *this;
}

BigUnsigned& BigUnsigned::shiftLeft(int bits) {
    if (limbs_.empty() || bits <= 0) return *this;
    auto whole = static_cast<std::size_t>(bits / 32);
    int part = bits % 32;
    // Shifting a 32-bit limb by 32 is undefined, so a multiple of 32 is left to the insertion of
    // whole limbs.
    if (part != 0) {
        std::uint32_t carry = 0;
        for (auto& limb : limbs_) {
            std::uint32_t next = limb >> (32 - part);
            limb = (limb << part) | carry;
            carry = next;
        }
        if (carry != 0) limbs_.push_back(carry);
    }
    limbs_.insert(limbs_.begin(), whole, 0u);
    return *this;
}

BigUnsigned& BigUnsigned::halve() {
    std::uint32_t carry = 0;
    for (std::size_t i = limbs_.size(); i-- > 0;) {
        const std::uint32_t next = limbs_[i] & 1u;
        limbs_[i] = (limbs_[i] >> 1) | (carry << 31);
        carry = next;
    }
    trim();
    return *this;
}

BigUnsigned& BigUnsigned::subtract(const BigUnsigned& b) {
    std::uint64_t borrow = 0;
    for (std::size_t i = 0; i < limbs_.size(); ++i) {
        std::uint64_t sub = borrow + (i < b.limbs_.size() ? b.limbs_[i] : 0u);
        std::uint64_t cur = limbs_[i];
        borrow = cur < sub ? 1 : 0;
        // A borrow adds 2^32 before subtracting: 0 - 1 leaves 4294967295 here and takes 1 from the
        // next limb.
        limbs_[i] = static_cast<std::uint32_t>(cur + (borrow << 32) - sub);
    }
    trim();
    return *this;
}

std::strong_ordering operator<=>(const BigUnsigned& a, const BigUnsigned& b) {
    if (a.limbs_.size() != b.limbs_.size()) return a.limbs_.size() <=> b.limbs_.size();
    // From the highest limb down (written out: the web build's library lacks the three-way compare).
    for (std::size_t i = a.limbs_.size(); i-- > 0;)
        if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] <=> b.limbs_[i];
    return std::strong_ordering::equal;
}

void BigUnsigned::trim() {
    while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
}

namespace {

void multiplyByPowerOfTen(BigUnsigned& v, int n) {
    // 10^9 is the largest power of ten that fits a limb; 10^12 is done as 10^9 and then 10^3.
    for (; n >= 9; n -= 9) v.multiplyAdd(1000000000u, 0);
    std::uint32_t rest = 1;
    for (; n > 0; --n) rest *= 10;
    v.multiplyAdd(rest, 0);
}

}  // namespace

// Negative powers go to the other part instead of dividing, so nothing is lost: 5 with pow10 = -1
// becomes 5/10, which is not reduced.
Ratio makeRatio(BigUnsigned m, int pow2, int pow10) {
    Ratio r{std::move(m), BigUnsigned(1)};
    BigUnsigned& up2 = pow2 >= 0 ? r.num : r.den;
    up2.shiftLeft(pow2 >= 0 ? pow2 : -pow2);
    BigUnsigned& up10 = pow10 >= 0 ? r.num : r.den;
    multiplyByPowerOfTen(up10, pow10 >= 0 ? pow10 : -pow10);
    return r;
}

std::strong_ordering compareWithPowerOfTwo(const Ratio& r, int e) {
    BigUnsigned num = r.num;
    BigUnsigned den = r.den;
    if (e >= 0) {
        den.shiftLeft(e);
    } else {
        num.shiftLeft(-e);
    }
    return num <=> den;
}

std::uint64_t roundedQuotient(const Ratio& r) {
    // Most figures a form shows are far below 2^128 in both parts: one division of machine words.
    if (r.num.fitsInTwoWords() && r.den.fitsInTwoWords()) {
        const BigUnsigned::Word128 num = r.num.twoWords();
        const BigUnsigned::Word128 den = r.den.twoWords();
        auto q = static_cast<std::uint64_t>(num / den);
        const BigUnsigned::Word128 rest = num % den;
        // Twice the rest against the divisor, without overflowing: rest < den.
        if (rest > den - rest || (rest == den - rest && (q & 1u) != 0)) ++q;
        return q;
    }
    BigUnsigned rest = r.num;
    std::uint64_t q = 0;
    // The bit-length difference is the highest bit the quotient can have. When it is negative, the
    // shift does nothing and the loop is skipped, leaving q at 0.
    const int top = std::min(61, rest.bitLength() - r.den.bitLength());
    // Long division, the divisor shifted once and halved at each bit rather than made anew.
    BigUnsigned part = r.den;
    part.shiftLeft(top);
    for (int bit = top; bit >= 0; --bit) {
        if (part <= rest) {
            rest.subtract(part);
            q |= std::uint64_t{1} << bit;
        }
        part.halve();
    }
    // Doubling the rest avoids halving an odd divisor. For a tie, 5/2 stays at 2 and 7/2 goes from
    // 3 to 4.
    rest.shiftLeft(1);
    auto half = rest <=> r.den;
    if (half > 0 || (half == 0 && (q & 1u) != 0)) ++q;
    return q;
}

}  // namespace hr::exact
