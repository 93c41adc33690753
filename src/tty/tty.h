#pragma once

#include <termios.h>

#include <chrono>
#include <span>
#include <string>
#include <string_view>

#include "host/posix_fd.h"
#include "terminal/terminal_capabilities.h"

namespace hr::tty {

// True when both stdin and stdout are terminals.
bool stdioIsTerminal();

// The modes the program runs the terminal in, made from the shell's: keys one
// by one as typed, Ctrl+C and Ctrl+\ as keys rather than signals, no echo, no
// translation of line ends either way, and reads that never wait (the waiting
// is poll's).
termios programModes(termios modes);

struct Size {
    int rows = 0;
    int columns = 0;
    bool told = true;  // false: the terminal says 0 x 0, and this is a guess
};

// What the notice tells the user to do about a terminal that tells no size.
inline constexpr std::string_view sizeAdvice = "set one with stty rows 25 cols 80";

// The terminal's size as it tells it, else as the environment or its entry says.
Size size(const TerminalCapabilities& caps);

// The window-size request, which many graphical terminals honour and the others ignore.
std::string sizeRequest(int rows, int columns);

// How long the program waits for a terminal that takes no bytes before it
// gives up what is left to send: its last bytes at the end, the lines written
// after them, the end of a break typed meanwhile.
inline constexpr std::chrono::milliseconds stalledOutputWait{250};

// What is left of a wait in whole milliseconds, rounded up, as poll takes it; 0 once it is over.
int millisecondsLeft(std::chrono::steady_clock::time_point deadline);

// The terminal's output, on an open file of its own whose writes never block,
// so that a terminal that takes no bytes leaves the program free to hear its
// signals; the shell's open file keeps its flags. Where the terminal cannot be
// opened again, the descriptor as it is.
class Output {
public:
    // The terminal on fd, standard output unless told.
    explicit Output(int fd = 1);

    int fd() const { return own_.valid() ? own_.get() : given_; }

    enum class Stop { sent, watched, timedOut, gone };
    // Writes bytes, taking what is written off their front, until they are all
    // written, one of watched (at most two) has something to read or has hung
    // up, timeoutMs has passed (-1: no limit) or the terminal has gone.
    Stop send(std::string_view& bytes, std::span<const int> watched, int timeoutMs) const;

private:
    int given_;
    UniqueFd own_;
};

// Writes text on fd once the terminal is given back: a terminal that takes
// nothing by the deadline loses the rest, so that it cannot hold up the way
// out; a file or a pipe takes it all, as it would from the standard streams.
void writeByDeadline(int fd, std::string_view text, std::chrono::steady_clock::time_point deadline);

// True when a key may be read within timeoutMs (0: now, -1: no limit).
bool inputWithin(int timeoutMs);

}  // namespace hr::tty
