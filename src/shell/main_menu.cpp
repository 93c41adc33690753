#include "console/line_entry.h"
#include "shell/places.h"
#include "shell/program.h"
#include "shell/shell.h"

namespace hr {

namespace {

// The key of each function, by the menu's number: its label less the number, and its brief name.
KeyNames keyNames(MenuTable menu) {
    KeyNames names;
    for (const MenuEntry& entry : menu) {
        if (entry.number < 1 || entry.number > static_cast<int>(names.size())) continue;
        std::string_view full = entry.label;
        if (const auto dash = full.find(" - "); dash != std::string_view::npos) full.remove_prefix(dash + 3);
        names[static_cast<size_t>(entry.number - 1)] = {std::string(full), std::string(entry.brief)};
    }
    return names;
}

}  // namespace

int runMainMenu(Program& program) {
    Console& con = program.console();
    for (;;) {
        program.at(place::mainMenu);
        con.showKeyLine();
        con.clearScreen();
        con.endLine();
        con.print("HEARTHRECKONER            MAIN MENU").endLine();
        con.print("-----------------------------------").endLine();
        for (int i = 1; i <= program.menuLabels().count(); ++i) con.print(program.menuLabels()[i]).endLine();
        con.endLine();
        con.endLine();
        con.print("Use keys F1 through F10 to choose a function ");
        con.nameKeys(keyNames(program.menu()));
        long long choice = toWhole(roundHalfAway(readNumber(con)));
        if (choice >= 1 && choice <= program.menuLabels().count()) return static_cast<int>(choice);
        // 0, and anything outside 1-255 too, is no choice at all.
        con.endLine();
        con.print("INVALID INPUT").endLine();
        program.pauseBriefly();
    }
}

}  // namespace hr
