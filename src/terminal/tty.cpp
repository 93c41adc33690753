/*
 * Thin layer over the terminal's system calls: it derives the input modes, finds the size, writes
 * output and waits for input. Output goes to stdout and waiting is done on stdin, with no state
 * held here.
 */
#include "terminal/tty.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace hr::tty {

bool stdioIsTerminal() { return isatty(STDIN_FILENO) == 1 && isatty(STDOUT_FILENO) == 1; }

// Works on a copy, so the caller's modes stay as they were for restoring later.
termios programModes(termios modes) {
    modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ISIG | IEXTEN | ECHO | ECHONL);
    // With ISTRIP off the eighth bit survives, which UTF-8 input needs; with IXON off Ctrl+S and
    // Ctrl+Q arrive as keys.
    modes.c_iflag &= ~static_cast<tcflag_t>(IXON | BRKINT | PARMRK | ICRNL | INLCR | IGNCR | ISTRIP);
    modes.c_oflag &= ~static_cast<tcflag_t>(ONLCR);
    modes.c_cc[VMIN] = 0;
    modes.c_cc[VTIME] = 0;
    return modes;
}

std::pair<int, int> size(const TerminalCapabilities& caps) {
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0)
        return {size.ws_row, size.ws_col};
    const auto fromEnvironment = [](const char* name, int otherwise) {
        const char* value = std::getenv(name);
        const int number = value != nullptr ? std::atoi(value) : 0;
        return number > 0 ? number : otherwise;
    };
    return {fromEnvironment("LINES", caps.entryRows > 0 ? caps.entryRows : 24),
            fromEnvironment("COLUMNS", caps.entryColumns > 0 ? caps.entryColumns : 80)};
}

void send(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
        if (written > 0) {
            // A write may take only part of the bytes; the loop goes on with the rest.
            bytes.remove_prefix(static_cast<std::size_t>(written));
        } else if (written < 0 && errno == EAGAIN) {
            // A non-blocking terminal that is full is waited for without limit.
            pollfd out{STDOUT_FILENO, POLLOUT, 0};
            ::poll(&out, 1, -1);
        } else if (written == 0 || errno != EINTR) {
            return;
        }
    }
}

void askForSize(int rows, int columns) { send("\033[8;" + std::to_string(rows) + ";" + std::to_string(columns) + "t"); }

bool inputWithin(int timeoutMs) {
    pollfd in{STDIN_FILENO, POLLIN, 0};
    // An interrupted or failed poll counts as no input.
    return ::poll(&in, 1, timeoutMs) > 0;
}

}  // namespace hr::tty
