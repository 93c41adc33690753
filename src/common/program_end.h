#pragma once

namespace hr {

// Thrown to end the run (confirmed exit, Ctrl+Break, a fatal report, a signal);
// caught once in main, where the terminal is restored.
struct ProgramEnd {
    int exitStatus;
};

}  // namespace hr
