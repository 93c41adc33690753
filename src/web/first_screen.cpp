// Writes the program's first screen, as the page shows it before the program
// has started: 25 rows of spans in the screen's colours and where the cursor
// stands, for tools/web.sh to put in the page. It runs the program itself up to its first wait for a
// key, so the page never holds a copy of that screen of its own.
#include <cstdio>
#include <string>

#include "devices/clock.h"
#include "devices/printer_port.h"
#include "devices/terminal.h"
#include "main_menu_table.h"
#include "shell/program.h"
#include "text/cp437.h"
#include "text/utf8.h"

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

std::string escaped(char32_t glyph) {
    switch (glyph) {
        case U'&': return "&amp;";
        case U'<': return "&lt;";
        case U'>': return "&gt;";
        default: return std::string(hr::utf8::encode(glyph).view());
    }
}

// A run of cells in one attribute: the page's colour of each, by its PC number.
std::string span(std::uint8_t attribute, const std::string& text) {
    const int foreground = attribute & 15;
    const int background = (attribute >> 4) & 7;
    return "<span style=\"color:var(--pc-" + std::to_string(foreground) + ");background:var(--pc-" +
           std::to_string(background) + ")\">" + text + "</span>";
}

}  // namespace

int main() {
    FirstScreenTerminal terminal;
    NoPrinter port;
    AnyDay clock;
    try {
        hr::Program program(terminal, port, clock, hr::mainMenuTable());
        program.run();
    } catch (const FirstWait&) {
    }
    const hr::ScreenImage& shown = terminal.shown;
    // Where the cursor stands, for a window onto the screen to show it as the program's will.
    std::string html = "<div id=\"first-screen\" aria-hidden=\"true\" data-cursor-row=\"" +
                       std::to_string(shown.cursorRow) + "\" data-cursor-column=\"" +
                       std::to_string(shown.cursorColumn) + "\">\n";
    for (const auto& row : shown.cells) {
        html += "<div>";
        std::string run;
        std::uint8_t attribute = row.front().attr;
        for (const hr::Cell& cell : row) {
            if (cell.attr != attribute) {
                html += span(attribute, run);
                run.clear();
                attribute = cell.attr;
            }
            run += escaped(hr::cp437::toUnicode(cell.ch));
        }
        html += span(attribute, run) + "</div>\n";
    }
    html += "</div>\n";
    std::fputs(html.c_str(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
