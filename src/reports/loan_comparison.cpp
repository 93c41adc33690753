#include <string_view>

#include "common/money.h"
#include "console/line_entry.h"
#include "console/screen_steps.h"
#include "reports/reports.h"
#include "shell/printer_gate.h"
#include "shell/program.h"

namespace hr {

namespace {

// From 2^28 on the next column's amount is no longer 2000 more than the last:
// the columns lose their shape, and further up the column loop never ends.
constexpr float columnAmountLimit = 268435456.0f;

struct LoanTerms {
    Single loanAmount;
    Single annualRate;
    Single loanYears;
    Single periodCount;
};

constexpr std::string_view title = "-----  MORTGAGE LOAN COMPARISON  -----";

// Every column's amount stays below the limit, the highest one (6000 more) too.
bool amountFitsColumns(Single loanAmount) {
    Single highest = loanAmount + 6000.0f;
    return loanAmount < columnAmountLimit && loanAmount > -columnAmountLimit && highest < columnAmountLimit;
}

void printPrincipalLine(OutputChannel& out, const LoanTerms& loan) {
    out.print("PRINCIPAL = $", loan.loanAmount, zone, "TERM = ", loan.loanYears, " YEARS").endLine();
}

void printAmountsLine(OutputChannel& out, std::string_view label, Single loanAmount) {
    out.print(label, zone, loanAmount, zone, loanAmount + 2000.0f, zone, loanAmount + 4000.0f, zone,
              loanAmount + 6000.0f)
        .endLine();
}

// One row per eighth of a point, from a point below the rate to a point above it,
// each row ended by the zone advance behind its fourth payment. The rate and the
// amounts run in single precision, so some rates give a row less.
void printRateRows(OutputChannel& out, const LoanTerms& loan, bool emptyLineAfterRow) {
    const Single onePoint = 0.01f;
    const Single rateStep = 0.00125f;
    Single rateLimit = loan.annualRate + onePoint;
    for (Single tableRate = loan.annualRate - onePoint; tableRate <= rateLimit; tableRate += rateStep) {
        Single periodRate = tableRate / 12.0f;
        out.print(Using{".#### ", tableRate * 100.0f}, zone);
        Single lastColumnPrincipal = loan.loanAmount + 6000.0f;
        for (Single columnPrincipal = loan.loanAmount; columnPrincipal <= lastColumnPrincipal;
             columnPrincipal += 2000.0f) {
            out.print(levelPayment(columnPrincipal, periodRate, loan.periodCount), zone);
            if (emptyLineAfterRow && columnPrincipal == loan.loanAmount + 6000.0f) out.endLine();
        }
    }
}

}  // namespace

void runLoanComparison(Program& program) {
    Console& con = program.console();
    PrinterChannel& out = program.printer();
    LoanTerms loan;

    program.step(1);
    con.clearScreen();
    con.locate(3, 1);
    con.print(title).endLine();
    con.rule(79, '-');
    emptyFunctionKeys(con, 3);

    program.step(3);
    for (;;) {
        con.endLine();
        loan.loanAmount = readNumber(con, "ENTER LOAN AMOUNT  ");
        if (amountFitsColumns(loan.loanAmount)) break;
        con.print("INVALID ENTRY ").endLine();
    }

    program.step(4);
    for (;;) {
        con.blankLines(2);
        Single typedRate = readNumber(con, "ENTER INTEREST RATE  ");
        if (typedRate > 100.0f) {
            con.print("I don't calculate loans over 100%").endLine();
            continue;
        }
        if (typedRate <= 0.0f) {
            con.print("INVALID ENTRY ").endLine();
            continue;
        }
        // Only above 1 is a percentage: 1 is the whole loan each year.
        loan.annualRate = typedRate > 1.0f ? typedRate / 100.0f : typedRate;
        break;
    }

    program.step(5);
    for (;;) {
        con.blankLines(2);
        loan.loanYears = readNumber(con, "ENTER NUMBER OF YEARS OF LOAN  ");
        if (loan.loanYears != 0.0f) break;
        con.print("INVALID ENTRY ");
    }
    loan.periodCount = loan.loanYears * 12.0f;

    program.step(6);
    con.clearScreen();
    con.endLine();
    con.print(Tab{19}, title).endLine();
    printPrincipalLine(con, loan);
    con.rule(79, '*');
    printAmountsLine(con, "RATE: ", loan.loanAmount);
    con.rule(79, '*');
    program.step(7);
    printRateRows(con, loan, false);

    program.step(9);
    for (;;) {
        con.locate(24, 1);
        Single followUpChoice = readNumber(con, "Hit F1 to print out  --  F2 to return to main menu");
        if (followUpChoice == 1.0f) break;
        if (followUpChoice == 2.0f) {
            con.programMenuKeys();
            return;
        }
    }

    program.step(10);
    if (refusedWithoutPrinter(program, PrinterGate{.notice = "THIS FUNCTION REQUIRES A PRINTER",
                                                   .pause = "HIT <--' TO CONTINUE ",
                                                   .row = 0,
                                                   .emptyLineAfterNotice = false,
                                                   .programKeysFirst = true}))
        return;

    program.step(11);
    out.startForm(FormKind::loanComparison);
    out.print(Tab{19}, title).endLine();
    out.endLine();
    printPrincipalLine(out, loan);
    out.endLine();
    printAmountsLine(out, "RATE:", loan.loanAmount);
    out.endLine();
    printRateRows(out, loan, true);
    out.endForm();

    program.step(12);
    awaitEnter(con, "Hit <--' to return to main menu ");
    out.resetPrinter();
    con.programMenuKeys();
}

}  // namespace hr
