#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace hr::test {

// |x| as D x 10^scale, D the whole number of 8 or 9 digits nearest to |x| / 10^scale
// (ties to even), worked from the C library's exact decimal expansion of x rather
// than from binary arithmetic. Nothing for 0 or when D would not have 8 or 9 digits.
struct ScaledDigits {
    std::uint64_t d = 0;
    int scale = 0;
};
std::optional<ScaledDigits> referenceScaled(float x);

// The digits of |x| to 7 significant places without trailing zeros: D cut to 7
// digits, the first dropped digit alone deciding.
std::optional<std::string> referenceDigits(float x);

// The ".#### " mask text of x, worked from the same D.
std::optional<std::string> referenceMask(float x);

}  // namespace hr::test
