/*
 * Estimates how many years money takes to double by dividing 72 by the yearly rate, then rounds
 * the answer to whole years. The entry loop lets no rate of 0 through, which the division relies
 * on.
 */
#include "calculators/interest_screens.h"
#include "console/line_entry.h"
#include "console/screen_steps.h"
#include "shell/program.h"

namespace hr {

void runDoublingTime(Program& program) {
    Console& con = program.console();
    program.step(interestStep(4, 1));
    showInterestHeading(con, "DOUBLE DEPOSIT VALUE");
    con.endLine();
    con.print("This program will tell you how long you have to leave your money invested").endLine();
    con.print("before it doubles in value.").endLine();
    con.endLine();
    con.print("This program is based on the Rule of 72 and only gives an approximate number").endLine();
    con.print("of years.").endLine();
    con.blankLines(2);

    program.step(interestStep(4, 3));
    Single annualRatePercent = readNumber(con, "ANNUAL INTEREST RATE ");
    // Money at no interest never doubles: ask for a rate that can.
    while (annualRatePercent == 0.0f) {
        con.print("INVALID ENTRY ").endLine();
        annualRatePercent = readNumber(con, "ANNUAL INTEREST RATE ");
    }

    program.step(interestStep(4, 4));
    // The rule takes the rate as a percentage, not as a fraction: 8 gives 9 years, 7 gives about
    // 10.29.
    Single doublingYears = 72.0f / annualRatePercent;
    program.step(interestStep(4, 5));
    Single wholeYears = wholePart(doublingYears);
    // A quotient that is already whole skips the rounding. Otherwise the fraction decides: a rate
    // of 16 gives 4.5 and shows 4, while 15 gives 4.8 and shows 5.
    if (wholeYears < doublingYears) {
        // Exactly half a year goes down, unlike the rounding of choices.
        Single yearFraction = doublingYears - wholeYears;
        doublingYears = yearFraction <= 0.5f ? wholeYears : wholeYears + 1.0f;
    }

    program.step(interestStep(4, 6));
    con.endLine();
    con.rule(59);
    con.blankLines(2);
    con.print("AT ", annualRatePercent, " %, MONEY DOUBLES IN ABOUT ", doublingYears, " YEARS").endLine();
    con.endLine();
    program.step(interestStep(4, 8));
    pauseToMenu(con, "HIT <--' TO CONTINUE");
}

}  // namespace hr
