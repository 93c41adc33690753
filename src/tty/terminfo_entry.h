#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "terminal/terminal_capabilities.h"
#include "terminal/terminal_keys.h"

namespace hr {

// The terminal cannot show the screen; the message names what it lacks.
class UnusableTerminal : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The terminfo entry TERM names, loaded for as long as this lives (the library
// holds one entry at a time).
class TerminfoEntry {
public:
    // Throws UnusableTerminal, before anything is sent, when TERM is unset or
    // unknown or names a terminal without cursor addressing.
    TerminfoEntry();
    ~TerminfoEntry();
    TerminfoEntry(const TerminfoEntry&) = delete;
    TerminfoEntry& operator=(const TerminfoEntry&) = delete;

    // What the screen is drawn with, its templates filled by terminfo's own filler.
    TerminalCapabilities capabilities() const;
    // The sequences the keys send.
    std::vector<KeySequence> keys() const;
};

// terminfo's filler (tiparm), for any template an entry holds.
std::string terminfoParameters(const std::string& capability, int first, int second);

}  // namespace hr
