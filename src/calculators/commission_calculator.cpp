/*
 * Splits a selling price into commission and net price, then asks whether to compute another. Each
 * pass of the outer loop is one full calculation on a fresh screen, and the inner loop holds the
 * user until the choice is 1 or 2. The key line is hidden during the entries and shown again for
 * that choice.
 */
#include "calculators/calculators.h"
#include "console/line_entry.h"
#include "console/screen_steps.h"
#include "shell/program.h"

namespace hr {

void runCommissionCalculator(Program& program) {
    Console& con = program.console();
    for (;;) {
        program.step(1);
        con.clearScreen();
        con.endLine();
        con.print("COMPUTE COMMISSIONS").endLine();
        con.print("-------------------").endLine();
        con.hideKeyLine();

        program.step(3);
        con.print("INPUT SELLING PRICE ");
        Single sellingPrice = readNumber(con);
        program.step(4);
        con.endLine();
        con.print("INPUT COMMISSION, OMIT PERCENT (%) SIGN");
        Single commissionRate = readNumber(con);
        program.step(5);
        // 1 and up is a percentage, so 1 is one per cent here.
        if (commissionRate >= 1.0f) commissionRate = commissionRate / 100.0f;

        program.step(6);
        con.locate(10, 1);
        // The rate is a fraction by now, so it is scaled back for display: 6 and 0.06 both print
        // as about 6.
        con.print("A Selling Price of $", sellingPrice, " at ", commissionRate * 100.0f, "% will give a").endLine();
        con.endLine();
        program.step(8);
        Single commissionAmount = sellingPrice * commissionRate;
        Single netSalesPrice = sellingPrice - commissionAmount;
        con.print("net Sales Price of $", netSalesPrice, " with a sales commission of $", commissionAmount).endLine();
        con.blankLines(3);

        program.step(10);
        con.showKeyLine();
        emptyFunctionKeys(con, 3);
        con.print("Use F1 to to compute more commissions").endLine();
        con.print("Use F2 to return to main menu");

        program.step(12);
        long long followUpChoice = 0;
        do {
            Single typed = readNumber(con);
            // Only an entry of 0 gets the hint; 3 is simply asked for again, and 1.5 rounds to 2.
            if (typed == 0.0f) con.print("Use F1 or F2").endLine();
            followUpChoice = toWhole(roundHalfAway(typed));
        } while (followUpChoice != 1 && followUpChoice != 2);
        if (followUpChoice == 2) {
            con.programMenuKeys();
            return;
        }
    }
}

}  // namespace hr
