#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace hr::paper {

// The line printer's form: 80 columns at 10 characters per inch, 66 lines at 6 lines per inch.
inline constexpr int formColumns = 80;
inline constexpr int formLines = 66;

struct Cell {
    char32_t glyph = U' ';
    bool wide = false;  // double width: the glyph covers this cell and the next
};
using Line = std::array<Cell, formColumns>;
using Page = std::vector<Line>;  // formLines lines

// True when the bytes end with the form-feed line that closes every form.
bool closesForm(std::span<const std::uint8_t> bytes);

// The sheets a line printer would put out for these bytes, as it prints them:
// CR returns to the first column, LF goes to the next line (on to the next
// sheet after the 66th), FF to the top of the next sheet, code 14 prints the
// rest of the line double width, ESC @ resets, codes 32 and above print as
// their code page 437 glyphs and a line too long for the sheet runs on to the
// next. A sheet left blank when a form feed or the end of the bytes comes is
// no sheet, and neither is the line end after a reset on a blank sheet, so a
// reset alone or the line ends after a closing form feed print nothing.
std::vector<Page> printedPages(std::span<const std::uint8_t> bytes);

}  // namespace hr::paper
