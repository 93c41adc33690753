/*
 * Shows the menu until a valid choice is made and returns its number, which Program::run uses to
 * pick the function.
 */
#include "console/line_entry.h"
#include "shell/places.h"
#include "shell/program.h"
#include "shell/shell.h"

namespace hr {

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
        // The entry is rounded before the test, so 2.6 chooses function 3.
        long long choice = toWhole(roundHalfAway(readNumber(con)));
        // The limit is the number of labels, yet the caller indexes the menu table, so both must
        // agree in length and order.
        if (choice >= 1 && choice <= program.menuLabels().count()) return static_cast<int>(choice);
        // 0, and anything outside 1-255 too, is no choice at all.
        con.endLine();
        con.print("INVALID INPUT").endLine();
        program.pauseBriefly();
    }
}

}  // namespace hr
