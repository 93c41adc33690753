/*
 * Works out how large a loan a buyer's income can carry. Income times a ratio gives a yearly
 * allowance; a twelfth of it, less monthly debts, taxes and insurance, is the payment left for the
 * loan, and that payment is turned back into a principal. The function runs the dialogue from top
 * to bottom, keeping each answer in a local, so nothing carries over to a later visit. Income,
 * taxes and insurance are typed as yearly amounts, debts as monthly ones.
 */
#include <string>

#include "calculators/calculators.h"
#include "common/money.h"
#include "console/line_entry.h"
#include "console/screen_steps.h"
#include "shell/program.h"

namespace hr {

void runBuyerQualification(Program& program) {
    Console& con = program.console();

    program.step(1);
    con.clearScreen();
    con.endLine();
    con.rule(79, '$');
    con.endLine();
    con.print("        B U Y E R S    Q U A L I F I C A T I O N").endLine();
    con.endLine();
    con.rule(79, '$');
    con.hideKeyLine();

    con.endLine();
    con.print("This program will give you an estimate of the amount of mortgage you can").endLine();
    con.print("qualify for.  It is not a guarantee that you will be able to borrow that").endLine();
    con.print("amount of money.").endLine();
    con.blankLines(2);

    program.step(4);
    con.endLine();
    con.print("ENTER YOUR TOTAL INCOME ");
    Single totalIncome = readNumber(con);

    program.step(5);
    con.endLine();
    con.print("ENTER THE QUALIFYING RATIO FOR THIS CALCULATION").endLine();
    con.print("(Some examples:   25% - 5% down, no debts").endLine();
    con.print("                  28% - 10% down, no debts").endLine();
    con.print("                  33% - 5% down, with debts").endLine();
    con.print("                  36% - 10% down, with debts)").endLine();
    con.endLine();
    program.step(6);
    // Both ways of typing the ratio are taken: 28 becomes 0.28 below, while 0.28 is used as typed.
    Single qualifyingRatio = readNumber(con, "Use one of these ratios, or use your own ");
    // Only above 1 is a percentage: 1 is the whole income.
    if (qualifyingRatio > 1.0f) qualifyingRatio = qualifyingRatio / 100.0f;

    program.step(7);
    con.print("DO YOU HAVE ANY OUTSTANDING LOANS THAT WILL TAKE MORE THAN 6 MONTHS TO PAY OFF?").endLine();
    std::string debtAnswer = readText(con, "(Y/N) ");
    program.step(8);
    Single availableForHousing = 0.0f;
    // An answer that does not match Y counts as no debts, so the question is not repeated. An
    // income of 60000 at 0.28 allows 1400 a month; debts of 300 bring that down to 1100.
    if (answerIs(debtAnswer, 'Y')) {
        con.endLine();
        con.print("ENTER THE TOTAL OF THE MONTHLY PAYMENTS FOR THOSE DEBTS ");
        Single monthlyDebtPayments = readNumber(con);
        Single monthlyAllowance = (totalIncome * qualifyingRatio) / 12.0f;
        availableForHousing = monthlyAllowance - monthlyDebtPayments;
    } else {
        availableForHousing = (totalIncome * qualifyingRatio) / 12.0f;
    }

    program.step(9);
    con.endLine();
    con.print("ENTER ANNUAL PROPERTY TAXES ");
    Single yearlyTaxes = readNumber(con);
    program.step(10);
    con.endLine();
    con.print("ENTER ANNUAL HOMEOWNER'S INSURANCE COST ");
    Single yearlyInsurance = readNumber(con);

    program.step(11);
    Single monthlyTaxes = yearlyTaxes / 12.0f;
    Single monthlyInsurance = yearlyInsurance / 12.0f;
    Single affordablePayment = (availableForHousing - monthlyTaxes) - monthlyInsurance;

    program.step(12);
    con.endLine();
    con.print("ENTER THE MORTGAGE RATE ");
    Single mortgageRatePercent = readNumber(con);
    // 1200 is 100 for the percentage times 12 for the months, so 6 becomes 0.005.
    Single monthlyRate = mortgageRatePercent / 1200.0f;
    program.step(13);
    con.endLine();
    con.print("ENTER THE TERM OF YOUR LOAN ");
    Single termYears = readNumber(con);

    program.step(14);
    Single termMonths = termYears * 12.0f;
    Single qualifiedMortgage = 0.0f;
    // The general formula divides by the monthly rate, so a rate of 0 needs its own branch.
    if (mortgageRatePercent == 0.0f) {
        // A loan without interest: every payment goes to the principal.
        qualifiedMortgage = affordablePayment * termMonths;
    } else {
        // The principal is payment * (1 - (1 + rate)^-months) / rate. For a payment of 1000 at
        // 0.005 over 360 months the growth factor is about 6.02, the discount factor about 0.166
        // and the result about 166800.
        Single growthFactor = raiseToPower(monthlyRate + 1.0f, termMonths);
        Single discountFactor = 1.0f / growthFactor;
        Single repaid = (1.0f - discountFactor) * affordablePayment;
        // A rate too small to survive the division by 1200 leaves 1 + rate at 1, so nothing is repaid.
        if (monthlyRate != 0.0f) qualifiedMortgage = repaid / monthlyRate;
    }

    program.step(15);
    con.clearScreen();
    con.blankLines(2);
    con.print("BUYER QUALIFIED FOR A MORTGAGE OF:  ", qualifiedMortgage).endLine();
    program.step(16);
    con.locate(22, 1);
    pauseToMenu(con, "HIT <--' TO RETURN TO MAIN MENU ");
}

}  // namespace hr
