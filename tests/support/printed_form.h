#pragma once

#include <string>
#include <vector>

namespace hr::test {

// The bytes a printer receives for these lines: each one ended by a carriage return and a line feed.
inline std::string printedLines(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines) bytes += line + "\r\n";
    return bytes;
}

// What start-up sends to a printer declared present: the reset.
inline constexpr const char* printerReset = "\x1b@\r\n";

}  // namespace hr::test
