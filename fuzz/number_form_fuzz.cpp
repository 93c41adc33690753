// The number form of line entry on arbitrary lines. Every accepted value is in
// range, and a plain decimal line reads as the correctly rounded value.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <regex>
#include <string>

#include "console/entry_conversion.h"

namespace {

// The line with blanks, tabs and line feeds dropped, as the number form skips them.
std::string withoutBlanks(const std::string& line) {
    std::string kept;
    for (char c : line)
        if (c != ' ' && c != '\t' && c != '\n') kept += c;
    return kept;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string line(reinterpret_cast<const char*>(data), size);
    const hr::NumberConversion got = hr::convertNumber(line);
    if (got.outcome != hr::ConversionOutcome::accepted) return 0;
    const float v = got.value.value();
    if (!(std::fabs(v) < hr::Single::upperLimit) || (v != 0.0f && std::fabs(v) < hr::Single::lowerLimit)) std::abort();

    static const std::regex plainDecimal("[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eEdD][+-]?[0-9]{1,4})?");
    std::string text = withoutBlanks(line);
    if (!std::regex_match(text, plainDecimal)) return 0;
    for (char& c : text)
        if (c == 'd' || c == 'D') c = 'E';
    const float expected = std::strtof(text.c_str(), nullptr);
    const float kept = std::fabs(expected) < hr::Single::lowerLimit ? 0.0f : expected;
    if (v != kept && !(v == 0.0f && kept == 0.0f)) std::abort();
    return 0;
}
