#include "common/money.h"

#include <cmath>

#include "common/raised_error.h"

namespace hr {

namespace {

Single wholePower(Single a, float n) {
    float bits = std::fabs(n);
    Single p = 1.0f;
    Single s = a;
    while (bits > 0.0f) {
        float half = std::floor(bits / 2.0f);  // exact: bits is a whole float
        if (bits - half * 2.0f != 0.0f) p = p * s;
        bits = half;
        if (bits > 0.0f) s = s * s;  // no square is needed past the top bit
    }
    if (n >= 0.0f) return p;
    if (p == Single(0.0f) && a != Single(0.0f)) throw RaisedError(errc::overflow);  // 1/tiny
    return Single(1.0f) / p;
}

}  // namespace

Single raiseToPower(Single a, Single b) {
    float n = b.value();
    if (std::floor(n) == n) return wholePower(a, n);
    if (a < Single(0.0f)) throw RaisedError(errc::illegalFunctionCall);
    if (a == Single(0.0f)) {
        if (n < 0.0f) throw RaisedError(errc::divisionByZero);
        return 0.0f;
    }
    return Single(std::pow(a.value(), n));  // float overload: single precision
}

Single roundToCents(Single x) {
    Single scaled = x * 100.0f;
    Single shifted = scaled + 0.5f;
    return wholePart(shifted) / 100.0f;
}

Single levelPayment(Single principal, Single periodRate, Single periodCount) {
    Single a = Single(1.0f) + periodRate;
    // Without interest (or with too little to change 1 + rate) the formula would divide
    // by zero; every payment is then an equal part of the principal.
    if (periodRate == Single(0.0f) || a == Single(1.0f)) return roundToCents(principal / periodCount);
    Single b = raiseToPower(a, -periodCount);
    Single c = Single(1.0f) - b;
    Single d = principal / c;
    Single e = d * periodRate;
    return roundToCents(e);
}

}  // namespace hr
