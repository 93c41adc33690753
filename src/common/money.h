#pragma once

#include "common/single.h"

namespace hr {

// a raised to b. A whole b is formed by square-and-multiply on its bits, so
// the result is the same product a pocket calculation in single precision gives.
// Raises Illegal function call for a negative a to a fractional power and
// Division by zero for 0 to a negative power.
Single raiseToPower(Single a, Single b);

// x rounded to the cent: INT(x * 100 + 0.5) / 100, each step in single precision.
Single roundToCents(Single x);

// The level payment that pays principal off in periodCount periods at periodRate,
// rounded to the cent. A rate of 0, or one too small to change 1 + rate, gives
// principal / periodCount rounded to the cent.
Single levelPayment(Single principal, Single periodRate, Single periodCount);

}  // namespace hr
