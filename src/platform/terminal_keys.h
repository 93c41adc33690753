#pragma once

#include <cstdint>
#include <cwchar>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/terminal.h"

namespace hr::detail {

// Modified cursor keys have no standard terminfo names, only the extended
// ones; the xterm sequence is the fallback when the entry lacks them
// (TERM=screen inside tmux, for one).
struct ModifiedKey {
    const char* capability;
    const char* sequence;
    std::uint8_t scan;
};
std::span<const ModifiedKey> modifiedKeys();

// A sequence to bind to one of the library's key codes.
struct KeySequence {
    std::string text;
    int code;
};

// What common terminals send for the plain keys and the modified F1-F12, in
// binding order; bound only where the terminal entry says otherwise, so a
// wrong TERM still gives working keys instead of stray characters.
std::vector<KeySequence> fallbackKeySequences();

// F1-F12 plain, with Shift, Ctrl, Ctrl+Shift, Alt (terminfo numbers them 1-60).
std::uint8_t functionKeyScan(int number);

// A character as read from the terminal; nothing when the code page cannot hold it.
std::optional<KeyEvent> keyFromCharacter(std::wint_t ch);

// A library key code; boundCodes are the codes bound for modified keys, each with its scan code.
KeyEvent keyFromCode(int code, std::span<const std::pair<int, std::uint8_t>> boundCodes);

}  // namespace hr::detail
