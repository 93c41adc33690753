#pragma once

#include <string>
#include <vector>

#include "terminal/terminal_capabilities.h"
#include "terminal/terminal_keys.h"

namespace hr {

// What the page's terminal (xterm.js) does, compiled in: a browser has no
// terminfo. Sixteen colours by number, erasing in the current background, a
// cursor shape by DECSCUSR, and the cursor keys in their normal mode.
TerminalCapabilities xtermJsCapabilities();

// The sequences xterm.js sends for the keys the program reads.
std::vector<detail::KeySequence> xtermJsKeys();

// What the page's touch keys type, from the same table: a JSON object of
// "F1".."F10", "Enter", "Esc" and "Break" with the bytes of each.
std::string touchKeys();

}  // namespace hr
