#pragma once

#include <span>

namespace hr {

// Thrown out of a wait for the printer when Ctrl+C or Ctrl+Break is pressed;
// the run then ends as line entry ends it.
struct BreakDuringWait {};

// What a wait for the printer keeps an eye on, so that it never holds up the
// way out: the program's ending signals and the keyboard.
class WaitWatch {
public:
    virtual ~WaitWatch() = default;
    // Descriptors to poll for reading alongside the wait's own; any of them ready means check().
    virtual std::span<const int> descriptors() const = 0;
    // Looks at what has arrived: throws ProgramEnd for an ending signal and
    // BreakDuringWait for a break typed; returns when the wait may go on.
    virtual void check() = 0;
};

}  // namespace hr
