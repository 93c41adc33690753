#pragma once

#include <signal.h>
#include <termios.h>

#include <array>
#include <string_view>
#include <utility>
#include <vector>

namespace hr {

// Faults raised by the program itself, which no mask can hold back; the
// manual page names each.
inline constexpr std::array rescuedFaults = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};

// The terminal's side of those faults: while one of these lives, such a fault
// gives the terminal back and then ends the process as it would have, core
// and all. One at a time.
class TerminalRescue {
public:
    // The descriptor the terminal is written on (one that never blocks, so a
    // terminal that takes nothing cannot hold the way down), the modes to put
    // back and the bytes that undo its settings.
    TerminalRescue(int fd, const termios& modes, std::string_view bytes);
    // The faults' own handling back.
    ~TerminalRescue();
    TerminalRescue(const TerminalRescue&) = delete;
    TerminalRescue& operator=(const TerminalRescue&) = delete;

private:
    std::vector<std::pair<int, struct sigaction>> saved_;
};

}  // namespace hr
