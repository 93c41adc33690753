/*
 * Runs the interest sub-menu and holds three of the pieces behind it: the shared heading, simple
 * interest and present value. The menu loop redraws its screen, reads a number and calls the
 * chosen calculation, which returns here when done; only choice 5 leaves the loop. Each
 * calculation draws the heading, reads its inputs, computes and then pauses so that the result can
 * be read before the menu clears it.
 */
#include <string>

#include "calculators/calculators.h"
#include "calculators/interest_screens.h"
#include "common/money.h"
#include "console/line_entry.h"
#include "console/screen_steps.h"
#include "shell/program.h"

namespace hr {

void runInterestMenu(Program& program) {
    Console& con = program.console();
    for (;;) {
        program.step(interestStep(0, 1));
        con.clearScreen();
        con.locate(8, 1);
        con.print("COMPUTE INTEREST").endLine();
        con.print("----------------").endLine();
        emptyFunctionKeys(con, 6);
        con.print("1)  SIMPLE INTEREST").endLine();
        con.print("2)  COMPOUND INTEREST - PRESENT VALUE").endLine();
        con.print("3)  COMPOUND INTEREST - FUTURE VALUE").endLine();
        con.print("4)  DOUBLE DEPOSIT VALUE").endLine();
        con.print("5)  MAIN MENU").endLine();
        con.endLine();
        con.print("Use keys F1 through F5 to choose a function");
        program.step(interestStep(0, 5));
        Single interestMenuChoice = readNumber(con);
        // Tested before rounding: 5.2 is no choice and redraws silently, like an empty entry.
        if (interestMenuChoice > 5.0f || interestMenuChoice == 0.0f) continue;
        // Fractions round to the nearest choice, so 4.6 leaves for the main menu. What passes the
        // test above without rounding to 1 to 5, such as 0.4 or -2, ends in the default case.
        switch (toWhole(roundHalfAway(interestMenuChoice))) {
            case 1: runSimpleInterest(program); break;
            case 2: runPresentValue(program); break;
            case 3: runFutureValue(program); break;
            case 4: runDoublingTime(program); break;
            // The menu keys are set up again before leaving, since this screen has changed them.
            case 5: con.programMenuKeys(); return;
            default:
                program.step(interestStep(0, 9));
                con.endLine();
                con.print("INVALID INPUT").endLine();
                // Without the pause the message would vanish at once, as the next pass clears the
                // screen.
                program.pauseBriefly();
                break;
        }
    }
}

// Leaves the cursor at the start of the line below the title, where the callers go on printing.
void showInterestHeading(Console& con, std::string_view title) {
    con.clearScreen();
    con.locate(8, 1);
    con.hideKeyLine();
    con.print(title).endLine();
}

void runSimpleInterest(Program& program) {
    Console& con = program.console();
    program.step(interestStep(1, 1));
    showInterestHeading(con, "COMPUTE SIMPLE INTEREST");
    con.rule(23);
    program.step(interestStep(1, 3));
    Single presentValue = readNumber(con, "PRESENT VALUE  ");
    Single annualRatePercent = readNumber(con, "ANNUAL INTEREST RATE  ");
    Single years = readNumber(con, "NUMBER OF YEARS TO COMPUTE INTEREST OVER  ");

    program.step(interestStep(1, 4));
    Single rateFraction = annualRatePercent * 0.01f;
    // Interest is earned on the starting amount alone, without compounding: 1000 at 5 per cent for
    // 3 years earns 150 and ends at 1150.
    Single interestEarned = (presentValue * rateFraction) * years;
    Single futureAmount = presentValue + interestEarned;

    program.step(interestStep(1, 5));
    con.endLine();
    con.rule(61);
    con.print(years, " YEARS INTEREST AT ", annualRatePercent, "% ANNUAL INTEREST").endLine();
    con.endLine();
    con.print("WITH A STARTING BALANCE OF $", presentValue).endLine();
    con.endLine();
    con.print("WILL BE WORTH $", futureAmount).endLine();
    con.endLine();
    con.print("TOTAL INTEREST EARNED IS $", interestEarned).endLine();
    con.blankLines(3);
    program.step(interestStep(1, 10));
    pauseToMenu(con, "HIT <--' TO CONTINUE");
}

void runPresentValue(Program& program) {
    Console& con = program.console();
    program.step(interestStep(2, 1));
    showInterestHeading(con, "COMPUTE COMPOUND INTEREST - PRESENT VALUE");
    con.endLine();
    con.print("This program will tell you how much money you have to deposit").endLine();
    con.print("to have a specific amount at a specific time in the future").endLine();
    con.blankLines(2);
    program.step(interestStep(2, 3));
    Single desiredFutureValue = readNumber(con, "DESIRED FUTURE VALUE ");
    Single annualRatePercent = readNumber(con, "INTEREST RATE ");
    Single years = readNumber(con, "YEARS TO COMPOUND OVER ");

    program.step(interestStep(2, 4));
    Single rateFraction = annualRatePercent * 0.01f;
    // Compounding is yearly here, with no choice of period. 1000 wanted in 10 years at 5 per cent
    // gives a factor of about 1.629 and a deposit of about 613.91. A rate of 0 needs no special
    // case: the factor is 1 and the deposit equals the sum wanted.
    Single growthFactor = raiseToPower(rateFraction + 1.0f, years);
    Single requiredDeposit = desiredFutureValue / growthFactor;

    program.step(interestStep(2, 5));
    con.endLine();
    con.rule(59);
    con.print("TO HAVE $", desiredFutureValue, " SAVED UP IN ", years, " YEARS WITH AN INTEREST RATE OF ",
              annualRatePercent, "%")
        .endLine();
    con.endLine();
    con.print("YOU MUST DEPOSIT $", requiredDeposit, " TODAY.").endLine();
    con.blankLines(2);
    program.step(interestStep(2, 8));
    pauseToMenu(con, "HIT <--' TO CONTINUE");
}

}  // namespace hr
