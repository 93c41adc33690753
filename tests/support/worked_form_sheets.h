#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/printed_form.h"
#include "support/session.h"
#include "support/worked_forms.h"

namespace hr::test {

// A printed sheet as lines of text, each column a character.
using Sheet = std::vector<std::string>;

constexpr int linesPerSheet = 66;

// A run that answers yes to the printer and prints the one form.
inline void printOneForm(Session& s, const FormScript& form) {
    s.terminal.keepSnapshots(false);
    s.terminal.type(Session::startupKeys(false, true));
    form.typeInto(s.terminal);
    s.run();
}

// The bytes of one form as the program sends them, the start-up reset left out.
inline std::string printedBytes(const FormScript& form) {
    Session s;
    printOneForm(s, form);
    return s.port.text().substr(std::string_view(printerReset).size());
}

// What a line printer puts on its sheets for these bytes: a carriage return goes
// back to the first column, a line feed down a line and over the fold after 66,
// a form feed to the top of the next sheet; after code 14 every character of the
// line takes two columns; the reset prints nothing. Trailing blanks and empty lines at a sheet's foot dropped.
inline std::vector<Sheet> lineprinterSheets(const std::string& bytes) {
    std::vector<Sheet> sheets(1, Sheet(1));
    size_t column = 0;
    bool wide = false;
    bool escape = false;
    auto newLine = [&] {
        if (sheets.back().size() == linesPerSheet) sheets.emplace_back();
        sheets.back().emplace_back();
    };
    for (const char c : bytes) {
        if (std::exchange(escape, false)) continue;  // ESC @, the reset, prints nothing
        switch (c) {
            case '\r':
                column = 0;
                wide = false;
                break;
            case '\n': newLine(); break;
            case '\f': sheets.emplace_back(1); break;
            case '\x0e': wide = true; break;
            case '\x1b': escape = true; break;
            default: {
                std::string& line = sheets.back().back();
                if (line.size() < column) line.resize(column, ' ');
                line.replace(column, 1, 1, c);
                column += wide ? 2 : 1;
            }
        }
    }
    for (Sheet& sheet : sheets) {
        for (std::string& line : sheet) line.erase(line.find_last_not_of(' ') + 1);
        while (!sheet.empty() && sheet.back().empty()) sheet.pop_back();
    }
    while (!sheets.empty() && sheets.back().empty()) sheets.pop_back();  // the sheet after the last form feed
    return sheets;
}

}  // namespace hr::test
