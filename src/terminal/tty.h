#pragma once

#include <termios.h>

#include <string_view>
#include <utility>

#include "terminal/terminal_capabilities.h"

namespace hr::tty {

// True when both stdin and stdout are terminals.
bool stdioIsTerminal();

// The modes the program runs the terminal in, made from the shell's: keys one
// by one as typed, Ctrl+C and Ctrl+\ as keys rather than signals, no echo, no
// translation of line ends either way, and reads that never wait (the waiting
// is poll's).
termios programModes(termios modes);

// The terminal's size (rows, columns) as it tells it, else as the environment
// or its entry says.
std::pair<int, int> size(const TerminalCapabilities& caps);

// Writes all of bytes to the terminal; a terminal that has gone takes nothing more.
void send(std::string_view bytes);

// Asks the terminal to take that size (the window-size request, which many
// graphical terminals honour and the others ignore).
void askForSize(int rows, int columns);

// True when a key may be read within timeoutMs (0: now, -1: no limit).
bool inputWithin(int timeoutMs);

}  // namespace hr::tty
