/*
 * Shows the title, fills the menu labels and keys, then puts the answers to two yes/no questions
 * into the program's settings. The colour answer matters later, since the utilities screen
 * consults it before offering a change of colours.
 */
#include "console/screen_steps.h"
#include "shell/places.h"
#include "shell/program.h"
#include "shell/shell.h"

namespace hr {

void runStartup(Program& program) {
    Console& con = program.console();
    UserSettings& settings = program.settings();
    program.at(place::startup);
    con.hideKeyLine();
    con.clearScreen();
    con.locate(6, 19);
    con.print("H E A R T H R E C K O N E R      V 3.0").endLine();
    con.locate(8, 21);
    con.print("The Realtor's Financial Office Aide").endLine();
    for (const MenuEntry& entry : program.menu()) program.menuLabels().add(entry.label);
    con.programMenuKeys();
    con.locate(23, 30);
    awaitEnter(con, "hit <--' to continue ");
    con.clearScreen();

    con.locate(15, 5);
    con.print("Do you have a Color Monitor  (Y/N) ?");
    if (pollLetter(con, "YN") == 'Y') {
        program.at(place::startupColors);
        settings.colorMonitor = 1;
        // Yellow lettering on blue, by the numbers of the utilities screen; the settings hold the
        // same pair that setColors gets.
        settings.letteringColor = 14.0f;
        settings.backgroundColor = 1.0f;
        con.setColors(14, 1, 1);
        con.clearScreen();
    } else {
        settings.colorMonitor = 0;
    }

    con.locate(15, 5);
    // The trailing blanks bring this to 36 characters, the length of the monitor question, which
    // is still on this row after an N.
    con.print("Do you have a Printer  (Y/N) ?      ");
    if (pollLetter(con, "YN") == 'Y') {
        con.locate(15, 5);
        awaitEnter(con, "Set your Printer to Top of Form  --  Hit <--' to Continue. ");
        program.at(place::startupPrinterReset);
        program.printer().resetPrinter();
    } else {
        settings.noPrinter = 1;
    }
}

}  // namespace hr
