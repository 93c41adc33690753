#include <string>

#include "calculators/calculators.h"
#include "calculators/interest_screens.h"
#include "common/money.h"
#include "shell/program.h"

namespace hr {

void runInterestMenu(Program& program) {
    Console& con = program.console();
    for (;;) {
        program.at(interestPlace(0, 1));
        con.clearScreen();
        con.locate(8, 1);
        con.print("COMPUTE INTEREST").endLine();
        con.print("----------------").endLine();
        for (int n = 6; n <= 10; ++n) con.setFunctionKey(n, "");
        con.print("1)  SIMPLE INTEREST").endLine();
        con.print("2)  COMPOUND INTEREST - PRESENT VALUE").endLine();
        con.print("3)  COMPOUND INTEREST - FUTURE VALUE").endLine();
        con.print("4)  DOUBLE DEPOSIT VALUE").endLine();
        con.print("5)  MAIN MENU").endLine();
        con.endLine();
        con.print("Use keys F1 through F5 to choose a function");
        program.at(interestPlace(0, 5));
        Single interestMenuChoice = con.readNumber();
        // Tested before rounding: 5.2 is no choice and redraws silently, like an empty entry.
        if (interestMenuChoice > 5.0f || interestMenuChoice == 0.0f) continue;
        switch (toWhole(roundHalfAway(interestMenuChoice))) {
            case 1: runSimpleInterest(program); break;
            case 2: runPresentValue(program); break;
            case 3: runFutureValue(program); break;
            case 4: runDoublingTime(program); break;
            case 5: con.programMenuKeys(); return;
            default:
                program.at(interestPlace(0, 9));
                con.endLine();
                con.print("INVALID INPUT").endLine();
                program.waitDelay(2222);
                break;
        }
    }
}

void runSimpleInterest(Program& program) {
    Console& con = program.console();
    program.at(interestPlace(1, 1));
    con.clearScreen();
    con.locate(8, 1);
    con.hideKeyLine();
    con.print("COMPUTE SIMPLE INTEREST").endLine();
    con.print("-----------------------").endLine();
    program.at(interestPlace(1, 3));
    Single presentValue = con.readNumber("PRESENT VALUE  ");
    Single annualRatePercent = con.readNumber("ANNUAL INTEREST RATE  ");
    Single years = con.readNumber("NUMBER OF YEARS TO COMPUTE INTEREST OVER  ");

    program.at(interestPlace(1, 4));
    Single rateFraction = annualRatePercent * 0.01f;
    Single interestEarned = (presentValue * rateFraction) * years;
    Single futureAmount = presentValue + interestEarned;

    program.at(interestPlace(1, 5));
    con.endLine();
    con.print(std::string(61, '-')).endLine();
    con.print(years, " YEARS INTEREST AT ", annualRatePercent, "% ANNUAL INTEREST").endLine();
    con.endLine();
    con.print("WITH A STARTING BALANCE OF $", presentValue).endLine();
    con.endLine();
    con.print("WILL BE WORTH $", futureAmount).endLine();
    con.endLine();
    con.print("TOTAL INTEREST EARNED IS $", interestEarned).endLine();
    con.endLine();
    con.endLine();
    con.endLine();
    program.at(interestPlace(1, 10));
    con.print("HIT <--' TO CONTINUE");
    con.readNumber();
    con.showKeyLine();
}

void runPresentValue(Program& program) {
    Console& con = program.console();
    program.at(interestPlace(2, 1));
    con.clearScreen();
    con.locate(8, 1);
    con.hideKeyLine();
    con.print("COMPUTE COMPOUND INTEREST - PRESENT VALUE").endLine();
    con.endLine();
    con.print("This program will tell you how much money you have to deposit").endLine();
    con.print("to have a specific amount at a specific time in the future").endLine();
    con.endLine();
    con.endLine();
    program.at(interestPlace(2, 3));
    Single desiredFutureValue = con.readNumber("DESIRED FUTURE VALUE ");
    Single annualRatePercent = con.readNumber("INTEREST RATE ");
    Single years = con.readNumber("YEARS TO COMPOUND OVER ");

    program.at(interestPlace(2, 4));
    Single rateFraction = annualRatePercent * 0.01f;
    Single growthFactor = raiseToPower(rateFraction + 1.0f, years);
    Single requiredDeposit = desiredFutureValue / growthFactor;

    program.at(interestPlace(2, 5));
    con.endLine();
    con.print(std::string(59, '-')).endLine();
    con.print("TO HAVE $", desiredFutureValue, " SAVED UP IN ", years, " YEARS WITH AN INTEREST RATE OF ",
              annualRatePercent, "%")
        .endLine();
    con.endLine();
    con.print("YOU MUST DEPOSIT $", requiredDeposit, " TODAY.").endLine();
    con.endLine();
    con.endLine();
    program.at(interestPlace(2, 8));
    con.print("HIT <--' TO CONTINUE");
    con.readNumber();
    con.showKeyLine();
}

}  // namespace hr
