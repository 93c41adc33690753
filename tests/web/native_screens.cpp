// Plays a key script through the program on the scripted terminal and prints,
// as JSON, the screen each time it waited for a key, then the last screen and
// how the run ended: what the browser test holds the web edition's screens to.
//
// The script comes on standard input, one key a line: a key's name (F1-F12,
// Enter, Esc, Tab, Backspace, Del, Ins, Home, End, Left, Right, Up, Down,
// CtrlEnd, CtrlPgDn, Break, CtrlC) or "text:" and characters typed one by one.
#include <cctype>
#include <cstdio>
#include <iostream>
#include <map>
#include <string>

#include "common/program_end.h"
#include "host/system_clock.h"
#include "main_menu_table.h"
#include "printer/no_printer_port.h"
#include "shell/program.h"
#include "support/scripted_terminal.h"
#include "text/cp437.h"
#include "text/utf8.h"

namespace {

using hr::KeyEvent;

const std::map<std::string, KeyEvent>& namedKeys() {
    static const std::map<std::string, KeyEvent> keys = {
        {"Enter", KeyEvent::character(13)},
        {"Esc", KeyEvent::character(27)},
        {"Tab", KeyEvent::character(9)},
        {"Backspace", KeyEvent::character(8)},
        {"CtrlC", KeyEvent::character(3)},
        {"Break", KeyEvent::breakKey()},
        {"Del", KeyEvent::extended(hr::scan::del)},
        {"Ins", KeyEvent::extended(hr::scan::insert)},
        {"Home", KeyEvent::extended(hr::scan::home)},
        {"End", KeyEvent::extended(hr::scan::end)},
        {"Left", KeyEvent::extended(hr::scan::left)},
        {"Right", KeyEvent::extended(hr::scan::right)},
        {"Up", KeyEvent::extended(hr::scan::up)},
        {"Down", KeyEvent::extended(hr::scan::down)},
        {"CtrlEnd", KeyEvent::extended(hr::scan::ctrlEnd)},
        {"CtrlPgDn", KeyEvent::extended(hr::scan::ctrlPageDown)},
        // The PC's codes of F11 and F12 come after the Alt keys', not after F10's.
        {"F11", KeyEvent::extended(133)},
        {"F12", KeyEvent::extended(134)},
    };
    return keys;
}

std::string jsonString(const std::string& utf8Text) {
    std::string quoted = "\"";
    for (char c : utf8Text) {
        if (c == '"' || c == '\\')
            quoted += std::string("\\") + c;
        else
            quoted += c;
    }
    return quoted + "\"";
}

// Rows as the screen shows them (code page 437 as Unicode) and each cell's attribute in hex.
std::string screenJson(const hr::ScreenImage& image) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string rows;
    std::string attributes;
    for (int row = 1; row <= hr::screenRows; ++row) {
        std::string text;
        std::string attrs;
        for (int column = 1; column <= hr::screenColumns; ++column) {
            const hr::Cell& cell = image.at(row, column);
            text += hr::utf8::encode(cell.ch == 0 ? U' ' : hr::cp437::toUnicode(cell.ch)).view();
            attrs += hex[cell.attr >> 4];
            attrs += hex[cell.attr & 15];
        }
        rows += (row > 1 ? "," : "") + jsonString(text);
        attributes += (row > 1 ? ",\"" : "\"") + attrs + "\"";
    }
    return "{\"rows\":[" + rows + "],\"attributes\":[" + attributes +
           "],\"border\":" + std::to_string(image.borderColor) + ",\"cursor\":" +
           (image.cursorVisible ? "[" + std::to_string(image.cursorRow) + "," + std::to_string(image.cursorColumn) + "]"
                                : std::string("null")) +
           "}";
}

}  // namespace

int main() {
    hr::test::ScriptedTerminal terminal;
    for (std::string line; std::getline(std::cin, line);) {
        if (line.rfind("text:", 0) == 0) {
            terminal.type(line.substr(5));
        } else if (const auto named = namedKeys().find(line); named != namedKeys().end()) {
            terminal.key(named->second);
        } else if (line.size() >= 2 && line[0] == 'F' && std::isdigit(static_cast<unsigned char>(line[1]))) {
            terminal.functionKey(std::stoi(line.substr(1)));
        } else if (!line.empty()) {
            std::cerr << "native_screens: no key named " << line << "\n";
            return 2;
        }
    }
    hr::NoPrinterPort port;
    hr::SystemClock clock;
    hr::Program program(terminal, port, clock, hr::mainMenuTable());
    std::string ending = "null";
    try {
        program.run();
    } catch (const hr::test::ScriptEnded&) {
    } catch (const hr::ProgramEnd& end) {
        ending = std::to_string(end.exitStatus);
    }
    std::string waits;
    for (const hr::ScreenImage& image : terminal.snapshots()) waits += (waits.empty() ? "" : ",\n") + screenJson(image);
    std::printf("{\"waits\":[%s],\n\"last\":%s,\n\"exitStatus\":%s}\n", waits.c_str(),
                screenJson(terminal.screen()).c_str(), ending.c_str());
}
