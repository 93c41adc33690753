#include "printer/timed_write.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <vector>

#include <poll.h>
#include <pthread.h>
#include <unistd.h>

#include "devices/wait_watch.h"

namespace hr {

namespace {

using Clock = std::chrono::steady_clock;

// The parallel port driver has no poll of its own and always claims to be
// writable; a busy device is then tried again after this pause.
constexpr std::chrono::milliseconds busyRetry{10};

// One write(2): the count written (0: the descriptor would block), or -1 and errno.
ssize_t plainWrite(int fd, std::span<const std::uint8_t> bytes) {
    for (;;) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n >= 0) return n;
        if (errno == EAGAIN || errno == EWOULDBLOCK) return 0;
        if (errno != EINTR) return -1;
    }
}

// SIGPIPE is held back for the one write and, if this write raised it, taken
// off again, so that neither the signal's disposition nor the mask changes.
ssize_t guardedWrite(int fd, std::span<const std::uint8_t> bytes) {
    sigset_t pipeOnly;
    sigemptyset(&pipeOnly);
    sigaddset(&pipeOnly, SIGPIPE);
    sigset_t before;
    pthread_sigmask(SIG_BLOCK, &pipeOnly, &before);
    sigset_t pending;
    sigpending(&pending);
    const bool alreadyPending = sigismember(&pending, SIGPIPE) == 1;

    const ssize_t n = plainWrite(fd, bytes);
    const int err = errno;
    if (n < 0 && err == EPIPE && !alreadyPending) {
        const timespec noWait{};
        while (sigtimedwait(&pipeOnly, nullptr, &noWait) < 0 && errno == EINTR) {
        }
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    errno = err;
    return n;
}

int pollMilliseconds(Clock::duration left) {
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
    return static_cast<int>(std::clamp<decltype(ms)>(ms, 0, 60'000));
}

// Waits until fd can take a byte (fd < 0: never), `until` passes or one of the
// watch's descriptors is ready. Returns poll's count; writable tells fd's part.
int pollUntil(int fd, Clock::time_point until, WaitWatch* watch, bool& writable) {
    std::vector<pollfd> entries{{.fd = fd, .events = POLLOUT, .revents = 0}};
    if (watch != nullptr) {
        for (const int other : watch->descriptors()) entries.push_back({.fd = other, .events = POLLIN, .revents = 0});
    }
    const int ready = ::poll(entries.data(), entries.size(), pollMilliseconds(until - Clock::now()));
    writable = ready > 0 && entries.front().revents != 0;
    return ready;
}

}  // namespace

TimedWrite writeWithin(int fd, std::span<const std::uint8_t> bytes, bool pipeGuard, std::chrono::milliseconds wait,
                       WaitWatch* watch) {
    using Result = TimedWrite::Result;
    TimedWrite done;
    auto deadline = Clock::now() + wait;
    bool claimedWritable = false;
    while (done.written < bytes.size()) {
        const auto rest = bytes.subspan(done.written);
        const ssize_t n = pipeGuard ? guardedWrite(fd, rest) : plainWrite(fd, rest);
        if (n < 0) return {done.written, Result::failed, errno};
        if (n > 0) {
            done.written += static_cast<std::size_t>(n);
            deadline = Clock::now() + wait;
            claimedWritable = false;
            continue;
        }
        if (watch != nullptr) watch->check();
        const auto now = Clock::now();
        if (now >= deadline) return {done.written, Result::timedOut};
        // Ready or not, the next write tells; a hang-up shows there as an error.
        const bool busy = claimedWritable;
        if (pollUntil(busy ? -1 : fd, busy ? std::min(deadline, now + busyRetry) : deadline, watch, claimedWritable) <
                0 &&
            errno != EINTR)
            return {done.written, Result::failed, errno};
    }
    return done;
}

}  // namespace hr
