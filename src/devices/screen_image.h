#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace hr {

inline constexpr int screenRows = 25;
inline constexpr int screenColumns = 80;
// Rows 1-24 are the text window, which scrolls; row 25 is the function-key line.
inline constexpr int windowRows = screenRows - 1;

// One character cell: a code page 437 code and a PC text attribute
// (bits 0-3 foreground 0-15, bits 4-6 background 0-7, bit 7 blink).
struct Cell {
    std::uint8_t ch = ' ';
    std::uint8_t attr = 0x07;
    friend bool operator==(const Cell&, const Cell&) = default;
};

inline constexpr std::uint8_t makeAttribute(int foreground, int background, bool blink) {
    return static_cast<std::uint8_t>((foreground & 0x0F) | ((background & 0x07) << 4) | (blink ? 0x80 : 0));
}

// Everything the terminal needs to show: the 25x80 cells, the border colour
// and the cursor (rows and columns counted from 1).
struct ScreenImage {
    std::array<std::array<Cell, screenColumns>, screenRows> cells{};
    int borderColor = 0;
    int cursorRow = 1;
    int cursorColumn = 1;
    bool cursorVisible = false;
    bool cursorBlock = false;  // the larger cursor while insert is on

    Cell& at(int row, int column) { return cells[static_cast<size_t>(row - 1)][static_cast<size_t>(column - 1)]; }
    const Cell& at(int row, int column) const {
        return cells[static_cast<size_t>(row - 1)][static_cast<size_t>(column - 1)];
    }
};

// The 80 characters of a row (1-25).
inline std::string rowText(const ScreenImage& image, int row) {
    std::string text;
    for (const Cell& cell : image.cells[static_cast<size_t>(row - 1)]) text += static_cast<char>(cell.ch);
    return text;
}

}  // namespace hr
