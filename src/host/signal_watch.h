#pragma once

#include <signal.h>

#include <utility>
#include <vector>

namespace hr {

// The program's signals, from start to end. Every signal whose default would
// end the process is held back and read from a descriptor, so that none can
// slip in between a check and a wait and the first that is read decides the
// exit status (of several pending at once, the system hands over the
// lowest-numbered first). Resizing and the stop key are read the same way.
// The faults that cannot be held back are the terminal's to handle.
class SignalWatch {
public:
    SignalWatch();
    // Drops what is still pending and gives every signal its old handling back,
    // unless they are held to the exit.
    ~SignalWatch();
    SignalWatch(const SignalWatch&) = delete;
    SignalWatch& operator=(const SignalWatch&) = delete;

    int fd() const { return fd_; }

    struct Arrived {
        bool resized = false;    // SIGWINCH
        bool stopAsked = false;  // SIGTSTP
    };
    // Reads what has arrived. Throws ProgramEnd{128 + N} for the first ending
    // signal N, and for that same one on every later call.
    Arrived take();

    // The held signals stay held until the process exits, the watch gone or
    // not: once the terminal is the shell's again, a Ctrl+C or Ctrl+\ typed on
    // the way out only waits, and dies with the process, so the end already
    // decided stays the end.
    void holdUntilExit() noexcept { untilExit_ = true; }

private:
    std::vector<std::pair<int, struct sigaction>> saved_;  // signals whose actions go back, with them
    sigset_t held_{};
    sigset_t savedMask_{};
    int fd_ = -1;
    int ended_ = 0;  // the first ending signal read
    bool untilExit_ = false;
};

}  // namespace hr
