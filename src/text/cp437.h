#pragma once

#include <cstdint>
#include <optional>

namespace hr::cp437 {

// The glyph the PC text screen shows for a code, control codes included
// (27 is the left arrow). Code 0 shows as a blank.
char32_t toUnicode(std::uint8_t code);

// The code whose glyph is this character, for typed text; nothing when
// the character has no place in the code page.
std::optional<std::uint8_t> fromUnicode(char32_t ch);

}  // namespace hr::cp437
