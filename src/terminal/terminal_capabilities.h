#pragma once

#include <string>

namespace hr {

// Fills a parameterized capability's template with its parameters.
using ParameterFiller = std::string (*)(const std::string& capability, int first, int second);

// What the terminal can do: the strings the screen is drawn with (an empty
// string where the terminal has none; the parameterized ones are templates
// in the terminfo language), and the filler for those templates, set by
// whoever made the record: a terminal's entry knows how its templates read.
struct TerminalCapabilities {
    std::string cursorAddress;     // cup: row, column from 0
    std::string columnAddress;     // hpa: column from 0
    std::string cursorRightBy;     // cuf: columns
    std::string cursorLeft;        // cub1
    std::string cursorDown;        // cud1
    std::string carriageReturn;    // cr
    std::string clearScreen;       // clear: blanks everywhere, cursor home
    std::string clearToLineEnd;    // el
    std::string clearToScreenEnd;  // ed
    std::string scrollRegion;      // csr: top and bottom row from 0
    std::string scrollForward;     // ind: at the bottom of the region, scrolls it up a line
    std::string scrollForwardBy;   // indn: lines
    std::string plain;             // sgr0
    std::string originalColors;    // op
    std::string foreground;        // setaf, or setf with pcColorOrder
    std::string background;        // setab, or setb with pcColorOrder
    bool pcColorOrder = false;
    std::string bold;
    std::string blink;
    std::string reverse;
    std::string cursorHidden;  // civis
    std::string cursorNormal;  // cnorm
    std::string cursorLarge;   // cvvis
    std::string cursorStyle;   // Ss: DECSCUSR shape
    std::string keypadOn;      // smkx
    std::string keypadOff;     // rmkx
    std::string errorTone;     // bel
    std::string wrapOff;       // rmam
    std::string wrapOn;        // smam
    int colors = 0;            // 0: no colour
    int entryRows = 0;         // the entry's size, for a terminal that does not tell its own
    int entryColumns = 0;
    bool eraseInBackground = false;  // bce: erasing fills with the current background
    bool scrollsAtLastCell = false;  // am without xenl: writing the bottom-right cell scrolls
    ParameterFiller fillParameters = nullptr;

    // A parameterized capability with its parameters filled in.
    std::string withParameters(const std::string& capability, int first, int second = 0) const {
        return fillParameters != nullptr ? fillParameters(capability, first, second) : std::string();
    }
};

}  // namespace hr
