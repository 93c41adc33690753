/*
 * Asks at the console for a debt, a rate and a term, shows the monthly payment and, if wanted,
 * prints one row per month on the printer. The printer gate comes first, so a refused run asks for
 * no figures. The answers become a monthly rate and a count of months before levelPayment gets
 * them, and the row loop then carries the balance from month to month until the term ends or a Q
 * is read.
 */
#include "common/money.h"
#include "console/line_entry.h"
#include "console/screen_steps.h"
#include "reports/reports.h"
#include "shell/printer_gate.h"
#include "shell/program.h"

namespace hr {

namespace {
// From 2^24 on, adding 1 to the period counter leaves it where it is: the
// schedule would print the same period for ever.
constexpr float periodCountLimit = 16777216.0f;
}  // namespace

void runAmortizationSchedule(Program& program) {
    Console& con = program.console();
    PrinterChannel& out = program.printer();

    program.step(1);
    con.clearScreen();
    if (refusedWithoutPrinter(program, PrinterGate{.notice = "THIS FUNCTION REQUIRES A PRINTER",
                                                   .pause = "HIT <--' TO CONTINUE",
                                                   .pauseEndsLine = true}))
        return;

    program.step(2);
    con.clearScreen();
    con.endLine();
    con.rule(79, '~');
    con.print("               A M O R T I Z A T I O N  S C H E D U L E").endLine();
    // Emptied only once the gate has let the run through; the F2 return and the normal end both
    // call programMenuKeys before they leave.
    emptyFunctionKeys(con, 3);
    con.rule(79, '~');
    con.blankLines(2);

    program.step(3);
    con.print("ENTER INITIAL DEBT ");
    Single balance = readNumber(con);

    program.step(4);
    Single annualRate = 0.0f;
    for (;;) {
        con.endLine();
        con.print("ENTER INTEREST RATE ");
        Single typedRate = readNumber(con);
        // 100 still passes and becomes 1.0; 8.5 becomes 0.085, and 0.085 typed as a fraction stays
        // as it is.
        if (typedRate > 100.0f) {
            con.print("I ONLY CALCULATE LOANS UP TO 100%");
            continue;
        }
        // Only above 1 is a percentage: 1 is the whole debt each year.
        annualRate = typedRate > 1.0f ? typedRate / 100.0f : typedRate;
        break;
    }

    program.step(5);
    Single loanYears = 0.0f;
    Single periodCount = 0.0f;
    for (;;) {
        con.endLine();
        con.print("ENTER NUMBER OF YEARS OF LOAN ");
        loanYears = readNumber(con);
        // Part years are allowed: 2.5 gives 30 periods.
        periodCount = loanYears * 12.0f;
        // No term divides by zero; one too long never ends.
        if (loanYears != 0.0f && periodCount < periodCountLimit) break;
        con.print("INVALID ENTRY ");
    }
    Single periodRate = annualRate / 12.0f;

    program.step(6);
    Single monthlyPayment = levelPayment(balance, periodRate, periodCount);
    con.endLine();
    con.print("YOUR PAYMENT WOULD BE:  ", monthlyPayment).endLine();

    program.step(7);
    int choice = readExactly(con, {1, 2}, [&] {
        con.blankLines(2);
        con.print("HIT F1 TO PRINT OUT AN AMORTIZATION SCHEDULE").endLine();
        con.print("HIT F2 TO RETURN TO MAIN MENU ");
    });
    if (choice == 2) {
        con.programMenuKeys();
        return;
    }

    program.step(8);
    con.endLine();
    con.print("ADJUST PRINTER TO TOP OF FORM   -   HIT <---' TO BEGIN PRINTING").endLine();
    // The number is dropped; the call is here only to wait for the user.
    readNumber(con);
    con.blankLines(3);
    con.print("Type in a Capital <Q> to quit printing").endLine();

    program.step(9);
    out.startForm(FormKind::amortizationSchedule);
    out.print(Tab{15}, "AMORTIZATION SCHEDULE").endLine();
    out.endLine();
    out.print("PERIOD", Tab{15}, "PAYMENT", Tab{30}, "INTEREST", Tab{45}, "TO PRINC.", Tab{60}, "BAL. AFTER").endLine();
    // The opening debt stands alone in the last column, above the balances left after each
    // payment.
    out.print(Tab{60}, balance).endLine();
    con.waitBegins(Wait::forKey("Q"));
    for (Single period = 1.0f; period <= periodCount; period += 1.0f) {
        // Interest is rounded before it is used, so the printed columns and the balance agree. For
        // example, 1000 at 0.01 a month with a payment of 88.85 gives 10 interest, 78.85 to
        // principal and 921.15 left.
        Single periodInterest = roundToCents(balance * periodRate);
        out.print(period, Tab{15}, monthlyPayment, Tab{30}, periodInterest, Tab{45}, monthlyPayment - periodInterest);
        balance = roundToCents((balance + periodInterest) - monthlyPayment);
        out.print(Tab{60}, balance).endLine();
        // One key per period: keys typed ahead of a Q are used up first.
        if (con.pollKey() == "Q") break;
    }
    // Reached after the last period and after a Q alike, so the form is ended either way, and
    // always behind a whole row.
    out.endForm();

    program.step(10);
    con.clearScreen();
    con.endLine();
    con.print("P R O C E S S I N G    C O M P L E T E").endLine();
    con.blankLines(2);
    awaitEnter(con, "HIT  <---' TO CONTINUE");
    con.programMenuKeys();
}

}  // namespace hr
