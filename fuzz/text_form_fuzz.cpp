// The text form of line entry on arbitrary lines: what it takes is always a
// piece of the line, trimmed and free of the characters that end it.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "console/entry_conversion.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string line(reinterpret_cast<const char*>(data), size);
    const hr::TextConversion got = hr::convertText(line);
    if (got.outcome != hr::ConversionOutcome::accepted) return 0;
    const std::string& text = got.value;
    if (text.size() > line.size() || line.find(text) == std::string::npos) std::abort();
    const auto first = line.find_first_not_of(" \t\n");
    const bool quoted = first != std::string::npos && line[first] == '"';
    if (quoted) {
        if (text.find('"') != std::string::npos) std::abort();
    } else {
        if (text.find(',') != std::string::npos) std::abort();
        if (!text.empty() && (text.back() == ' ' || text.front() == ' ' || text.front() == '\t')) std::abort();
    }
    return 0;
}
