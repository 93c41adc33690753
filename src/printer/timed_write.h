#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>

namespace hr {

class WaitWatch;

// How far a run of bytes got that had a bounded wait for each byte.
struct TimedWrite {
    enum class Result { sent, timedOut, failed };
    std::size_t written = 0;  // the bytes that went out before it ended
    Result result = Result::sent;
    int error = 0;  // the errno when failed
};

// Writes the bytes to a non-blocking descriptor in as few write(2) calls as
// it takes. While the descriptor takes nothing it waits, at most `wait` from
// the last byte taken; the wait polls the watch's descriptors too and lets it
// end the wait by throwing. With pipeGuard, a pipe or socket whose reader has
// gone fails with EPIPE instead of ending the program with SIGPIPE.
TimedWrite writeWithin(int fd, std::span<const std::uint8_t> bytes, bool pipeGuard, std::chrono::milliseconds wait,
                       WaitWatch* watch);

}  // namespace hr
