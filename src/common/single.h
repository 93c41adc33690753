#pragma once

#include <compare>
#include <cstdint>

namespace hr {

// The program's number: single precision, one rounding per operation.
// A result of magnitude 2^127 or more raises Overflow, a division by zero
// raises Division by zero, and a magnitude below 2^-128 becomes 0.
class Single {
public:
    constexpr Single() = default;
    // A literal or a value known to be in range; still checked.
    Single(float v);  // NOLINT(google-explicit-constructor): literals read naturally
    explicit Single(int v) : Single(static_cast<float>(v)) {}

    float value() const { return v_; }

    friend Single operator+(Single a, Single b) { return Single(a.v_ + b.v_); }
    friend Single operator-(Single a, Single b) { return Single(a.v_ - b.v_); }
    friend Single operator*(Single a, Single b) { return Single(a.v_ * b.v_); }
    friend Single operator/(Single a, Single b);
    Single operator-() const { return Single(-v_); }
    Single& operator+=(Single b) { return *this = *this + b; }
    Single& operator-=(Single b) { return *this = *this - b; }
    Single& operator*=(Single b) { return *this = *this * b; }
    Single& operator/=(Single b) { return *this = *this / b; }

    friend bool operator==(Single a, Single b) { return a.v_ == b.v_; }
    friend std::partial_ordering operator<=>(Single a, Single b) { return a.v_ <=> b.v_; }

    // Largest magnitude that is still in range, and the smallest kept.
    static constexpr float upperLimit = 1.70141183e38f;   // 2^127
    static constexpr float lowerLimit = 2.93873588e-39f;  // 2^-128

private:
    float v_ = 0.0f;
};

// Largest whole number not above x.
Single wholePart(Single x);
// Nearest whole number, halves away from zero (how choices are rounded).
Single roundHalfAway(Single x);
// A whole value as an int, clamped to the int range (for comparing choices).
long long toWhole(Single wholeValue);

}  // namespace hr
