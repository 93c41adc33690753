#pragma once

// The statuses the program leaves with; the manual page lists them for users.
namespace hr::exit_status {

inline constexpr int confirmedEnd = 0;
inline constexpr int fatalError = 1;     // the standard error report, or no usable terminal
inline constexpr int usage = 2;          // an unknown argument or printer setting
inline constexpr int internalError = 70;  // a failure of the host the program cannot report otherwise
inline constexpr int afterBreak = 130;    // Ctrl+C or Ctrl+Break during an entry

// --check-printer: forms can be printed now, or they cannot (and why is on standard error).
inline constexpr int printerReady = 0;
inline constexpr int printerUnavailable = 1;

// Ended by signal signalNumber.
constexpr int afterSignal(int signalNumber) { return 128 + signalNumber; }

}  // namespace hr::exit_status
