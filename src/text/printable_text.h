#pragma once

#include <string>
#include <string_view>

namespace hr {

// Text from outside the program (the environment, a path, a queue's name, a
// spooler's answer) as it may be written to a terminal: printable UTF-8 as it
// is, control characters (C1 ones included) and bytes that are no UTF-8 as
// \xHH, so that a message stays on its line and the terminal's state as it was.
std::string printableText(std::string_view text);

}  // namespace hr
