#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <utility>

namespace hr {

class WaitWatch;

// An owned file descriptor, closed when it goes.
class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd_(fd) {}
    UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept;
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    ~UniqueFd();

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

// Writes one byte: 0 when it went out, EAGAIN when the descriptor would block,
// else the errno of the failure. With pipeGuard, a pipe or socket whose reader
// has gone fails with EPIPE instead of ending the program with SIGPIPE.
int writeOneByte(int fd, std::uint8_t byte, bool pipeGuard);

// How a byte fared that had a bounded time to go out.
struct TimedWrite {
    enum class Result { sent, timedOut, failed };
    Result result = Result::sent;
    int error = 0;  // the errno when failed
};

// Tries `attempt` (0: done, EAGAIN: not yet, else the errno of a failure)
// until it is done or fails, waiting at most `wait` in all; between tries it
// waits for fd to be writable, or a short while when fd claims to be and the
// attempt still waits. The wait polls the watch's descriptors too and lets it
// end the wait by throwing; without a watch it only waits.
TimedWrite retryWithin(const std::function<int()>& attempt, int fd, std::chrono::milliseconds wait, WaitWatch* watch);

// Writes one byte to a non-blocking descriptor, waiting at most `wait` for it
// to be taken.
TimedWrite writeWithin(int fd, std::uint8_t byte, bool pipeGuard, std::chrono::milliseconds wait, WaitWatch* watch);

}  // namespace hr
