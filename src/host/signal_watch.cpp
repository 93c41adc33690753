#include "host/signal_watch.h"

#include <sys/signalfd.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstring>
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
// Faults raised by the program itself, which no mask can hold back.
constexpr std::array faults = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};

// What a fault handler needs to give the terminal back. A signal handler can
// be handed nothing, so this one record lives at namespace scope; it is filled
// only while unarmed and read only by the handler.
struct Rescue {
    volatile std::sig_atomic_t armed = 0;
    int fd = STDOUT_FILENO;
    termios modes{};
    std::array<char, 256> bytes{};
    std::size_t length = 0;
};
Rescue rescue;

// Async-signal-safe only: put the terminal back, then die of the same signal
// with its default action, which keeps the core.
void restoreAndDie(int signo) {
    if (rescue.armed != 0) {
        rescue.armed = 0;
        // Nothing more can be done on the way down if the terminal takes none of it.
        if (::write(rescue.fd, rescue.bytes.data(), rescue.length) < 0) {
        }
        (void)::tcsetattr(STDOUT_FILENO, TCSANOW, &rescue.modes);
    }
    struct sigaction plain {};
    plain.sa_handler = SIG_DFL;
    sigemptyset(&plain.sa_mask);
    ::sigaction(signo, &plain, nullptr);
    // Pending until the handler returns (a fault then strikes again), then fatal.
    ::raise(signo);
}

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

    for (const int s : faults) {
        struct sigaction ours {};
        ours.sa_handler = restoreAndDie;
        sigemptyset(&ours.sa_mask);
        ours.sa_flags = SA_RESETHAND;
        struct sigaction old {};
        if (::sigaction(s, &ours, &old) == 0) saved_.emplace_back(s, old);
    }
    fd_ = signalfd(-1, &held_, SFD_NONBLOCK | SFD_CLOEXEC);
    if (fd_ < 0) {
        const int error = errno;
        sigprocmask(SIG_SETMASK, &savedMask_, nullptr);
        for (const auto& [signo, old] : saved_) ::sigaction(signo, &old, nullptr);
        throw std::system_error(error, std::generic_category(), "signalfd");
    }
}

SignalWatch::~SignalWatch() {
    disarmRescue();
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

void SignalWatch::armRescue(int fd, const termios& modes, std::string_view bytes) {
    rescue.armed = 0;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    rescue.fd = fd;
    rescue.modes = modes;
    rescue.length = std::min(bytes.size(), rescue.bytes.size());
    std::memcpy(rescue.bytes.data(), bytes.data(), rescue.length);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    rescue.armed = 1;
}

void SignalWatch::disarmRescue() { rescue.armed = 0; }

}  // namespace hr
