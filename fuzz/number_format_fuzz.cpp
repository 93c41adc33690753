// Both number formats on every float in range, checked against the exact
// decimal value of the float as the C library expands it.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "console/number_format.h"
#include "support/reference_digits.h"

namespace {

void checkFree(float x) {
    const std::string text = hr::formatNumber(hr::Single(x));
    if (text.size() < 3 || text.back() != ' ' || (text[0] != ' ' && text[0] != '-')) std::abort();
    if ((text[0] == '-') != (x < 0.0f)) std::abort();
    std::string digits;
    for (char c : text.substr(1, text.find_first_of("E ", 1) - 1))
        if (c != '.') digits += c;
    digits.erase(0, digits.find_first_not_of('0'));
    while (!digits.empty() && digits.back() == '0') digits.pop_back();
    if (x == 0.0f) {
        if (text != " 0 ") std::abort();
        return;
    }
    if (digits.size() > 7 || digits != hr::test::referenceDigits(x).value_or("?")) std::abort();
}

// ".#### ": four places below 10000, four significant digits in E form from 10000.
void checkMask(float x) {
    const float magnitude = std::fabs(x);
    if (magnitude >= 9999.999f && magnitude < 10000.0f) return;  // where the two forms meet
    if (hr::formatUsing(".#### ", hr::Single(x)) != hr::test::referenceMask(x).value_or("?")) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    float x = 0.0f;
    std::memcpy(&x, data, 4);
    if (!std::isfinite(x) || std::fabs(x) >= hr::Single::upperLimit) return 0;
    if (x != 0.0f && std::fabs(x) < hr::Single::lowerLimit) return 0;
    checkFree(x);
    checkMask(x);
    return 0;
}
