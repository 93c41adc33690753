#pragma once

#include <compare>
#include <cstdint>
#include <vector>

namespace hr::exact {

// A non-negative whole number of any size. Only what exact decimal and binary
// conversion of single-precision values needs.
class BigUnsigned {
public:
    BigUnsigned() = default;
    explicit BigUnsigned(std::uint64_t v);

    int bitLength() const;
    // The value, where it is below 2^128.
    bool fitsInTwoWords() const { return limbs_.size() <= 4; }
    __extension__ using Word128 = unsigned __int128;
    Word128 twoWords() const;

    BigUnsigned& multiplyAdd(std::uint32_t factor, std::uint32_t addend);
    BigUnsigned& shiftLeft(int bits);
    BigUnsigned& halve();
    // Requires *this >= b.
    BigUnsigned& subtract(const BigUnsigned& b);

    friend std::strong_ordering operator<=>(const BigUnsigned& a, const BigUnsigned& b);
    friend bool operator==(const BigUnsigned& a, const BigUnsigned& b) = default;

private:
    void trim();

    std::vector<std::uint32_t> limbs_;  // lowest limb first, no zero limb on top
};

// The exact value m * 2^pow2 * 10^pow10 as a fraction num / den.
struct Ratio {
    BigUnsigned num;
    BigUnsigned den;
};
Ratio makeRatio(BigUnsigned m, int pow2, int pow10);

// r compared with 2^e.
std::strong_ordering compareWithPowerOfTwo(const Ratio& r, int e);

// num / den rounded to the nearest whole number, ties to even. The quotient
// must be below 2^62 and den must not be zero.
std::uint64_t roundedQuotient(const Ratio& r);

}  // namespace hr::exact
