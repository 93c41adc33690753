/*
 * Collects the figures of a home purchase, shows them for a check and hands them to
 * printOwnershipCostForm. One set of inputs is filled question by question; answering n at the
 * check runs the whole round again and overwrites each field. Rates and the tax bracket are turned
 * into fractions as they are typed, and later code counts on that. The printer is checked before
 * the first question, so that nobody types in a set of figures that cannot be printed.
 */
#include <string>

#include "console/line_entry.h"
#include "console/screen_steps.h"
#include "reports/home_ownership_inputs.h"
#include "reports/reports.h"
#include "shell/printer_gate.h"
#include "shell/program.h"

namespace hr {

namespace {

// Above 1 is a percentage; 1 itself is the whole, 100 %.
Single asFraction(Single typed) { return typed > 1.0f ? typed / 100.0f : typed; }

// The rows of the chart between its heading and the three empty lines after it.
constexpr const char* taxBracketChart[] = {
    "FOR 1987:",
    "",
    "JOINT RETURN                              SINGLE RETURN",
    " Income              Tax Bracket             Income          Tax Bracket",
    " 00000- 3000           15                    00000- 1800       15",
    "  3001-28000           28                     1801-16800       28",
    " 28001-45000           35                    16801-27000       35",
    " 45001-90000           38.5                  27001-54000       38.5",
    "",
    "",
    "HEAD OF HOUSEHOLD                         MARRIED FILING SEPARATELY",
    " 00000- 2500           15                    00000- 1500       15",
    "  2501-23000           28                     1501-14000       28",
    " 23001-38000           35                    14001-22500       35",
    " 38001-80000           38.5                  22501-45000       38.5",
};

// Clears the screen and leaves the cursor below the chart. The caller asks for the tax bracket
// next without clearing, so the chart stays in view while the user looks up the answer.
void showTaxBracketChart(Console& con) {
    con.clearScreen();
    con.endLine();
    con.rule(79, '-');
    con.print("               TAX BRACKET CHART").endLine();
    con.rule(79, '-');
    for (const char* row : taxBracketChart) con.print(row).endLine();
    con.blankLines(3);
}

// Only shows the values and the question; the caller reads the answer. The down payment must have
// been worked out before this call, since it is displayed here like a typed figure.
void showCheckScreen(Console& con, const HomeOwnershipInputs& in) {
    con.clearScreen();
    con.endLine();
    con.print("CHECK THE FOLLOWING INFORMATION").endLine();
    con.endLine();
    con.print("Purchase Price $", in.purchasePrice).endLine();
    con.print("Down Payment $", in.downPayment).endLine();
    con.print("Loan Amount $", in.loanAmount).endLine();
    con.print("Loan Term is ", in.loanYears, " years").endLine();
    // Undoes the conversion made at entry: 0.095 is shown as 9.5.
    con.print("Interest Rate is ", in.annualRate * 100.0f, "%").endLine();
    con.print("Annual Property Taxes $", in.annualTaxes).endLine();
    con.print("Annual Homeowners Insurance Premium $", in.annualInsurance).endLine();
    con.endLine();
    con.print("Purchasers' Total Annual Income $", in.annualIncome).endLine();
    // The bracket stays a fraction here; the form shows it as a percentage.
    con.print("Estimated Appreciation Rate ", in.appreciationRate * 100.0f, "%           Purchasers Tax Bracket ",
              in.taxBracket)
        .endLine();
    con.blankLines(2);
    con.print("Is this correct (Y/N)").endLine();
}

}  // namespace

// Runs the questions until the check is accepted, then prints. A refusal for want of a printer
// returns at once to the main menu without printing.
void runOwnershipCostReport(Program& program) {
    Console& con = program.console();
    // Declared outside the loop because the form needs the accepted values after the loop has
    // ended.
    HomeOwnershipInputs in;
    for (;;) {
        program.step(1);
        con.clearScreen();
        // Only the two texts are given, so the gate's defaults apply: the notice stands on row 12
        // with an empty line after it. The test is inside the loop and so runs again on each new
        // round.
        if (refusedWithoutPrinter(program, PrinterGate{"PRINTER NEEDED FOR THIS FUNCTION", "HIT <--' TO CONTINUE"}))
            return;

        program.step(2);
        con.locate(3, 15);
        con.print("              ESTIMATED COSTS AND TAX BENEFITS OF HOME OWNERSHIP").endLine();
        con.print("              ~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~").endLine();
        // The key line stays hidden through all the questions; printOwnershipCostForm shows it
        // again at its end.
        con.hideKeyLine();

        program.step(3);
        con.endLine();
        con.print("ENTER REALTOR'S NAME ");
        in.realtorName = readText(con);
        con.endLine();
        con.print("ENTER CLIENT'S NAME ");
        in.clientName = readText(con);
        con.endLine();
        con.print("ENTER THE FOLLOWING DATA WHEN PROMPTED:").endLine();
        con.rule(78, '-');

        program.step(4);
        in.purchasePrice = readNumber(con, "PURCHASE PRICE ");
        in.loanAmount = readNumber(con, "LOAN AMOUNT ");
        program.step(5);
        // A term of 0 years has no payment: ask again, keeping what is typed.
        for (;;) {
            in.loanYears = readNumber(con, "LOAN TERM IN YEARS ");
            if (in.loanYears != 0.0f) break;
            con.print("INVALID ENTRY ").endLine();
        }
        program.step(6);
        for (;;) {
            // 9.5 is kept as 0.095, while 0.5 stays 0.5 and so counts as 50 %. Anything over 100
            // is refused and only this question is asked again.
            Single typedRate = readNumber(con, "INTEREST RATE, OMIT % SIGN ");
            if (typedRate <= 100.0f) {
                in.annualRate = asFraction(typedRate);
                break;
            }
            con.print("I ONLY CALCUALTE INTEREST RATES UP TO 100%");
        }
        program.step(7);
        in.annualTaxes = readNumber(con, "ANNUAL PROPERTY TAXES ");
        in.annualInsurance = readNumber(con, "ANNUAL HOMEOWNERS INSURANCE PREMIUM ");
        program.step(8);
        // Converted by the same rule as the interest rate: 5 becomes 0.05.
        in.appreciationRate = asFraction(readNumber(con, "ESTIMATED LOCAL APPRECIATION RATE "));

        program.step(9);
        showTaxBracketChart(con);
        program.step(10);
        // The chart lists percentages, so 28 typed from it becomes 0.28 and 38.5 becomes 0.385,
        // ready to multiply the deductible total.
        in.taxBracket = asFraction(readNumber(con, "PURCHASERS' INCOME TAX BRACKET "));
        in.annualIncome = readNumber(con, "PURCHASERS' TOTAL ANNUAL INCOME ");
        program.step(11);
        // The down payment is derived, not asked for: a price of 120000 with a loan of 100000
        // gives 20000. It has to follow both entries and come before the check screen.
        in.downPayment = in.purchasePrice - in.loanAmount;

        program.step(12);
        showCheckScreen(con, in);
        program.step(13);
        // Only a lone n starts again; "no", an empty entry and the rest go on to print.
        if (!answerIs(readText(con), 'N')) break;
    }
    // Reached only by the break above. The form carries on with the steps of this same menu
    // function.
    printOwnershipCostForm(program, in);
}

}  // namespace hr
