#pragma once

#include <string_view>

namespace hr {

class Program;

// How a printing function refuses when no printer was declared at start:
// each says it in its own words and place.
struct PrinterGate {
    std::string_view notice;  // the line that asks for a printer
    std::string_view pause;   // the text of the pause that follows
    int row = 12;             // where the notice stands; 0 where the cursor is
    bool emptyLineAfterNotice = true;
    bool pauseEndsLine = false;     // the pause's entry starts on the line below its text
    bool programKeysFirst = false;  // the ten menu keys are programmed before the pause
};

// With no printer: shows the refusal, waits for Enter, shows the key line and
// answers true, so the function goes back to the main menu. Else false, nothing shown.
bool refusedWithoutPrinter(Program& program, const PrinterGate& gate);

}  // namespace hr
