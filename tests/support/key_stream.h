#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "devices/terminal.h"

namespace hr::test {

// Keys from arbitrary bytes, for fuzzing and key storms: most bytes are
// characters (digits, letters, Enter and the editing controls among them);
// the bytes from 0xE0 up are the extended keys (function keys, arrows, Home,
// End, Ins, Del and their Ctrl forms). Ctrl+C (3) and Ctrl+Break are left out
// unless breaks is true, so that a stream is not cut short at its first break.
std::vector<KeyEvent> keysFromBytes(std::span<const std::uint8_t> bytes, bool breaks = false);

}  // namespace hr::test
