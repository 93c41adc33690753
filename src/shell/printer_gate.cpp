/*
 * Turns a printing function away when the settings record no printer, taking texts and layout from
 * the gate the caller fills in.
 */
#include "shell/printer_gate.h"

#include "console/line_entry.h"
#include "console/screen_steps.h"
#include "shell/program.h"

namespace hr {

bool refusedWithoutPrinter(Program& program, const PrinterGate& gate) {
    if (program.settings().noPrinter == 0) return false;
    Console& con = program.console();
    if (gate.row != 0) con.locate(gate.row, 1);
    con.print(gate.notice).endLine();
    if (gate.emptyLineAfterNotice) con.endLine();
    con.print(gate.pause);
    if (gate.pauseEndsLine) con.endLine();
    if (gate.programKeysFirst) con.programMenuKeys();
    // The number is dropped; the read only keeps the notice on screen.
    readNumber(con);
    con.showKeyLine();
    return true;
}

}  // namespace hr
