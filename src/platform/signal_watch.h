#pragma once

#include <signal.h>

namespace hr::detail {

// Terminating signals become ProgramEnd; SIGWINCH becomes a repaint. All of
// them are blocked and read from a descriptor, so none can slip in between
// a check and a wait.
class SignalWatch {
public:
    SignalWatch();
    ~SignalWatch();
    SignalWatch(const SignalWatch&) = delete;
    SignalWatch& operator=(const SignalWatch&) = delete;

    int fd() const { return fd_; }

    // Reads what has arrived: throws for a terminating signal, tells whether the window changed.
    bool takeResize();

private:
    sigset_t saved_{};
    int fd_ = -1;
};

}  // namespace hr::detail
