/*
 * Asks whether to end the program, and shows the farewell that ends it. The two functions don't
 * call each other: a true answer ends nothing until the caller runs endProgram.
 */
#include "shell/end_of_program.h"

#include "common/exit_status.h"
#include "console/screen_steps.h"

namespace hr {

bool endIsConfirmed(Console& con) {
    con.clearScreen();
    con.endLine();
    con.print("YOU HAVE ELECTED TO END THE PROGRAM").endLine();
    con.endLine();
    con.print("Are you sure this is what you want to do?").endLine();
    for (;;) {
        // Any other key asks again below.
        con.endLine();
        con.print("Hit the Y if you are sure, the N will take you back into the program.").endLine();
        con.blankLines(2);
        char answer = nextKeyLetter(con, "YN");
        if (answer == 'Y') return true;
        if (answer == 'N') return false;
    }
}

void endProgram(Console& con) {
    con.clearScreen();
    con.locate(5, 1);
    con.print("CLOSING FILES").endLine();
    con.locate(10, 1);
    con.print("THANK YOU FOR USING HEARTHRECKONER").endLine();
    con.locate(20, 1);
    con.endLine();  // the shell goes on at row 21
    // Has to stay last and must not return, since endProgram is declared noreturn; it passes on
    // the status for a confirmed end.
    con.closeConsole(exit_status::confirmedEnd);
}

}  // namespace hr
