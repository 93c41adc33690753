#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "devices/terminal.h"

namespace hr {

// A key with no PC scan code still has to differ from every character.
inline constexpr std::uint8_t unmappedScan = 0xFF;

// A sequence one key sends.
struct KeySequence {
    std::string text;
    KeyEvent key;
};

// One string capability of the terminal entry by its terminfo name; empty when absent.
using CapabilityLookup = std::function<std::string(const char* name)>;

// The sequences of the keys the program knows, in the order they are tried:
// the entry's own keys first, then its modified cursor keys (which have only
// extended names) and their xterm forms, then what common terminals send for
// the plain and the modified F1-F12, so that a wrong TERM still gives working
// keys instead of stray characters. Single bytes are left to keyFromCharacter;
// any other key's sequence is read whole by KeyDecoder.
std::vector<KeySequence> keySequences(const CapabilityLookup& capability);

// F1-F12 plain, with Shift, Ctrl, Ctrl+Shift, Alt (terminfo numbers them 1-60).
std::uint8_t functionKeyScan(int number);

// A character as read from the terminal; nothing when the code page cannot hold it.
std::optional<KeyEvent> keyFromCharacter(char32_t ch);

}  // namespace hr
