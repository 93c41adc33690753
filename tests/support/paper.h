#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace hr::test {

// What a declared printer receives at start-up, before any form.
inline constexpr std::string_view startupReset = "\x1b@\r\n";

// The bytes of printed lines, each ended by carriage return and line feed.
inline std::string paperOf(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& l : lines) bytes += l + "\r\n";
    return bytes;
}

}  // namespace hr::test
