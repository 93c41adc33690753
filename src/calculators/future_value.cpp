/*
 * Computes what a deposit grows to under monthly, quarterly or yearly compounding, and the
 * interest within that sum. The compounding choice is settled first, because the number of periods
 * and the rate per period both derive from it. The result screen then picks its wording from the
 * same value.
 */
#include <string>

#include "calculators/interest_screens.h"
#include "common/money.h"
#include "console/line_entry.h"
#include "console/screen_steps.h"
#include "shell/program.h"

namespace hr {

void runFutureValue(Program& program) {
    Console& con = program.console();
    program.step(interestStep(3, 1));
    showInterestHeading(con, "COMPUTE COMPOUND INTEREST - FUTURE VALUE");
    con.endLine();
    con.print("This program will tell you the future value of money you invest today.").endLine();

    // 0 stands for no valid choice yet; the loop ends once an answer has set 12, 4 or 1.
    Single periodsPerYear = 0.0f;
    for (;;) {
        program.step(interestStep(3, 3));
        con.endLine();
        con.print("WILL YOU BE COMPOUNDING:").endLine();
        con.print("(M) - MONTHLY").endLine();
        con.print("(Q) - QUARTERLY").endLine();
        con.print("(A) - ANNUALLY").endLine();
        std::string compoundingChoice = readText(con);
        if (answerIs(compoundingChoice, 'M'))
            periodsPerYear = 12.0f;
        else if (answerIs(compoundingChoice, 'Q'))
            periodsPerYear = 4.0f;
        else if (answerIs(compoundingChoice, 'A'))
            periodsPerYear = 1.0f;
        if (periodsPerYear != 0.0f) break;
        program.step(interestStep(3, 6));
        con.endLine();
        con.print("INVALID RESPONSE").endLine();
        program.pauseBriefly();
        // The heading is not drawn again, so a repeated question starts on an otherwise empty
        // screen.
        con.clearScreen();
    }

    program.step(interestStep(3, 7));
    Single presentValue = readNumber(con, "PRESENT VALUE ");
    Single annualRatePercent = readNumber(con, "ANNUAL INTERST RATE ");
    Single years = readNumber(con, "NUMBER OF YEARS ");

    program.step(interestStep(3, 8));
    // Years need not be whole: 1.5 years is 18 monthly periods, but 1.5 yearly ones, which
    // raiseToPower handles through pow instead of repeated multiplication.
    Single totalPeriods = years * periodsPerYear;
    Single ratePerPeriod = (annualRatePercent * 0.01f) / periodsPerYear;
    // For 1000 at 12 per cent over one year of monthly periods, the rate per period is 0.01 and
    // 1.01 to the 12th is about 1.1268, giving about 1126.83.
    Single futureValue = raiseToPower(ratePerPeriod + 1.0f, totalPeriods) * presentValue;

    program.step(interestStep(3, 9));
    con.endLine();
    con.rule(44);
    con.blankLines(3);
    // Exact comparison works here because the variable holds only the constants assigned above.
    if (periodsPerYear == 1.0f)
        con.print("COMPOUNDED ANNUALLY").endLine();
    else if (periodsPerYear == 4.0f)
        con.print("COMPOUNDED QUARTERLY").endLine();
    else
        con.print("COMPOUNDED MONTHLY").endLine();
    con.endLine();
    con.print("FUTURE VALUE = $", futureValue).endLine();
    program.step(interestStep(3, 12));
    con.endLine();
    con.print("TOTAL INTEREST $", futureValue - presentValue).endLine();
    con.blankLines(3);
    program.step(interestStep(3, 13));
    pauseToMenu(con, "HIT <--' TO CONTINUE");
}

}  // namespace hr
