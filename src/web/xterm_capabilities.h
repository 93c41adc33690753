#pragma once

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

}  // namespace hr
