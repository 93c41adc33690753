/*
 * Handles the terminal at the level of descriptors: its modes, its size, and reads and writes that
 * wait no longer than the caller allows. Output writes first and polls only when the terminal is
 * full, and millisecondsLeft turns a fixed deadline into each poll's timeout, so that repeated
 * waits do not add up past it.
 */
#include "tty/tty.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>

namespace hr::tty {
namespace {

using Clock = std::chrono::steady_clock;

// The terminal on fd opened again, or nothing when the name found is another file.
UniqueFd reopenedOutput(int given) {
    struct stat out {};
    if (fstat(given, &out) != 0 || !S_ISCHR(out.st_mode)) return {};
    const std::string byNumber = "/proc/self/fd/" + std::to_string(given);
    for (const char* path : {static_cast<const char*>(ttyname(given)), byNumber.c_str()}) {
        if (path == nullptr) continue;
        // O_NONBLOCK belongs to the open file, not the descriptor; set on the given one, it would
        // also reach whoever shares that file. O_NOCTTY keeps the open from making this the
        // controlling terminal.
        UniqueFd fd(::open(path, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
        struct stat opened {};
        if (fd.valid() && fstat(fd.get(), &opened) == 0 && opened.st_rdev == out.st_rdev) return fd;
    }
    return {};
}

}  // namespace

bool stdioIsTerminal() { return isatty(STDIN_FILENO) == 1 && isatty(STDOUT_FILENO) == 1; }

termios programModes(termios modes) {
    modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ISIG | IEXTEN | ECHO | ECHONL);
    modes.c_iflag &= ~static_cast<tcflag_t>(IXON | BRKINT | PARMRK | ICRNL | INLCR | IGNCR | ISTRIP);
    modes.c_oflag &= ~static_cast<tcflag_t>(ONLCR);
    // With both at zero a read returns 0 at once when nothing has been typed.
    modes.c_cc[VMIN] = 0;
    modes.c_cc[VTIME] = 0;
    return modes;
}

Size size(const TerminalCapabilities& caps) {
    winsize told{};
    const bool answered = ioctl(STDOUT_FILENO, TIOCGWINSZ, &told) == 0;
    if (answered && told.ws_row > 0 && told.ws_col > 0) return {told.ws_row, told.ws_col};
    const auto fromEnvironment = [](const char* name, int otherwise) {
        const char* value = std::getenv(name);
        const int number = value != nullptr ? std::atoi(value) : 0;
        return number > 0 ? number : otherwise;
    };
    // Each side falls back by itself: the variable, then the entry, then 24 or 80. After an answer
    // of 0 x 0 with LINES=50, no COLUMNS and no width in the entry, the result is 50 x 80 with
    // told false. Text that is no number counts as 0 and is passed over.
    return {fromEnvironment("LINES", caps.entryRows > 0 ? caps.entryRows : 24),
            fromEnvironment("COLUMNS", caps.entryColumns > 0 ? caps.entryColumns : 80),
            !(answered && told.ws_row == 0 && told.ws_col == 0)};
}

std::string sizeRequest(int rows, int columns) {
    return "\033[8;" + std::to_string(rows) + ";" + std::to_string(columns) + "t";
}

int millisecondsLeft(Clock::time_point deadline) {
    // Rounding up turns 0.4 ms into 1, so a caller does not see 0 before the deadline. A deadline
    // gone by is held at 0, because poll takes a negative timeout as no limit.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return static_cast<int>(std::clamp<decltype(left)>(left, 0, INT_MAX));
}

Output::Output(int fd) : given_(fd), own_(reopenedOutput(fd)) {}

// On every return bytes holds just what is still unsent, so a caller can go on from there. At
// least one write is tried even with a timeout of 0.
Output::Stop Output::send(std::string_view& bytes, std::span<const int> watched, int timeoutMs) const {
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd(), bytes.data(), bytes.size());
        if (written > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(written));
            continue;
        }
        if (written == 0 || (errno != EAGAIN && errno != EINTR)) return Stop::gone;
        if (errno == EINTR) continue;
        const int left = timeoutMs < 0 ? -1 : millisecondsLeft(deadline);
        if (left == 0) return Stop::timedOut;
        // Slots left at -1 are skipped by poll; count covers the terminal and at most two watched
        // descriptors.
        std::array<pollfd, 3> fds = {{{fd(), POLLOUT, 0}, {-1, POLLIN, 0}, {-1, POLLIN, 0}}};
        const std::size_t count = 1 + std::min(watched.size(), fds.size() - 1);
        for (std::size_t at = 1; at < count; ++at) fds[at].fd = watched[at - 1];
        const int ready = ::poll(fds.data(), count, left);
        if (ready < 0 && errno != EINTR) return Stop::gone;
        if (ready == 0) return Stop::timedOut;
        // Any event counts, a hang-up included, and it is reported even if the terminal has room
        // again. The watched descriptors are looked at only after a write finds the terminal full.
        if (std::any_of(fds.begin() + 1, fds.begin() + static_cast<std::ptrdiff_t>(count),
                        [](const pollfd& f) { return f.revents != 0; }))
            return Stop::watched;
    }
    return Stop::sent;
}

void writeByDeadline(int fd, std::string_view text, Clock::time_point deadline) {
    if (isatty(fd) == 1) {
        Output(fd).send(text, {}, millisecondsLeft(deadline));
        return;
    }
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        text.remove_prefix(static_cast<std::size_t>(written));
    }
}

bool inputWithin(int timeoutMs) {
    pollfd in{STDIN_FILENO, POLLIN, 0};
    // A hang-up or error also makes this true; an interrupted poll makes it false, even before the
    // time is up.
    return ::poll(&in, 1, timeoutMs) > 0;
}

}  // namespace hr::tty
