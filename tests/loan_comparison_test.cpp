/*
 * Runs the loan comparison from typed answers to finished screen and paper, and compares both with
 * worked figures. A test builds a ComparisonSession from the answers, queues function keys or a
 * printer failure on it where needed, and only then calls go(), because the run uses what is
 * queued by that time. Afterwards it reads the screen, the printer port's text or the programmed
 * function keys. The two worked tables hold the same figures, once as screen rows and once as
 * paper lines, so a changed figure has to be changed in both.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "support/function_session.h"
#include "support/paper.h"

namespace hr::test {
namespace {

// A session at the loan comparison, the printer declared unless told otherwise.
struct ComparisonSession : FunctionSession {
    // The keys are the typed answers, with \r entering each one. Function keys are not part of
    // this string: a test adds them through terminal after construction, so they are pressed after
    // the answers given here.
    explicit ComparisonSession(const std::string& keys, bool printer = true) : FunctionSession(7, keys, printer) {}
};

// Amount, rate in percent and years. No choice follows, so with these keys alone the session stops
// at the prompt below the table; tests append a choice or press a function key.
const std::string workedExample = "100000\r9.5\r30\r";
// The answer is echoed behind this text, so tests append it. A typed 3 shows as " 3", but F1 shows
// as "  1" with a second blank, because the key itself types a blank before its digit.
const std::string prompt = "Hit F1 to print out  --  F2 to return to main menu?";

// Rows 1 to 23 of the worked example's table.
const std::vector<std::string> workedTable = {
    "",
    "                  -----  MORTGAGE LOAN COMPARISON  -----",
    "PRINCIPAL = $ 100000        TERM =  30  YEARS",
    std::string(79, '*'),
    "RATE:          100000        102000        104000        106000",
    std::string(79, '*'),
    "%8.5000        768.91        784.29        799.67        815.05",
    "%8.6250        777.79        793.35        808.9         824.46",
    "%8.7500        786.7         802.43        818.17        833.9",
    "%8.8750        795.64        811.56        827.47        843.38",
    "%9.0000        804.62        820.71        836.81        852.9",
    "%9.1250        813.63        829.91        846.18        862.45",
    "%9.2500        822.68        839.13        855.58        872.04",
    "%9.3750        831.75        848.38        865.02        881.65",
    "%9.5000        840.85        857.67        874.49        891.3",
    "%9.6250        849.99        866.99        883.99        900.99",
    "%9.7500        859.16        876.34        893.52        910.7",
    "%9.8750        868.35        885.72        903.08        920.45",
    "%10.0000       877.57        895.12        912.67        930.23",
    "%10.1250       886.82        904.56        922.3         940.03",
    "%10.2500       896.1         914.02        931.94        949.87",
    "%10.3750       905.41        923.52        941.62        959.73",
    "%10.5000       914.74        933.03        951.33        969.62",
};

// The worked example on paper, after the start-up reset.
const std::vector<std::string> workedPaper = {
    "                  -----  MORTGAGE LOAN COMPARISON  -----",
    "",
    "PRINCIPAL = $ 100000        TERM =  30  YEARS",
    "",
    "RATE:          100000        102000        104000        106000 ",
    "",
    "%8.5000        768.91        784.29        799.67        815.05 ",
    "",
    "%8.6250        777.79        793.35        808.9         824.46 ",
    "",
    "%8.7500        786.7         802.43        818.17        833.9 ",
    "",
    "%8.8750        795.64        811.56        827.47        843.38 ",
    "",
    "%9.0000        804.62        820.71        836.81        852.9 ",
    "",
    "%9.1250        813.63        829.91        846.18        862.45 ",
    "",
    "%9.2500        822.68        839.13        855.58        872.04 ",
    "",
    "%9.3750        831.75        848.38        865.02        881.65 ",
    "",
    "%9.5000        840.85        857.67        874.49        891.3 ",
    "",
    "%9.6250        849.99        866.99        883.99        900.99 ",
    "",
    "%9.7500        859.16        876.34        893.52        910.7 ",
    "",
    "%9.8750        868.35        885.72        903.08        920.45 ",
    "",
    "%10.0000       877.57        895.12        912.67        930.23 ",
    "",
    "%10.1250       886.82        904.56        922.3         940.03 ",
    "",
    "%10.2500       896.1         914.02        931.94        949.87 ",
    "",
    "%10.3750       905.41        923.52        941.62        959.73 ",
    "",
    "%10.5000       914.74        933.03        951.33        969.62 ",
    "",
    "\f",
};

// A rate of the typed form as its rate cell, "%" and four decimals.
std::string rateCell(double percent) {
    // The longest cell asked for here, "%50.0000", takes 9 bytes with its terminating zero.
    // snprintf would cut a longer one short rather than write past the array.
    char cell[16];
    // The doubled %% prints one percent sign, so 8.5 becomes "%8.5000". This matches the program's
    // cells only from 1 upwards: below 1 the table shows neither the sign nor a leading zero, as
    // in ".1250".
    std::snprintf(cell, sizeof cell, "%%%.4f", percent);
    return cell;
}

// The rate cell at the start of a table row.
std::string rateCellOf(const std::string& row) { return row.substr(0, row.find(' ')); }

// The rate may be typed as a percentage or as a fraction: 9.5 and 0.095 must give the same screen,
// down to the last digit.
TEST(LoanComparison, WorkedExampleFillsTheScreen) {
    for (const char* rate : {"9.5", "0.095"}) {
        ComparisonSession s("100000\r" + std::string(rate) + "\r30\r");
        s.go();
        // Copied because the shared table must stay as it is for the other tests. Its 23 rows plus
        // the prompt make up rows 1 to 24.
        std::vector<std::string> expected = workedTable;
        expected.push_back(prompt);
        EXPECT_EQ(s.lines(1, 24), expected) << rate;
        // The key line stays, F3 to F10 empty.
        EXPECT_EQ(s.row(25).substr(0, 24), "1 1 \x1b   2 2 \x1b   3       ");
        // The 24 columns compared above cover only the first three keys, eight columns each, so
        // the last key is read from the console instead.
        EXPECT_EQ(s.program.console().functionKey(10), "");
    }
}

// A table starts one point below the typed rate and climbs by eighths. Whether the row exactly one
// point above still appears depends on rounding, so the number of rows is part of what is pinned
// down here.
TEST(LoanComparison, RowsRunInSinglePrecisionToOnePointAbove) {
    struct Case {
        const char* rate;
        const char* first;
        const char* last;
        int rows;
    };
    // These rates end one row early: for 2 the rows run from 1 to 1 + 15/8 = 2.8750, and 3.0000 is
    // missing. A typed 1 counts as the fraction 1.00, that is 100 %, and so gives the same rows as
    // 100.
    for (const Case& c : {Case{"2", "%1.0000", "%2.8750", 16}, Case{"50", "%49.0000", "%50.8750", 16},
                          Case{"100", "%99.0000", "%100.8750", 16}, Case{"1", "%99.0000", "%100.8750", 16}}) {
        ComparisonSession s("100000\r" + std::string(c.rate) + "\r30\r");
        s.go();
        // Rate rows start at screen row 7, below the title, the loan line, the column heading and
        // the two rules.
        EXPECT_EQ(rateCellOf(s.line(7)), c.first) << c.rate;
        // Row 6 + 16 = 22 holds the last rate when there are 16 rows.
        EXPECT_EQ(rateCellOf(s.line(6 + c.rows)), c.last) << c.rate;
        // With 16 rates the table stops at row 22 and row 23 stays empty. With 17 this index would
        // be row 24, where the prompt stands.
        EXPECT_EQ(s.line(7 + c.rows), c.rows == 16 ? "" : prompt) << c.rate;
    }
    // The usual rates give 17 rows: every eighth of a point from 3 to 49.
    for (int eighths = 24; eighths <= 49 * 8; ++eighths) {
        // Eighths are exact in binary, so neither the division nor the later steps of one point
        // bring in a rounding error of the test's own.
        double rate = eighths / 8.0;
        char typed[16];
        // Three decimals hold any eighth in full, such as 3.125, so the program is given exactly
        // the rate that the expectation uses.
        std::snprintf(typed, sizeof typed, "%.3f", rate);
        ComparisonSession s("100000\r" + std::string(typed) + "\r30\r");
        s.go();
        // The lowest rate tried is 3, so the first row is at least 2 and its cell carries the
        // percent sign that rateCell writes.
        EXPECT_EQ(rateCellOf(s.line(7)), rateCell(rate - 1)) << typed;
        // Row 23 is the seventeenth rate row, 7 + 16. For 9.5 it must read "%10.5000".
        EXPECT_EQ(rateCellOf(s.line(23)), rateCell(rate + 1)) << typed;
    }
}

// A refused entry repeats its own question and keeps the answers already accepted. The keys run
// out at a question, which leaves the whole dialogue on the screen to compare.
TEST(LoanComparison, EntryRefusals) {
    ComparisonSession rate("100000\r101\r0\r-1\r");
    rate.go();
    // A rate over 100 has its own message, while 0 and -1 share INVALID ENTRY. The amount is asked
    // for only once, and the last rate question stands unanswered.
    EXPECT_EQ(rate.lines(1, 22), (std::vector<std::string>{
                                     "",
                                     "",
                                     "-----  MORTGAGE LOAN COMPARISON  -----",
                                     std::string(79, '-'),
                                     "",
                                     "ENTER LOAN AMOUNT  ? 100000",
                                     "",
                                     "",
                                     "ENTER INTEREST RATE  ? 101",
                                     "I don't calculate loans over 100%",
                                     "",
                                     "",
                                     "ENTER INTEREST RATE  ? 0",
                                     "INVALID ENTRY",
                                     "",
                                     "",
                                     "ENTER INTEREST RATE  ? -1",
                                     "INVALID ENTRY",
                                     "",
                                     "",
                                     "ENTER INTEREST RATE  ?",
                                     "",
                                 }));

    // An empty rate is 0; a term of 0 leaves its message on the line, so one empty line follows.
    ComparisonSession term("100000\r\r9.5\r0\r\r");
    term.go();
    // The rate 9.5 is accepted after the empty one, and from then on only the term is asked for
    // again. An empty term is refused just like 0.
    EXPECT_EQ(term.lines(9, 23), (std::vector<std::string>{
                                     "ENTER INTEREST RATE  ?",
                                     "INVALID ENTRY",
                                     "",
                                     "",
                                     "ENTER INTEREST RATE  ? 9.5",
                                     "",
                                     "",
                                     "ENTER NUMBER OF YEARS OF LOAN  ? 0",
                                     "INVALID ENTRY",
                                     "",
                                     "ENTER NUMBER OF YEARS OF LOAN  ?",
                                     "INVALID ENTRY",
                                     "",
                                     "ENTER NUMBER OF YEARS OF LOAN  ?",
                                     "",
                                 }));
    // Unlike lines(), row() keeps trailing blanks, so this also shows that nothing is left in the
    // two columns behind the message.
    EXPECT_EQ(term.row(10).substr(0, 15), "INVALID ENTRY  ");
}

// The fourth column is 6000 above the typed amount, and it decides. 268429456 + 6000 is exactly
// 2^28 and is refused; 268429440, the next lower single-precision value, reaches 268435440 and is
// taken. Below 2^28 such values lie 16 apart, which divides 2000; from there on they lie 32 apart,
// which does not.
TEST(LoanComparison, AmountsWhoseColumnsReachTwoToTheTwentyEighthAreRefused) {
    // From 2^28 on, 2000 more is no longer the next column's amount.
    ComparisonSession s("abc\r268435456\r268429456\r-268435456\r268429440\r");
    s.go();
    // Text that is no number gets a different message from a number out of range, and its question
    // returns without an empty line. The negative amount is refused for its size as well.
    EXPECT_EQ(s.lines(6, 21), (std::vector<std::string>{
                                  "ENTER LOAN AMOUNT  ? abc",
                                  "?Redo from start",
                                  "ENTER LOAN AMOUNT  ? 268435456",
                                  "INVALID ENTRY",
                                  "",
                                  "ENTER LOAN AMOUNT  ? 268429456",
                                  "INVALID ENTRY",
                                  "",
                                  "ENTER LOAN AMOUNT  ? -268435456",
                                  "INVALID ENTRY",
                                  "",
                                  "ENTER LOAN AMOUNT  ? 268429440",
                                  "",
                                  "",
                                  "ENTER INTEREST RATE  ?",
                                  "",
                              }));

    // The largest amount taken still has four columns in every row. Its heading's amounts fill
    // whole zones, so that line wraps and the title scrolls away: the item rules, as for any
    // amount with seven digits in exponent form.
    ComparisonSession largest("268429440\r9.5\r30\r");
    largest.go();
    // " 2.684294E+08 " is 14 columns wide, a full zone, so the next amount skips a zone and only
    // two fit on a line. The heading takes rows 4 and 5, and the rates still start at row 7.
    EXPECT_EQ(largest.lines(3, 7), (std::vector<std::string>{
                                       std::string(79, '*'),
                                       "RATE:          2.684294E+08                2.684314E+08",
                                       " 2.684334E+08                2.684354E+08",
                                       std::string(79, '*'),
                                       "%8.5000        2063993       2064008       2064024       2064039",
                                   }));
    // The payments have seven digits and no room for cents, yet the columns still differ: 2000
    // more at 10.5 % adds about 18.29 a month.
    EXPECT_EQ(largest.line(23), "%10.5000       2455431       2455449       2455467       2455486");
}

// A typed 0.01 is 1 %, so the first row is one point lower, at no interest. There the payment is
// the amount over 360 months: 100000 / 360 = 277.78 and 102000 / 360 = 283.33.
TEST(LoanComparison, ZeroRateRowPaysEqualParts) {
    ComparisonSession s("100000\r0.01\r30\r");
    s.go();
    EXPECT_EQ(s.lines(7, 8),
              (std::vector<std::string>{".0000          277.78        283.33        288.89        294.44",
                                        ".1250          283.03        288.7         294.36        300.02"}));
}

// Only 1 and 2 are choices at the prompt. Other answers, an empty one included, bring the prompt
// back on a new row.
TEST(LoanComparison, ChoiceRepetitionsScrollTheTable) {
    ComparisonSession s(workedExample + "3\r0\r1.5\r");
    s.terminal.functionKey(3).type("\r");  // F3 types nothing: an empty entry
    s.go();
    // Four refused answers push the screen up four rows, so the table is expected from its fifth
    // row on: 19 rows, four answered prompts and the open one make 24.
    std::vector<std::string> expected(workedTable.begin() + 4, workedTable.end());
    for (const char* typed : {" 3", " 0", " 1.5", ""}) expected.push_back(prompt + typed);
    expected.push_back(prompt);
    EXPECT_EQ(s.lines(1, 24), expected);
    // One beep in the whole session, although four answers were refused.
    EXPECT_EQ(s.terminal.beeps(), 1);

    ComparisonSession back(workedExample);
    back.terminal.functionKey(2);
    back.go();
    // Going back with F2 sends nothing to the printer beyond the start-up reset.
    EXPECT_EQ(back.port.text(), startupReset);
    expectMainMenuWithItsKeys(back);
}

// The first session stops at the question after printing, the second answers it. Comparing the two
// shows that the closing reset is sent only after the answer.
TEST(LoanComparison, PaperHasAnEmptyLineAfterEveryRowAndTheResetFollowsThePrompt) {
    ComparisonSession s(workedExample);
    s.terminal.functionKey(1);
    s.go();
    EXPECT_EQ(s.port.text(), std::string(startupReset) + paperOf(workedPaper));
    // The question takes row 24, so the last table row and the answered prompt have each moved up
    // by one.
    EXPECT_EQ(s.lines(22, 24),
              (std::vector<std::string>{"%10.5000       914.74        933.03        951.33        969.62",
                                        prompt + "  1", "Hit <--' to return to main menu ?"}));
    // While the question is open F3 is still empty; the menu's keys come back only with the menu.
    EXPECT_EQ(s.program.console().functionKey(3), "");

    ComparisonSession done(workedExample);
    done.terminal.functionKey(1).type("\r");
    done.go();
    EXPECT_EQ(done.port.text(), std::string(startupReset) + paperOf(workedPaper) + std::string(startupReset));
    expectMainMenuWithItsKeys(done);
}

// A missing printer does not keep the table off the screen. The refusal comes only when F1 asks
// for paper.
TEST(LoanComparison, WithoutAPrinterTheTableThenTheRefusal) {
    ComparisonSession s(workedExample, false);
    s.terminal.functionKey(1);
    s.go();
    // The refusal and its question take two rows, which moves the last table row from 23 to 21.
    EXPECT_EQ(s.lines(21, 24),
              (std::vector<std::string>{"%10.5000       914.74        933.03        951.33        969.62",
                                        prompt + "  1", "THIS FUNCTION REQUIRES A PRINTER", "HIT <--' TO CONTINUE ?"}));
    // The keys are programmed before the pause.
    expectMenuKeysProgrammed(s);

    ComparisonSession back(workedExample, false);
    back.terminal.functionKey(1).type("\r");
    back.go();
    EXPECT_EQ(back.line(2), "HEARTHRECKONER            MAIN MENU");
    EXPECT_TRUE(back.keyLineShown());
}

TEST(LoanComparison, PrinterErrorStopsTheTableAndEveryKeyWorksAgain) {
    // The number has to fall within the printed table, so that rows and the form feed are still
    // unsent when the port fails.
    const size_t failingByte = 500;
    ComparisonSession s(workedExample);
    // Set before go(), because the port must already know the failing byte when printing starts.
    s.port.failAt(failingByte, PortStatus{true, false, false});
    // F1 starts the printing; the \r is left over to answer the question below the error message.
    s.terminal.functionKey(1).type("\r");
    s.go();
    // Neither the rest of the table, nor the form feed, nor the reset.
    EXPECT_EQ(s.port.text(), (std::string(startupReset) + paperOf(workedPaper)).substr(0, failingByte - 1));
    // By the end the menu has replaced the message, so it is read from an earlier screen. The row
    // before DEVICE ERROR is empty.
    EXPECT_EQ(
        lines(s.shownBefore(1), 18, 24),
        (std::vector<std::string>{"%10.5000       914.74        933.03        951.33        969.62", prompt + "  1", "",
                                  "DEVICE ERROR", "DO YOU HAVE PAPER IN YOUR PRINTER?", "", "Hit <--' to continue ?"}));
    expectMainMenuWithItsKeys(s);
}

}  // namespace
}  // namespace hr::test
