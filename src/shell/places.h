#pragma once

// Where an error can arise, for the standard report's "in line N". Each menu
// function owns a thousand (its menu number times 1000) and numbers its
// statements within it; the shell uses 100-999. Numbers never move.
namespace hr::place {

inline constexpr int startup = 110;
inline constexpr int startupColors = 120;
inline constexpr int startupPrinterReset = 130;
inline constexpr int mainMenu = 200;
inline constexpr int errorRecovery = 300;

// Function n's statement s (its step) is functionBase(n) + s.
constexpr int functionBase(int menuNumber) { return menuNumber * 1000; }

}  // namespace hr::place
