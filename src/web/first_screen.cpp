// Writes the program's first screen as the page is told it (every row, the
// cursor, the border), for tools/web.sh to draw into the page before the
// program has started. It runs the program itself up to its first wait for a
// key, so the page never holds a copy of that screen of its own.
#include <cstdio>
#include <string>

#include "devices/clock.h"
#include "devices/printer_port.h"
#include "devices/terminal.h"
#include "main_menu_table.h"
#include "shell/program.h"
#include "web/screen_update.h"

namespace {

// The program's first wait for a key ends the run.
struct FirstWait {};

class FirstScreenTerminal final : public hr::Terminal {
public:
    void show(const hr::ScreenImage& image) override { shown = image; }
    std::optional<hr::KeyEvent> nextKey(bool wait) override {
        if (wait) throw FirstWait{};
        return std::nullopt;
    }
    bool takeHeldBreak() override { return false; }
    void beep() override {}
    void pause(std::chrono::milliseconds) override {}

    hr::ScreenImage shown;
};

class NoPrinter final : public hr::PrinterPort {
public:
    bool available() const override { return false; }
    hr::PortResult send(std::span<const std::uint8_t>) override { return {0, hr::deviceFault}; }
};

class AnyDay final : public hr::Clock {
public:
    hr::CalendarDate today() const override { return {}; }
};

}  // namespace

// Writes to the file named after --output, so that a failed run leaves no half file behind
// (standard output when none is named).
int main(int argc, char** argv) {
    FirstScreenTerminal terminal;
    NoPrinter port;
    AnyDay clock;
    try {
        hr::Program program(terminal, port, clock, hr::mainMenuTable());
        program.run();
    } catch (const FirstWait&) {
    }
    // The page's show call for it, which the page's own drawing turns into the rows it starts with.
    const std::string shown = hr::page::wholeScreen(terminal.shown);
    if (argc == 3 && std::string(argv[1]) == "--output") {
        std::FILE* file = std::fopen(argv[2], "w");
        if (!file) return 1;
        const bool written = std::fputs(shown.c_str(), file) >= 0;
        return std::fclose(file) == 0 && written ? 0 : 1;
    }
    std::fputs(shown.c_str(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
