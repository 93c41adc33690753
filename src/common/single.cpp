/*
 * Arithmetic results pass through the checking constructor, so a stored value is 0 or has a
 * magnitude from lowerLimit up to, but not including, upperLimit.
 */
#include "common/single.h"

#include <cmath>
#include <limits>

#include "common/raised_error.h"

namespace hr {

Single::Single(float v) {
    float m = std::fabs(v);
    if (!(m < upperLimit)) throw RaisedError(errc::overflow);  // also infinities and NaN
    v_ = (m < lowerLimit) ? 0.0f : v;
    if (v_ == 0.0f) v_ = 0.0f;  // no negative zero: it would print as "-0"
}

Single operator/(Single a, Single b) {
    if (b.v_ == 0.0f) throw RaisedError(errc::divisionByZero);
    return Single(a.v_ / b.v_);
}

Single wholePart(Single x) { return Single(std::floor(x.value())); }

Single roundHalfAway(Single x) { return Single(std::round(x.value())); }

long long toWhole(Single wholeValue) {
    float v = wholeValue.value();
    // 9.0e18 lies below 2^63, about 9.22e18, so the cast further down stays defined.
    constexpr float limit = 9.0e18f;
    if (v >= limit) return std::numeric_limits<long long>::max();
    if (v <= -limit) return std::numeric_limits<long long>::min();
    return static_cast<long long>(v);
}

}  // namespace hr
