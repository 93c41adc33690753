/*
 * Works out the monthly costs, tax savings and appreciation of a home purchase and prints them as
 * a form. The inputs arrive complete and are only read; rates in them are fractions, so 0.12 means
 * 12 %. The work runs in a fixed order: a pause on the screen, all sums into local values, the
 * form from startForm to endForm, then a second pause. Each stage sets its step first, so that an
 * error report can name where it arose.
 */
#include <string>

#include "common/money.h"
#include "console/line_entry.h"
#include "reports/home_ownership_inputs.h"
#include "shell/program.h"

namespace hr {

namespace {

// Fills up with zeros on the left and never cuts: 7 at two digits gives "07", while 1987 at two
// digits would stay "1987". The length test has to come first, because the subtraction is unsigned
// and would wrap round for a text longer than digits.
std::string zeroPadded(int value, int digits) {
    std::string text = std::to_string(value);
    if (static_cast<int>(text.size()) < digits) text.insert(0, static_cast<size_t>(digits) - text.size(), '0');
    return text;
}

// MM-DD-YYYY
std::string dateText(const CalendarDate& date) {
    // March 7, 1987 comes out as "03-07-1987".
    return zeroPadded(date.month, 2) + "-" + zeroPadded(date.day, 2) + "-" + zeroPadded(date.year, 4);
}

}  // namespace

// Called once the user has accepted the check screen. It asks nothing about the figures and relies
// on the caller for a loan term other than 0 and for a down payment already derived.
void printOwnershipCostForm(Program& program, const HomeOwnershipInputs& in) {
    Console& con = program.console();
    PrinterChannel& out = program.printer();

    // The steps go on at 20 because this still runs as part of the same menu function as the
    // questions, which use 1 to 13. A place in an error report therefore points to one of the two,
    // not both.
    program.step(20);
    con.clearScreen();
    con.blankLines(2);
    con.print("  SET UP YOUR PRINTER TO PRINT OUT YOUR").endLine();
    con.print("    ESTIMATED COSTS OF HOME OWNERSHIP").endLine();
    con.blankLines(3);
    con.print("Hit <---' to Print").endLine();
    // The text typed is dropped; the read only holds the form back until the user is ready.
    readText(con);

    // Every figure is worked out before the first byte goes out, so a figure that
    // overflows stops the form before it starts rather than halfway down the page.
    program.step(21);
    // A yearly fraction of 0.12 gives 0.01 a month, and a term of 30 years gives 360 payments.
    Single periodRate = in.annualRate / 12.0f;
    Single periodCount = in.loanYears * 12.0f;
    Single monthlyPayment = levelPayment(in.loanAmount, periodRate, periodCount);
    // Interest for the first month, while the whole loan is still owed: 100000 at 0.01 gives 1000.
    // The equity, tax and effective figures below all build on this one month.
    Single firstMonthInterest = roundToCents(in.loanAmount * periodRate);
    Single monthlyTaxes = in.annualTaxes / 12.0f;
    Single monthlyInsurance = in.annualInsurance / 12.0f;
    Single totalMonthlyPayment = (monthlyTaxes + monthlyInsurance) + monthlyPayment;
    // What the first payment leaves for the loan itself: 1028.61 less 1000 of interest is 28.61.
    Single equityBuildup = monthlyPayment - firstMonthInterest;
    Single deductibleTotal = monthlyTaxes + firstMonthInterest;
    // The bracket is a fraction too. Taxes of 100 and interest of 1000 make 1100 deductible, and a
    // bracket of 0.28 turns that into 308 saved.
    Single monthlyTaxDeduction = deductibleTotal * in.taxBracket;
    // The payment is added and taken off again, so the result is taxes and insurance less the tax
    // saving plus interest. With taxes 100, insurance 50, saving 308 and interest 1000 that is
    // 842, the same as the total 1178.61 less equity 28.61 less 308. Regrouping the terms can
    // change the last digits in single precision.
    Single effectiveMonthlyCost =
        ((((monthlyTaxes + monthlyInsurance) - monthlyTaxDeduction) + monthlyPayment) + firstMonthInterest) -
        monthlyPayment;
    // A yearly growth of 0.05 on a price of 120000 is 6000, or 500 a month.
    Single monthlyAppreciation = (in.appreciationRate * in.purchasePrice) / 12.0f;
    // Payment less interest is the equity buildup, so this is the sum of the three lines printed
    // above it on the form: 500 + 308 + 28.61 = 836.61.
    Single effectiveMonthlyValue = ((monthlyAppreciation + monthlyTaxDeduction) - firstMonthInterest) + monthlyPayment;
    // Fractions are turned back into percentages for printing only; the sums above need the
    // fractions.
    Single ratePercent = in.annualRate * 100.0f;
    Single bracketPercent = in.taxBracket * 100.0f;
    Single appreciationPercent = in.appreciationRate * 100.0f;

    program.step(22);
    // From here to endForm the output goes to the printer channel, not to the screen.
    out.startForm(FormKind::ownershipCosts);
    out.blankLines(2);
    // Shift-out: the printer gives the rest of the line in double width.
    out.print("\x0e", "   ESTIMATED COST OF HOME OWNERSHIP").endLine();
    out.rule(79, '-');
    out.endLine();
    out.print("Prepared by ", in.realtorName).endLine();
    out.endLine();
    out.print("Prepared for ", in.clientName).endLine();
    out.endLine();
    out.print(dateText(program.clock().today())).endLine();
    out.rule(79, '=');

    program.step(23);
    out.print("DATA").endLine();
    out.print("Purchase price $", in.purchasePrice, Tab{40}, "Down Payment $", in.downPayment).endLine();
    out.print("Loan Amount $", in.loanAmount).endLine();
    out.print("Loan Term ", in.loanYears, " Years", Tab{40}, "At ", ratePercent, "%").endLine();
    out.print("Annual Property Taxes $", in.annualTaxes, Tab{40}, "Annual Home Insurance $", in.annualInsurance)
        .endLine();
    out.print("Homeowners Annual Income $", in.annualIncome, Tab{40}, "Tax Bracket ", bracketPercent, "%").endLine();
    out.print("Estimated Appreciation Rate ", appreciationPercent, "%").endLine();
    out.endLine();
    out.rule(79, '=');
    out.endLine();

    program.step(24);
    out.print("Monthly Mortgage Payment, Principal & Interest", Tab{55}, "$", monthlyPayment).endLine();
    out.print("Monthly Property Tax Payment", Tab{55}, "$", monthlyTaxes).endLine();
    out.print("Monthly Homeowner's Insurance", Tab{55}, "$", monthlyInsurance).endLine();
    out.endLine();
    out.print(Tab{15}, "TOTAL MONTHLY PAYMENT", Tab{45}, "$", totalMonthlyPayment).endLine();
    out.rule(79, '-');
    out.endLine();
    out.print("Average Monthly Equity Buildup", Tab{45}, "$", equityBuildup).endLine();
    out.rule(79, '-');
    out.endLine();

    program.step(25);
    out.print("TAX DEDUCTIBLE ITEMS ").endLine();
    out.rule(20, '-');
    out.print("Interest portion of Mortgage Payment", Tab{45}, "$", firstMonthInterest).endLine();
    out.print("Monthly Property Taxes", Tab{45}, "$", monthlyTaxes).endLine();
    out.endLine();
    out.print("TOTAL Tax Deductible Items", Tab{45}, "$", deductibleTotal).endLine();
    out.print("MONTHLY Tax Deduction ", Tab{45}, "$", monthlyTaxDeduction).endLine();
    out.print("    (Total x Tax Bracket)").endLine();
    out.endLine();

    program.step(26);
    out.print("EFFECTIVE MONTHLY COST OF HOME OWNERSHIP").endLine();
    out.rule(40, '-');
    out.print("(Total payments, minus equity buildup, minus tax break)").endLine();
    out.print(Tab{60}, "$", effectiveMonthlyCost).endLine();
    out.rule(79, '-');
    out.endLine();
    out.print("Average Monthly Appreciation", Tab{45}, "$", monthlyAppreciation).endLine();
    out.print("Average Monthly Equity Buildup", Tab{45}, "$", equityBuildup).endLine();
    out.print("Average Monthly Tax Savings", Tab{45}, "$", monthlyTaxDeduction).endLine();
    out.endLine();
    out.print("EFFECTIVE MONTHLY VALUE OF HOME OWNERSHIP").endLine();
    out.rule(41, '-');
    out.print("(Appreciation, plus Equity Buildup, plus Tax Savings)", Tab{60}, "$", effectiveMonthlyValue).endLine();
    out.blankLines(2);

    program.step(27);
    out.print("Tax savings on this form refers to the bottom line savings you may have after").endLine();
    out.print("itemizing your deductions.  You are encouraged to review this form with your").endLine();
    out.print("professional tax advisor   THIS FORM IS AN ESTIMATE ONLY.").endLine();
    // The form is closed before the screen asks for Enter, so the wait does not fall inside it.
    out.endForm();

    program.step(28);
    con.blankLines(3);
    con.print("HIT <---' TO CONTINUE").endLine();
    // Only a pause; the number read is not used.
    readNumber(con);
    // The questions ran with the key line hidden, so it is brought back before control returns to
    // the menu.
    con.showKeyLine();
}

}  // namespace hr
