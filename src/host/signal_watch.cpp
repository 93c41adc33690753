#include "host/signal_watch.h"

#include <sys/signalfd.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <system_error>

#include "common/exit_status.h"
#include "common/program_end.h"

namespace hr {

namespace {

// Ending signals that come from outside, read from the descriptor.
constexpr std::array heldEnding = {SIGHUP,   SIGINT,  SIGQUIT, SIGUSR1,   SIGUSR2, SIGPIPE, SIGALRM,
                                   SIGTERM,  SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,
#ifdef SIGSTKFLT
                                   SIGSTKFLT
#endif
};
}  // namespace

SignalWatch::SignalWatch() {
    // A held signal keeps its disposition: blocked, it only ever waits to be
    // read. One ignored when we started (nohup, a background job) is not
    // held, so it stays ignored.
    const auto wasIgnored = [](int signo) {
        struct sigaction now {};
        return ::sigaction(signo, nullptr, &now) == 0 && now.sa_handler == SIG_IGN;
    };
    sigemptyset(&held_);
    const auto hold = [&](int signo) {
        if (!wasIgnored(signo)) sigaddset(&held_, signo);
    };
    for (const int s : heldEnding) hold(s);
    for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) hold(s);
    hold(SIGWINCH);
    hold(SIGTSTP);
    if (sigprocmask(SIG_BLOCK, &held_, &savedMask_) != 0) throw std::system_error(errno, std::generic_category());

    fd_ = signalfd(-1, &held_, SFD_NONBLOCK | SFD_CLOEXEC);
    if (fd_ < 0) {
        const int error = errno;
        sigprocmask(SIG_SETMASK, &savedMask_, nullptr);
        throw std::system_error(error, std::generic_category(), "signalfd");
    }
}

SignalWatch::~SignalWatch() {
    if (untilExit_) {
        ::close(fd_);
        return;
    }
    // Ignoring a pending signal discards it, so nothing held is delivered late;
    // its own disposition comes back once it is no longer blocked.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    for (int s = 1; s < NSIG; ++s) {
        struct sigaction old {};
        if (sigismember(&held_, s) == 1 && ::sigaction(s, &ignore, &old) == 0) saved_.emplace_back(s, old);
    }
    ::close(fd_);
    sigprocmask(SIG_SETMASK, &savedMask_, nullptr);
    for (const auto& [signo, old] : saved_) ::sigaction(signo, &old, nullptr);
}

SignalWatch::Arrived SignalWatch::take() {
    Arrived arrived;
    signalfd_siginfo info{};
    while (ended_ == 0 && ::read(fd_, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
        const int signo = static_cast<int>(info.ssi_signo);
        if (signo == SIGWINCH)
            arrived.resized = true;
        else if (signo == SIGTSTP)
            arrived.stopAsked = true;
        else
            ended_ = signo;
    }
    if (ended_ != 0) throw ProgramEnd{exit_status::afterSignal(ended_)};
    return arrived;
}

}  // namespace hr
