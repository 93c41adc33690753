/*
 * Runs the screen where the user picks colours by number. Each pass of the loop redraws the colour
 * table, reads a choice and hands it to the lettering or background chooser, until the user goes
 * back to the main menu or confirms the end of the program. The step numbers set along the way let
 * an error report name the statement that was running.
 */
#include "shell/utilities.h"

#include "console/line_entry.h"
#include "console/screen_steps.h"
#include "shell/color_choices.h"
#include "shell/end_of_program.h"
#include "shell/program.h"

namespace hr {

namespace {

// Seventeen lines go out after the clear, so the four choice lines start at row 18 and the entry
// stands on row 22, the rows readUtilitiesChoice moves to. Adding or removing a line here means
// changing those two numbers.
void showUtilitiesScreen(Console& con) {
    emptyFunctionKeys(con, 5);
    con.clearScreen();
    con.endLine();
    con.print("This program will allow you to customize your Monitor's color").endLine();
    con.print("to your own preference.").endLine();
    con.endLine();
    con.print("Use Number keys 0 to 7 to choose your backround color").endLine();
    con.print("Use Number keys 0 to 14 to choose your lettering color").endLine();
    con.endLine();
    con.print("0        Black                    8      Gray").endLine();
    con.print("1        Blue                     9      Light Blue").endLine();
    con.print("2        Green                   10      Light Green").endLine();
    con.print("3        Cyan                    11      Light Cyan").endLine();
    con.print("4        Red                     12      Light Red").endLine();
    con.print("5        Magenta                 13      Light Magenta").endLine();
    con.print("6        Brown                   14      Yellow").endLine();
    con.print("7        White                   15      High-Intensity White").endLine();
    con.blankLines(2);
}

// Asks on the four choice lines until the entry names one of the four; returns 0 to 4
// (0 and 1 both set the lettering colour).
int readUtilitiesChoice(Program& program) {
    Console& con = program.console();
    for (;;) {
        con.print("Use F1 to set lettering color").endLine();
        con.print("Use F2 to set backround color").endLine();
        con.print("Use F3 to RETURN to main menu").endLine();
        con.print("Use F4 to END PROGRAM").endLine();
        Single typed = readNumber(con);
        Single rounded = roundHalfAway(typed);
        if (typed == 1.0f || typed == 2.0f) {
            if (program.settings().colorMonitor == 0) {
                con.print("You said you didn't have a Color Monitor! ").endLine();
                continue;
            }
        } else if (typed > 4.0f || typed == 0.0f || rounded < 0.0f) {
            // Wipe the entry and ask again in the same place.
            con.locate(22, 1);
            con.print("               ").endLine();
            con.locate(18, 1);
            continue;
        }
        // The upper bound was tested on the entry as typed: 4.3 is refused, though it would round
        // to 4, while 3.6 passes and comes back as 4.
        return static_cast<int>(toWhole(rounded));
    }
}

}  // namespace

void runUtilities(Program& program) {
    Console& con = program.console();
    for (;;) {
        program.step(1);
        showUtilitiesScreen(con);
        program.step(2);
        switch (readUtilitiesChoice(program)) {
            case 0:
            case 1: chooseLetteringColor(program, 3); break;
            case 2: chooseBackgroundColor(program, 5); break;
            // Each pass empties function keys, so the menu's keys are programmed again before the
            // main menu comes back.
            case 3: con.programMenuKeys(); return;
            default:
                program.step(7);
                // Without the confirmation the loop starts over with a fresh screen.
                if (endIsConfirmed(con)) {
                    program.step(8);
                    endProgram(con);
                }
                break;
        }
    }
}

}  // namespace hr
