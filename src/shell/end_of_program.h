#pragma once

namespace hr {

class Console;

// Asks whether the program is to end and waits for Y or N (either case); true for Y.
bool endIsConfirmed(Console& con);
// The farewell screen, then the end of the program with the terminal given back.
[[noreturn]] void endProgram(Console& con);

}  // namespace hr
