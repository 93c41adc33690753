#include "host/posix_fd.h"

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

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

UniqueFd::~UniqueFd() {
    if (fd_ >= 0) ::close(fd_);
}

namespace {

int plainWrite(int fd, std::uint8_t byte) {
    for (;;) {
        const ssize_t n = ::write(fd, &byte, 1);
        if (n == 1) return 0;
        if (n == 0) return EAGAIN;
        if (errno != EINTR) return errno;
    }
}

// SIGPIPE is held back for the one write and, if this write raised it, taken
// off again, so that neither the signal's disposition nor the mask changes.
int guardedWrite(int fd, std::uint8_t byte) {
    sigset_t pipeOnly;
    sigemptyset(&pipeOnly);
    sigaddset(&pipeOnly, SIGPIPE);
    sigset_t before;
    pthread_sigmask(SIG_BLOCK, &pipeOnly, &before);
    sigset_t pending;
    sigpending(&pending);
    const bool alreadyPending = sigismember(&pending, SIGPIPE) == 1;

    const int err = plainWrite(fd, byte);
    if (err == EPIPE && !alreadyPending) {
        const timespec noWait{};
        while (sigtimedwait(&pipeOnly, nullptr, &noWait) < 0 && errno == EINTR) {
        }
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return err;
}

}  // namespace

int writeOneByte(int fd, std::uint8_t byte, bool pipeGuard) {
    return pipeGuard ? guardedWrite(fd, byte) : plainWrite(fd, byte);
}

namespace {

using Clock = std::chrono::steady_clock;

// The parallel port driver has no poll of its own and always claims to be
// writable; a busy device is then tried again after this pause.
constexpr std::chrono::milliseconds busyRetry{10};

int pollMilliseconds(Clock::duration left) {
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
    return static_cast<int>(std::clamp<decltype(ms)>(ms, 0, 60'000));
}

// Waits until fd can take a byte (fd < 0: never), `until` passes or one of the
// watch's descriptors is ready. Returns poll's count with fd's entry first.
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

TimedWrite writeWithin(int fd, std::uint8_t byte, bool pipeGuard, std::chrono::milliseconds wait, WaitWatch* watch) {
    return retryWithin([&] { return writeOneByte(fd, byte, pipeGuard); }, fd, wait, watch);
}

TimedWrite retryWithin(const std::function<int()>& attempt, int fd, std::chrono::milliseconds wait, WaitWatch* watch) {
    using Result = TimedWrite::Result;
    const auto deadline = Clock::now() + wait;
    bool claimedWritable = false;
    for (;;) {
        const int err = attempt();
        if (err == 0) return {};
        if (err != EAGAIN && err != EWOULDBLOCK) return {Result::failed, err};
        if (watch != nullptr) watch->check();
        const auto now = Clock::now();
        if (now >= deadline) return {Result::timedOut};
        // Ready or not, the next write tells; a hang-up shows there as an error.
        const bool busy = claimedWritable;
        if (pollUntil(busy ? -1 : fd, busy ? std::min(deadline, now + busyRetry) : deadline, watch, claimedWritable) <
                0 &&
            errno != EINTR)
            return {Result::failed, errno};
    }
}

}  // namespace hr
