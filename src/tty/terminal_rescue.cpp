#include "tty/terminal_rescue.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <csignal>
#include <cstddef>
#include <cstring>

namespace hr {

namespace {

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

TerminalRescue::TerminalRescue(int fd, const termios& modes, std::string_view bytes) {
    rescue.armed = 0;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    rescue.fd = fd;
    rescue.modes = modes;
    rescue.length = std::min(bytes.size(), rescue.bytes.size());
    std::memcpy(rescue.bytes.data(), bytes.data(), rescue.length);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    rescue.armed = 1;
    for (const int s : rescuedFaults) {
        struct sigaction ours {};
        ours.sa_handler = restoreAndDie;
        sigemptyset(&ours.sa_mask);
        // The flag is an unsigned constant in glibc, the field an int of flag bits.
        ours.sa_flags = static_cast<int>(SA_RESETHAND);
        struct sigaction old {};
        if (::sigaction(s, &ours, &old) == 0) saved_.emplace_back(s, old);
    }
}

TerminalRescue::~TerminalRescue() {
    rescue.armed = 0;
    for (const auto& [signo, old] : saved_) ::sigaction(signo, &old, nullptr);
}

}  // namespace hr
