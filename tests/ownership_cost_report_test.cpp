/*
 * Drives function key 5, the cost form for home ownership, from typed keys to printed bytes, and
 * compares screens and paper with text written out in full. Entries joins the answers into one
 * string of keys; a session takes that string when built, go() plays it, and the test then reads
 * screen rows or the port. Where the keys stop decides which screen is left to look at, so one
 * Enter more or less matters. Expected papers come from one shared example form, with changed
 * lines swapped in by number. A date or port failure is set before go().
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "shell/places.h"
#include "support/function_session.h"

namespace hr::test {
namespace {

// What the user types, entry by entry; the worked example unless changed.
struct Entries {
    std::string realtor = "Pat Realtor";
    std::string client = "Lee Client";
    std::string price = "150000";
    // Loan and price together give the down payment: 150000 - 120000 = 30000.
    std::string loan = "120000";
    std::string years = "30";
    // Typed as a whole percentage: 10 means 10 %, so the first month's interest is 120000 x .10 /
    // 12 = 1000.
    std::string rate = "10";
    // A yearly figure; the form shows a twelfth of it, 150 a month, and the insurance below
    // becomes 50 in the same way.
    std::string taxes = "1800";
    std::string insurance = "600";
    // 5 % of the price is 7500 a year, the 625 a month on the form.
    std::string appreciation = "5";
    // Applied to the monthly interest and property tax: 28 % of 1000 + 150 is the 322 of tax
    // savings.
    std::string bracket = "28";
    std::string income = "60000";

    // Up to the check screen.
    std::string keys() const {
        std::string k;
        // The order here must be the order in which the program asks. An entry may hold an Enter
        // of its own, which gives several answers to one question, as "0\r30" does for the term.
        for (const std::string* e :
             {&realtor, &client, &price, &loan, &years, &rate, &taxes, &insurance, &appreciation, &bracket, &income})
            k += *e + "\r";
        return k;
    }
    // The keys typed before the first occurrence of text: the screen as it stood then.
    std::string before(const std::string& text) const {
        // The search runs over the joined keys, not entry by entry, so the text must not turn up
        // earlier by chance. Ending it in "\r" ties it to the end of an answer: "10\r" finds the
        // rate and passes over 150000. Text that is not found gives back the whole string.
        std::string k = keys();
        return k.substr(0, k.find(text));
    }
    // Confirmed, printed and back at the main menu.
    std::string printed() const { return keys() + "Y\r\r\r"; }
};

// Start-up with a printer (or without), then F5.
struct OwnershipSession : FunctionSession {
    // The 5 picks the function key. The keys are only handed over here; a test can still change
    // the clock, the port or the terminal until it calls go().
    explicit OwnershipSession(const std::string& keys, bool printerDeclared = true)
        : FunctionSession(5, keys, printerDeclared) {}
    // The printed bytes after the start-up reset.
    std::string paper() const {
        std::string all = port.text();
        // The reset is checked here and cut off below, so that expected papers begin with the form
        // itself. The port must hold at least these four bytes, since substr(4) throws on a
        // shorter string; a run without a printer therefore looks at port.bytes().
        EXPECT_EQ(all.substr(0, 4), "\x1b@\r\n");
        return all.substr(4);
    }
};

// The last line gets a line end too, so the form feed that closes the form is expected as
// "\f\r\n".
std::string joined(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& l : lines) bytes += l + "\r\n";
    return bytes;
}

// The form of the worked example, dated 12-20-2026.
const std::vector<std::string> exampleForm = {
    "",
    "",
    "\x0e   ESTIMATED COST OF HOME OWNERSHIP",
    "-------------------------------------------------------------------------------",
    "",
    "Prepared by Pat Realtor",
    "",
    "Prepared for Lee Client",
    "",
    "12-20-2026",
    "===============================================================================",
    "DATA",
    "Purchase price $ 150000                Down Payment $ 30000 ",
    "Loan Amount $ 120000 ",
    "Loan Term  30  Years                   At  10 %",
    "Annual Property Taxes $ 1800           Annual Home Insurance $ 600 ",
    "Homeowners Annual Income $ 60000       Tax Bracket  28 %",
    "Estimated Appreciation Rate  5 %",
    "",
    "===============================================================================",
    "",
    "Monthly Mortgage Payment, Principal & Interest        $ 1053.09 ",
    "Monthly Property Tax Payment                          $ 150 ",
    "Monthly Homeowner's Insurance                         $ 50 ",
    "",
    "              TOTAL MONTHLY PAYMENT         $ 1253.09 ",
    "-------------------------------------------------------------------------------",
    "",
    "Average Monthly Equity Buildup              $ 53.08997 ",
    "-------------------------------------------------------------------------------",
    "",
    "TAX DEDUCTIBLE ITEMS ",
    "--------------------",
    "Interest portion of Mortgage Payment        $ 1000 ",
    "Monthly Property Taxes                      $ 150 ",
    "",
    "TOTAL Tax Deductible Items                  $ 1150 ",
    "MONTHLY Tax Deduction                       $ 322 ",
    "    (Total x Tax Bracket)",
    "",
    "EFFECTIVE MONTHLY COST OF HOME OWNERSHIP",
    "----------------------------------------",
    "(Total payments, minus equity buildup, minus tax break)",
    "                                                           $ 878 ",
    "-------------------------------------------------------------------------------",
    "",
    "Average Monthly Appreciation                $ 625 ",
    "Average Monthly Equity Buildup              $ 53.08997 ",
    "Average Monthly Tax Savings                 $ 322 ",
    "",
    "EFFECTIVE MONTHLY VALUE OF HOME OWNERSHIP",
    "-----------------------------------------",
    "(Appreciation, plus Equity Buildup, plus Tax Savings)      $ 1000.09 ",
    "",
    "",
    "Tax savings on this form refers to the bottom line savings you may have after",
    "itemizing your deductions.  You are encouraged to review this form with your",
    "professional tax advisor   THIS FORM IS AN ESTIMATE ONLY.",
    "\f",
};

// The example form with some of its lines (numbered from 1) in other words.
using Changes = std::vector<std::pair<size_t, std::string>>;
std::vector<std::string> exampleFormWith(const Changes& changes) {
    std::vector<std::string> form = exampleForm;
    // at() throws on a number past the end, and also on 0, where number - 1 wraps round to the
    // largest size_t. A wrong line number thus stops the test instead of changing nothing.
    for (const auto& [number, text] : changes) form.at(number - 1) = text;
    return form;
}

TEST(OwnershipCostReport, WorkedExampleOnPaperAndOnTheClosingScreen) {
    // One Enter fewer than printed(): the first ends the answer Y, the second starts the printing,
    // and the run stays at the closing question.
    OwnershipSession s(Entries{}.keys() + "Y\r\r");
    s.go();
    EXPECT_EQ(s.paper(), joined(exampleForm));
    // Row 9 holds the question answered before printing and row 14 the one still open, so both
    // prompts share one screen.
    EXPECT_EQ(s.lines(1, 14),
              (std::vector<std::string>{"", "", "  SET UP YOUR PRINTER TO PRINT OUT YOUR",
                                        "    ESTIMATED COSTS OF HOME OWNERSHIP", "", "", "", "Hit <---' to Print", "?",
                                        "", "", "", "HIT <---' TO CONTINUE", "?"}));
    EXPECT_EQ(s.line(25), "");  // still hidden

    // The third Enter answers the closing question; only then do the main menu and its key line
    // come back.
    OwnershipSession back(Entries{}.printed());
    back.go();
    EXPECT_EQ(back.line(2), "HEARTHRECKONER            MAIN MENU");
    EXPECT_TRUE(back.keyLineShown());
}

TEST(OwnershipCostReport, FormsOfOtherFigures) {
    struct Case {
        const char* what;
        Entries entries;
        CalendarDate date;
        // Only the lines that differ from the example; an empty list expects the example form
        // unchanged.
        Changes changes;
    };
    Entries rate75, noInterest, noAppreciation, noNames, fractions;
    // Interest falls to 120000 x .075 / 12 = 750 and the payment to 839.06, leaving 89.06 as
    // equity. The tax saving is 28 % of 900 = 252, so the value line is 625 + 89.06 + 252 =
    // 966.06. The digits of 7.500001 and 698.0001 are part of the expected text.
    rate75.rate = "7.5";
    // Without interest the payment is the loan shared out over the months.
    noInterest.rate = "0";
    // Takes 625 off the last figure, 1000.09 - 625 = 375.09, and leaves the payment and the
    // effective cost alone.
    noAppreciation.appreciation = "0";
    // An empty name is a bare Enter. The form keeps its label with the blank after it, so
    // "Prepared by " ends in a space.
    noNames.realtor = "";
    noNames.client = "";
    // The same three percentages written as fractions. They must print exactly as 10, 5 and 28 do,
    // which is why this case lists no changes.
    fractions.rate = ".1";
    fractions.appreciation = ".05";
    fractions.bracket = ".28";
    // The date of the example form, given as month, day, year; 3, 7, 1988 has to print with
    // leading zeros as 03-07-1988.
    const CalendarDate fixed{12, 20, 2026};
    for (const Case& c : std::vector<Case>{
             {"example dated", Entries{}, {3, 7, 1988}, {{10, "03-07-1988"}}},
             {"typed as fractions", fractions, fixed, {}},
             {"rate 7.5",
              rate75,
              fixed,
              {{15, "Loan Term  30  Years                   At  7.500001 %"},
               {22, "Monthly Mortgage Payment, Principal & Interest        $ 839.06 "},
               {26, "              TOTAL MONTHLY PAYMENT         $ 1039.06 "},
               {29, "Average Monthly Equity Buildup              $ 89.06 "},
               {34, "Interest portion of Mortgage Payment        $ 750 "},
               {37, "TOTAL Tax Deductible Items                  $ 900 "},
               {38, "MONTHLY Tax Deduction                       $ 252 "},
               {44, "                                                           $ 698.0001 "},
               {48, "Average Monthly Equity Buildup              $ 89.06 "},
               {49, "Average Monthly Tax Savings                 $ 252 "},
               {53, "(Appreciation, plus Equity Buildup, plus Tax Savings)      $ 966.06 "}}},
             {"rate 0",
              noInterest,
              fixed,
              {{15, "Loan Term  30  Years                   At  0 %"},
               {22, "Monthly Mortgage Payment, Principal & Interest        $ 333.33 "},
               {26, "              TOTAL MONTHLY PAYMENT         $ 533.33 "},
               {29, "Average Monthly Equity Buildup              $ 333.33 "},
               {34, "Interest portion of Mortgage Payment        $ 0 "},
               {37, "TOTAL Tax Deductible Items                  $ 150 "},
               {38, "MONTHLY Tax Deduction                       $ 42 "},
               {44, "                                                           $ 158 "},
               {48, "Average Monthly Equity Buildup              $ 333.33 "},
               {49, "Average Monthly Tax Savings                 $ 42 "},
               {53, "(Appreciation, plus Equity Buildup, plus Tax Savings)      $ 1000.33 "}}},
             {"appreciation 0",
              noAppreciation,
              fixed,
              {{18, "Estimated Appreciation Rate  0 %"},
               {47, "Average Monthly Appreciation                $ 0 "},
               {53, "(Appreciation, plus Equity Buildup, plus Tax Savings)      $ 375.09 "}}},
             {"empty names", noNames, fixed, {{6, "Prepared by "}, {8, "Prepared for "}}},
         }) {
        OwnershipSession s(c.entries.printed());
        // Must come before go(), as the whole run, printing included, happens inside that call.
        s.clock.date = c.date;
        s.go();
        EXPECT_EQ(s.paper(), joined(exampleFormWith(c.changes))) << c.what;
    }
}

TEST(OwnershipCostReport, HeadingNamesAndFiguresAsTyped) {
    // The last figure typed but not yet entered.
    OwnershipSession s(Entries{}.before("\r28\r"));
    s.go();
    EXPECT_EQ(s.lines(1, 19),
              (std::vector<std::string>{
                  "", "", std::string(28, ' ') + "ESTIMATED COSTS AND TAX BENEFITS OF HOME OWNERSHIP",
                  std::string(14, ' ') + std::string(50, '~'), "", "ENTER REALTOR'S NAME ? Pat Realtor", "",
                  "ENTER CLIENT'S NAME ? Lee Client", "", "ENTER THE FOLLOWING DATA WHEN PROMPTED:",
                  std::string(78, '-'), "PURCHASE PRICE ? 150000", "LOAN AMOUNT ? 120000", "LOAN TERM IN YEARS ? 30",
                  "INTEREST RATE, OMIT % SIGN ? 10", "ANNUAL PROPERTY TAXES ? 1800",
                  "ANNUAL HOMEOWNERS INSURANCE PREMIUM ? 600", "ESTIMATED LOCAL APPRECIATION RATE ? 5", ""}));
    EXPECT_EQ(s.line(25), "");
}

TEST(OwnershipCostReport, TaxBracketChartThenBracketAndIncome) {
    // Entering the income would bring up the check screen in place of the chart, so its digits are
    // added back without their Enter.
    OwnershipSession s(Entries{}.before("60000\r") + "60000");  // income not yet entered
    s.go();
    const std::string dashes(79, '-');
    // The chart is for reading only. An income of 60000 lies in its 38.5 row for a joint return,
    // yet the form goes by the typed 28 and gives 322, not 38.5 % of 1150.
    EXPECT_EQ(s.lines(1, 24), (std::vector<std::string>{
                                  "",
                                  dashes,
                                  "               TAX BRACKET CHART",
                                  dashes,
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
                                  "",
                                  "",
                                  "",
                                  "PURCHASERS' INCOME TAX BRACKET ? 28",
                                  "PURCHASERS' TOTAL ANNUAL INCOME ? 60000",
                              }));
}

TEST(OwnershipCostReport, CheckScreenOfTheExample) {
    OwnershipSession s(Entries{}.keys());
    s.go();
    // The rate and the appreciation appear as percentages, but the bracket as the fraction .28,
    // although 28 was typed. The printed form shows that same bracket as 28 %.
    EXPECT_EQ(s.lines(1, 18), (std::vector<std::string>{
                                  "",
                                  "CHECK THE FOLLOWING INFORMATION",
                                  "",
                                  "Purchase Price $ 150000",
                                  "Down Payment $ 30000",
                                  "Loan Amount $ 120000",
                                  "Loan Term is  30  years",
                                  "Interest Rate is  10 %",
                                  "Annual Property Taxes $ 1800",
                                  "Annual Homeowners Insurance Premium $ 600",
                                  "",
                                  "Purchasers' Total Annual Income $ 60000",
                                  "Estimated Appreciation Rate  5 %           Purchasers Tax Bracket  .28",
                                  "",
                                  "",
                                  "Is this correct (Y/N)",
                                  "?",
                                  "",
                              }));
    EXPECT_EQ(s.port.text(), "\x1b@\r\n");  // nothing printed before the answer
}

TEST(OwnershipCostReport, FractionRuleAndDownPaymentOnTheCheckScreen) {
    struct Case {
        const char* loan;
        const char* rate;
        const char* appreciation;
        const char* bracket;
        // In the order of screen rows 5, 8 and 13; appreciation and bracket share the last one.
        std::vector<std::string> shown;  // down payment, rate, appreciation and bracket lines
    };
    // A figure above 1 is taken as a percentage and divided by 100; 1 or less is kept as a
    // fraction. So 8.25 becomes .0825, 1 stays 1 and shows as 100 %, and a bracket of 150 becomes
    // 1.5. Appreciation and bracket have no upper limit here, unlike the rate. A loan of 160000 on
    // a price of 150000 gives a down payment of -10000, its sign standing where the blank was.
    for (const Case& c : std::vector<Case>{
             {"120000",
              "7.5",
              "5",
              ".28",
              {"Down Payment $ 30000", "Interest Rate is  7.500001 %",
               "Estimated Appreciation Rate  5 %           Purchasers Tax Bracket  .28"}},
             {"160000",
              "8.25",
              "150",
              "28",
              {"Down Payment $-10000", "Interest Rate is  8.25 %",
               "Estimated Appreciation Rate  150 %           Purchasers Tax Bracket  .28"}},
             // 1 is the whole: 100 %; so is 100.
             {"120000",
              "1",
              "1",
              "1",
              {"Down Payment $ 30000", "Interest Rate is  100 %",
               "Estimated Appreciation Rate  100 %           Purchasers Tax Bracket  1"}},
             {"120000",
              "100",
              "0",
              "150",
              {"Down Payment $ 30000", "Interest Rate is  100 %",
               "Estimated Appreciation Rate  0 %           Purchasers Tax Bracket  1.5"}},
         }) {
        Entries e;
        e.loan = c.loan;
        e.rate = c.rate;
        e.appreciation = c.appreciation;
        e.bracket = c.bracket;
        OwnershipSession s(e.keys());
        s.go();
        // The four rates differ, so the rate alone tells which case failed.
        EXPECT_EQ((std::vector<std::string>{s.line(5), s.line(8), s.line(13)}), c.shown) << c.rate;
    }
}

TEST(OwnershipCostReport, RateAboveHundredIsRefusedOnTheSameLine) {
    Entries e;
    // Three answers to one question: 150 and 100.5 are refused, and 100, the highest rate allowed,
    // is taken.
    e.rate = "150\r100.5\r100";
    // Stops when the tax question has appeared, which proves that 100 was accepted.
    OwnershipSession s(e.before("1800\r"));
    s.go();
    // The refusal ends without a new line, so the repeated question follows it on the same row.
    // Each refused answer therefore uses up one row, and the tax question lands on row 18.
    EXPECT_EQ(s.lines(14, 18), (std::vector<std::string>{
                                   "LOAN TERM IN YEARS ? 30",
                                   "INTEREST RATE, OMIT % SIGN ? 150",
                                   "I ONLY CALCUALTE INTEREST RATES UP TO 100%INTEREST RATE, OMIT % SIGN ? 100.5",
                                   "I ONLY CALCUALTE INTEREST RATES UP TO 100%INTEREST RATE, OMIT % SIGN ? 100",
                                   "ANNUAL PROPERTY TAXES ?",
                               }));
    OwnershipSession t(e.keys());
    t.go();
    EXPECT_EQ(t.line(8), "Interest Rate is  100 %");
    // Being refused twice has not disturbed a figure entered before the rate.
    EXPECT_EQ(t.line(4), "Purchase Price $ 150000");
}

TEST(OwnershipCostReport, TermOfZeroIsAskedAgainKeepingTheFigures) {
    Entries e;
    // The 0 is refused and the 30 answers the repeated question.
    e.years = "0\r30";
    OwnershipSession s(e.before("10\r"));
    s.go();
    // Here the message has a row to itself, unlike the refusal of a rate, and only the term is
    // asked again; price and loan stay as entered.
    EXPECT_EQ(s.lines(12, 17),
              (std::vector<std::string>{"PURCHASE PRICE ? 150000", "LOAN AMOUNT ? 120000", "LOAN TERM IN YEARS ? 0",
                                        "INVALID ENTRY", "LOAN TERM IN YEARS ? 30", "INTEREST RATE, OMIT % SIGN ?"}));
    // row() is compared with its blanks kept, while the rows from lines() above show none at the
    // end. The 13 letters are followed by two blank columns.
    EXPECT_EQ(s.row(15).substr(0, 15), "INVALID ENTRY  ");

    // The refused 0 leaves no trace on paper: the form equals the one for a plain 30.
    OwnershipSession t(e.printed());
    t.go();
    EXPECT_EQ(t.paper(), joined(exampleForm));
}

TEST(OwnershipCostReport, OnlyALoneNStartsTheEntryAgain) {
    for (const char* answer : {"n", "N"}) {
        // Only the answer's own Enter is given, so the run waits at the first question of the new
        // entry.
        OwnershipSession s(Entries{}.keys() + answer + "\r");
        s.go();
        EXPECT_EQ(s.lines(1, 6),
                  (std::vector<std::string>{"", "",
                                            std::string(28, ' ') + "ESTIMATED COSTS AND TAX BENEFITS OF HOME OWNERSHIP",
                                            std::string(14, ' ') + std::string(50, '~'), "", "ENTER REALTOR'S NAME ?"}))
            << answer;
        EXPECT_EQ(s.line(25), "");
        // Just the start-up reset has gone out; starting again prints nothing.
        EXPECT_EQ(s.port.text(), "\x1b@\r\n");
    }
    // Whatever is not exactly one n or N counts as yes, the empty answer and "NN" included. The
    // three Enters end the answer, start the printing and leave the closing screen.
    for (const char* answer : {"no", "", "Y", "y", "NN"}) {
        OwnershipSession s(Entries{}.keys() + answer + "\r\r\r");
        s.go();
        EXPECT_EQ(s.paper(), joined(exampleForm)) << answer;
    }

    // Everything is asked again: the second entry is the one printed.
    Entries second;
    second.realtor = "Sam Agent";
    second.client = "Kim Buyer";
    // The keys of a full first entry, the n, then a full second entry. If a question were skipped
    // the second time, the later answers would shift and the form would differ.
    OwnershipSession again(Entries{}.keys() + "n\r" + second.printed());
    again.go();
    EXPECT_EQ(again.paper(), joined(exampleFormWith({{6, "Prepared by Sam Agent"}, {8, "Prepared for Kim Buyer"}})));
}

TEST(OwnershipCostReport, WithoutAPrinterItRefusesAtOnce) {
    // No keys at all: the refusal has to appear before any question is asked.
    OwnershipSession s("", false);
    s.go();
    EXPECT_EQ(s.lines(1, 14),
              (std::vector<std::string>{"", "", "", "", "", "", "", "", "", "", "", "PRINTER NEEDED FOR THIS FUNCTION",
                                        "", "HIT <--' TO CONTINUE?"}));
    OwnershipSession t("\r", false);
    t.go();
    EXPECT_EQ(t.line(2), "HEARTHRECKONER            MAIN MENU");
    EXPECT_TRUE(t.keyLineShown());
    // Not even the start-up reset is sent when no printer is declared.
    EXPECT_TRUE(t.port.bytes().empty());
}

TEST(OwnershipCostReport, PrinterErrorInTheFormGoesToTheRecovery) {
    // The first byte of the payment line fails; what went before stays on paper.
    const std::string form = joined(exampleForm);
    // Counted within the form alone; the port also counts the reset, so its size is added wherever
    // a failure is placed.
    const size_t beforePayment = form.find("Monthly Mortgage");
    const std::string reset = "\x1b@\r\n";

    OwnershipSession s(Entries{}.keys() + "Y\r\r");
    // failAt() counts bytes from 1, hence the + 1: with beforePayment bytes of the form on paper,
    // the next one is the M of "Monthly".
    s.port.failAt(reset.size() + beforePayment + 1, PortStatus{true, false, false});
    s.go();
    EXPECT_EQ(s.paper(), form.substr(0, beforePayment));
    // The "?" on row 9 is left from the question that started the printing; the message is written
    // below it without clearing the screen.
    EXPECT_EQ(s.lines(9, 15), (std::vector<std::string>{"?", "", "DEVICE ERROR", "DO YOU HAVE PAPER IN YOUR PRINTER?",
                                                        "", "Hit <--' to continue ?", ""}));

    // Enter leads to the main menu, where every function key chooses again.
    OwnershipSession t(Entries{}.keys() + "Y\r\r\r");
    t.port.failAt(reset.size() + beforePayment + 1, PortStatus{true, false, false});
    // Pressed after the typed keys have led back to the menu, where F4 opens the column adder.
    t.terminal.functionKey(4);
    t.go();
    EXPECT_EQ(t.line(8), "COLUMN ADDER");
    // Each key must again give its number between blanks and then Enter, " 4 \r" for F4, or the
    // menu could not be worked by function keys after an error.
    for (int key = 1; key <= 10; ++key)
        EXPECT_EQ(t.program.console().functionKey(key), " " + std::to_string(key) + " \r") << key;

    OwnershipSession fault(Entries{}.keys() + "Y\r\r");
    // The same byte fails with another status. This one is not recovered from: the program ends
    // with an exit status and names the line it stopped in.
    fault.port.failAt(reset.size() + beforePayment + 1, PortStatus{false, true, false});
    fault.go();
    EXPECT_TRUE(fault.exitStatus.has_value());
    // The line is counted from the base of function 5, so the expected number moves along if that
    // base changes.
    EXPECT_EQ(fault.line(11), "Device Fault in line " + std::to_string(place::functionBase(5) + 24));
}

TEST(OwnershipCostReport, AFigureThatOverflowsStopsBeforeThePaper) {
    // -1200 is a fraction as typed: 1 + rate is -99, and its 360th power is out of range.
    Entries e;
    // Below the limit of 100, so it is accepted, and below 1, so it is not divided by 100. A
    // twelfth of it is -100 a month.
    e.rate = "-1200";
    OwnershipSession s(e.keys() + "Y\r\r");
    s.go();
    EXPECT_EQ(s.lines(10, 13), (std::vector<std::string>{"", "Overflow", "", "Hit <--' to continue ?"}));
    // The figures are worked out before the first line is sent, so an overflow leaves no
    // half-printed form behind, only the reset that paper() cuts off.
    EXPECT_EQ(s.paper(), "");

    // One more Enter answers the message and leads to the main menu; the overflow does not end the
    // program.
    OwnershipSession t(e.keys() + "Y\r\r\r");
    t.go();
    EXPECT_EQ(t.line(2), "HEARTHRECKONER            MAIN MENU");
}

}  // namespace
}  // namespace hr::test
