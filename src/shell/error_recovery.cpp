/*
 * Decides whether the run survives a raised error. Program::run hands the error over; a
 * recoverable one gets a message and a pause, after which returning leads back to the main menu.
 * The rest end the run with a report of the place.
 */
#include <string>

#include "common/exit_status.h"
#include "console/line_entry.h"
#include "shell/places.h"
#include "shell/program.h"
#include "shell/shell.h"

namespace hr {

namespace {

void showMessage(Console& con, int code) {
    switch (code) {
        case errc::outOfPaper:
            con.endLine();
            con.print("PRINTER NOT READY.  CHECK PAPER AND POWER").endLine();
            break;
        // An unavailable device gets both texts: its own question first, then the device error
        // shared with a timeout.
        case errc::deviceUnavailable:
            con.endLine();
            con.print("IS YOUR PRINTER TURNED ON?").endLine();
            [[fallthrough]];
        case errc::deviceTimeout:
            con.endLine();
            con.print("DEVICE ERROR").endLine();
            con.print("DO YOU HAVE PAPER IN YOUR PRINTER?").endLine();
            break;
        default:
            // An error inside a calculation: its own message, not an end of the run.
            con.endLine();
            con.print(errorMessage(code)).endLine();
            break;
    }
}

// A code not listed here ends the run, so a new error code is fatal until it is added.
bool recoverable(int code) {
    switch (code) {
        case errc::outOfPaper:
        case errc::deviceUnavailable:
        case errc::deviceTimeout:
        case errc::illegalFunctionCall:
        case errc::overflow:
        case errc::divisionByZero: return true;
        default: return false;
    }
}

}  // namespace

void runErrorRecovery(Program& program, const RaisedError& error) {
    // A place of 0 in the error means it carries none, so the current one is used. This must be
    // read before program.at below overwrites it.
    int where = error.place() != 0 ? error.place() : program.place();
    if (!recoverable(error.code())) reportFatalError(program, error.code(), where);
    try {
        Console& con = program.console();
        program.at(place::errorRecovery);
        showMessage(con, error.code());
        con.endLine();
        readNumber(con, "Hit <--' to continue ");
        // After an abandoned function every F-key chooses a function again.
        con.programMenuKeys();
    } catch (const RaisedError& again) {
        // An error during recovery is not recovered again, whatever its code, which rules out an
        // endless round of errors.
        reportFatalError(program, again.code(), again.place() != 0 ? again.place() : program.place());
    }
}

// Prints the message with its place, then closes the console with the fatal status.
void reportFatalError(Program& program, int code, int placeNumber) {
    Console& con = program.console();
    con.endLine();
    con.print(errorMessage(code), " in line ", std::to_string(placeNumber)).endLine();
    con.endLine();
    con.closeConsole(exit_status::fatalError);
}

}  // namespace hr
