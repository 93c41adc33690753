#include "web/xterm_capabilities.h"

#include <array>
#include <string_view>
#include <utility>

#include "web/page_json.h"

namespace hr {
namespace {

// The few templates below need only parameters pushed, counted from 1 with %i,
// and printed in decimal: the web build has no terminfo library to fill them.
std::string pushedParameters(const std::string& capability, int first, int second) {
    std::array<int, 2> parameters = {first, second};
    std::string filled;
    int pushed = 0;
    for (std::size_t at = 0; at < capability.size(); ++at) {
        if (capability[at] != '%' || at + 1 == capability.size()) {
            filled += capability[at];
            continue;
        }
        const char op = capability[++at];
        if (op == 'i') {
            ++parameters[0];
            ++parameters[1];
        } else if (op == 'p' && at + 1 < capability.size()) {
            pushed = parameters[capability[++at] == '2' ? 1 : 0];
        } else if (op == 'd') {
            filled += std::to_string(pushed);
        } else {
            filled += op;
        }
    }
    return filled;
}

// The names of the key table, with what xterm.js sends in normal cursor mode.
constexpr std::array<std::pair<std::string_view, std::string_view>, 20> sent = {{
    {"kcuu1", "\033[A"}, {"kcud1", "\033[B"},  {"kcuf1", "\033[C"},  {"kcub1", "\033[D"}, {"khome", "\033[H"},
    {"kend", "\033[F"},  {"kich1", "\033[2~"}, {"kdch1", "\033[3~"}, {"kpp", "\033[5~"},  {"knp", "\033[6~"},
    {"kf1", "\033OP"},   {"kf2", "\033OQ"},    {"kf3", "\033OR"},    {"kf4", "\033OS"},   {"kf5", "\033[15~"},
    {"kf6", "\033[17~"}, {"kf7", "\033[18~"},  {"kf8", "\033[19~"},  {"kf9", "\033[20~"}, {"kf10", "\033[21~"},
}};

std::string_view sentFor(std::string_view name) {
    for (const auto& [key, text] : sent)
        if (key == name) return text;
    return {};
}

}  // namespace

TerminalCapabilities xtermJsCapabilities() {
    TerminalCapabilities caps;
    caps.cursorAddress = "\033[%i%p1%d;%p2%dH";
    caps.columnAddress = "\033[%i%p1%dG";
    caps.cursorRightBy = "\033[%p1%dC";
    caps.cursorLeft = "\b";
    caps.cursorDown = "\n";
    caps.carriageReturn = "\r";
    caps.clearScreen = "\033[H\033[2J";
    caps.clearToLineEnd = "\033[K";
    caps.clearToScreenEnd = "\033[J";
    caps.plain = "\033[m";
    caps.originalColours = "\033[39;49m";
    // The 256-colour form names all sixteen colours with one template.
    caps.foreground = "\033[38;5;%p1%dm";
    caps.background = "\033[48;5;%p1%dm";
    caps.bold = "\033[1m";
    caps.blink = "\033[5m";
    caps.reverse = "\033[7m";
    caps.cursorHidden = "\033[?25l";
    caps.cursorNormal = "\033[?25h";
    caps.cursorStyle = "\033[%p1%d q";
    caps.wrapOff = "\033[?7l";
    caps.wrapOn = "\033[?7h";
    caps.colours = 16;
    caps.entryRows = 25;
    caps.entryColumns = 80;
    caps.eraseInBackground = true;
    caps.scrollsAtLastCell = false;  // the cursor waits at the margin, as with xenl
    caps.fillParameters = pushedParameters;
    return caps;
}

std::vector<detail::KeySequence> xtermJsKeys() {
    return detail::keySequences([](const char* name) { return std::string(sentFor(name)); });
}

std::string touchKeys() {
    std::string keys;
    const auto add = [&keys](const std::string& name, std::string_view bytes) {
        keys += (keys.empty() ? "{" : ",") + page::jsonString(name) + ":" + page::jsonString(bytes);
    };
    for (int number = 1; number <= 10; ++number)
        add("F" + std::to_string(number), sentFor("kf" + std::to_string(number)));
    add("Enter", "\r");
    add("Esc", "\x1b");
    // Break has no character of its own: Ctrl+\, which the program takes as Ctrl+Break.
    add("Break", "\x1c");
    return keys + "}";
}

}  // namespace hr
