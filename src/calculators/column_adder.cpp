/*
 * Adds typed numbers to a total kept in Program and prints the new sum after each one. The total
 * is reached by reference and not reset here, so a visit goes on from whatever sum it finds.
 */
#include "calculators/calculators.h"
#include "console/line_entry.h"
#include "console/screen_steps.h"
#include "shell/program.h"

namespace hr {

void runColumnAdder(Program& program) {
    Console& con = program.console();

    program.step(1);
    con.clearScreen();
    con.locate(8, 1);
    con.print("COLUMN ADDER").endLine();
    con.endLine();
    con.print("This function will allow you to add columns of numbers together with a").endLine();
    con.print("minimum of keystrokes.").endLine();
    con.endLine();
    program.step(3);
    awaitEnter(con, "hit <--' to continue ");

    program.step(4);
    con.clearScreen();
    con.print("INPUT NUMBER", Tab{60}, "TOTAL").endLine();
    con.hideKeyLine();
    // Written once: later lines scroll it up with them.
    con.locate(24, 1);
    con.print("Hit the <--' key with no number entered to return to main menu");
    con.locate(2, 1);

    // The total belongs to the run, not to this visit.
    Single& runningTotal = program.runningTotal();
    for (;;) {
        program.step(8);
        Single numberToAdd = readNumber(con, "NUMBER TO ADD: ");
        // An empty entry reads as 0, so a typed 0 ends the loop as well. Negative numbers are
        // added like others: 10 and then -3 raise the total by 7.
        if (numberToAdd == 0.0f) break;
        program.step(10);
        runningTotal = runningTotal + numberToAdd;
        con.print(Tab{60}, runningTotal).endLine();
    }
    program.step(9);
    pauseToMenu(con, "HIT <--' TO CONTINUE");
}

}  // namespace hr
