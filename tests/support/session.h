#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/program_end.h"
#include "devices/clock.h"
#include "main_menu_table.h"
#include "shell/program.h"
#include "support/recording_printer_port.h"
#include "support/scripted_terminal.h"

namespace hr::test {

class FixedClock : public Clock {
public:
    CalendarDate date{12, 20, 2026};
    CalendarDate today() const override { return date; }
};

// A whole program run driven by a script of keys: keys in, rows and printed bytes out.
struct Session {
    ScriptedTerminal terminal;
    RecordingPrinterPort port;
    FixedClock clock;
    Program program;
    std::optional<int> exitStatus;  // set when the program ended by itself

    explicit Session(bool printerPresent = true, MenuTable menu = mainMenuTable())
        : port(printerPresent), program(terminal, port, clock, menu) {}

    // Keys that answer the title and the two questions: no colour, printer as given.
    static std::string startupKeys(bool color = false, bool printer = false) {
        return std::string("\r") + (color ? "y" : "n") + (printer ? "y\r" : "n");
    }

    // Runs the program until the script runs out or the program ends.
    void run() {
        try {
            program.run();
        } catch (const ScriptEnded&) {
        } catch (const ProgramEnd& end) {
            exitStatus = end.exitStatus;
        }
    }

    // Rows as last shown: whole (80 columns), or trimmed of trailing blanks.
    std::string row(int r) const { return terminal.row(r); }
    std::string line(int r) const { return test::line(terminal.screen(), r); }
    std::vector<std::string> lines(int from, int to) const { return test::lines(terminal.screen(), from, to); }
    // Row 25 holds the function-key line: each key's number at the start of its field.
    bool keyLineShown() const {
        for (int key = 1; key <= 10; ++key)
            if (terminal.screen().at(25, (key - 1) * 8 + 1).ch != '0' + key % 10) return false;
        return true;
    }
    // The screen the program showed when it waited for a key stepsBack waits before the last.
    const ScreenImage& shownBefore(size_t stepsBack) const { return terminal.snapshotBack(stepsBack); }
};

}  // namespace hr::test
