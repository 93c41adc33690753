/*
 * Turns four signals into data on a descriptor: the constructor blocks them and opens it,
 * takeResize() drains it, and the destructor restores the earlier signal mask.
 */
#include "platform/signal_watch.h"

#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "common/exit_status.h"
#include "common/program_end.h"

namespace hr::detail {

SignalWatch::SignalWatch() {
    sigset_t set;
    sigemptyset(&set);
    for (int s : {SIGTERM, SIGHUP, SIGINT, SIGWINCH}) sigaddset(&set, s);
    if (sigprocmask(SIG_BLOCK, &set, &saved_) != 0) throw std::system_error(errno, std::generic_category());
    fd_ = signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
    if (fd_ < 0) {
        // A constructor that throws gets no destructor call, so the mask is restored here, with
        // errno saved before another call can overwrite it.
        const int error = errno;
        sigprocmask(SIG_SETMASK, &saved_, nullptr);
        throw std::system_error(error, std::generic_category(), "signalfd");
    }
}

SignalWatch::~SignalWatch() {
    close(fd_);
    sigprocmask(SIG_SETMASK, &saved_, nullptr);
}

bool SignalWatch::takeResize() {
    bool resized = false;
    signalfd_siginfo info{};
    // The descriptor is non-blocking, so the loop ends when nothing is queued. Several resizes
    // give one true; a terminating signal throws at once, even after a resize was read.
    while (read(fd_, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
        const int signo = static_cast<int>(info.ssi_signo);
        if (signo != SIGWINCH) throw ProgramEnd{exit_status::afterSignal(signo)};
        resized = true;
    }
    return resized;
}

}  // namespace hr::detail
