/*
 * Scripted runs of the amortization function, checked on the screen the user sees and on the bytes
 * that reach the printer port. A session takes the typed answers, further keys may be queued on
 * its terminal, and go() plays them; screen rows, port text and exit status are read after that.
 * The order of the queued keys matters, because the program polls the keyboard while it prints and
 * uses up whatever lies ready. Expected paper is built as one string from the start-up reset, the
 * schedule's lines and a form feed, so a stray or lost byte shows up.
 */
#include <gtest/gtest.h>

#include "support/function_session.h"
#include "support/paper.h"
#include "thirty_year_schedule.h"

namespace hr::test {
namespace {

// A session at the amortization schedule, the printer declared unless told otherwise.
struct ScheduleSession : FunctionSession {
    // The 6 picks the function, and the keys answer its questions in the order debt, rate, years.
    // With printer set to false the refusal screen comes up instead of the questions.
    explicit ScheduleSession(const std::string& keys, bool printer = true) : FunctionSession(6, keys, printer) {}
};

// The worked example up to the printout: 100000 at 10 % over 30 years, F1, paper adjusted.
const std::string workedExample = "100000\r10\r30\r";

// The paper after start-up: the schedule's lines and the form feed.
std::string scheduleOnPaper(const std::vector<std::string>& lines) {
    // Works on a copy because the form feed is appended and thirtyYearSchedule is shared by
    // several tests. The reset comes first since start-up sends it before a function runs. The
    // form feed is expected after a schedule that was stopped early as well, which
    // thirtyYearsCutAfter relies on.
    std::vector<std::string> form = lines;
    form.push_back("\f");
    return std::string(startupReset) + paperOf(form);
}

// The worked example's paper cut after the given number of periods.
std::string thirtyYearsCutAfter(size_t periods) {
    // The 4 covers the title, the blank line, the column headings and the opening balance; after
    // them one line stands for one period, so 2 periods keep 6 lines. The count must not exceed
    // the periods held in thirtyYearSchedule, or the range runs past its end.
    return scheduleOnPaper({thirtyYearSchedule.begin(), thirtyYearSchedule.begin() + 4 + static_cast<long>(periods)});
}

TEST(Amortization, WorkedExampleShowsThePaymentAndTheChoice) {
    // Both spellings mean the same rate: 10 is above one and is divided by 100, while 0.1 is taken
    // as it is. The monthly rate is 0.1 / 12 = 0.008333, which over 360 months gives the payment
    // of 877.57.
    for (const char* rate : {"10", "0.1"}) {
        ScheduleSession s("100000\r" + std::string(rate) + "\r30\r");
        s.go();
        // The keys end after the term, so the choice on rows 16 and 17 is still open when the
        // screen is read.
        EXPECT_EQ(s.lines(1, 18), (std::vector<std::string>{
                                      "",
                                      std::string(79, '~'),
                                      "               A M O R T I Z A T I O N  S C H E D U L E",
                                      std::string(79, '~'),
                                      "",
                                      "",
                                      "ENTER INITIAL DEBT ? 100000",
                                      "",
                                      "ENTER INTEREST RATE ? " + std::string(rate),
                                      "",
                                      "ENTER NUMBER OF YEARS OF LOAN ? 30",
                                      "",
                                      "YOUR PAYMENT WOULD BE:   877.57",
                                      "",
                                      "",
                                      "HIT F1 TO PRINT OUT AN AMORTIZATION SCHEDULE",
                                      "HIT F2 TO RETURN TO MAIN MENU ?",
                                      "",
                                  }))
            << rate;
        // F1 and F2 keep their labels while F3 to F10 type nothing.
        EXPECT_EQ(s.row(25).substr(0, 24), "1 1 \x1b   2 2 \x1b   3       ");
        // The 24 columns compared above cover three key fields of eight columns, so the text of
        // F10 is asked of the console itself.
        EXPECT_EQ(s.program.console().functionKey(10), "");
    }
}

TEST(Amortization, ThirtyYearsPrintEveryPeriodThenTheCompletionScreen) {
    ScheduleSession s(workedExample);
    // F1 types its own Enter and so answers the choice; the next Enter answers the paper prompt.
    // The last Enter is held back until the program waits for a key, since the poll between
    // periods would otherwise use it up and the completion screen would stay unanswered.
    s.terminal.functionKey(1).type("\r").whenWaited().type("\r");
    s.go();
    EXPECT_EQ(s.port.text(), scheduleOnPaper(thirtyYearSchedule));

    // This is the screen on which the last Enter was still awaited. After go() the terminal
    // already shows the main menu.
    const ScreenImage& complete = s.shownBefore(1);
    EXPECT_EQ(lines(complete, 1, 6), (std::vector<std::string>{"", "P R O C E S S I N G    C O M P L E T E", "", "",
                                                               "HIT  <---' TO CONTINUE?", ""}));
    EXPECT_EQ(line(complete, 25).substr(0, 5), "1 1 \x1b");
    expectMainMenuWithItsKeys(s);
    // The host hears the waits that a touch screen answers: the paper's prompt (a figure or
    // Enter), Q alone while the schedule prints, Enter alone at the end, then the menu's number.
    const std::vector<Wait>& waits = s.terminal.waits();
    // Stops the test when there are fewer than four waits, because end() - 4 would then point
    // before the start of the vector.
    ASSERT_GE(waits.size(), 4u);
    // The round brackets matter: with braces, std::vector would deduce a vector holding two
    // iterators instead of copying the four waits between them.
    EXPECT_EQ(std::vector(waits.end() - 4, waits.end()),
              (std::vector{Wait::forEntry(EntryKind::number), Wait::forKey("Q"), Wait::forEntry(EntryKind::enter),
                           Wait::forEntry(EntryKind::number)}));
}

TEST(Amortization, PaperPromptWaitsBeforeTheFirstByte) {
    ScheduleSession s(workedExample);
    // No Enter follows F1, so the keys run out at the paper prompt.
    s.terminal.functionKey(1);
    s.go();
    // Two blanks stand before the 1: one belongs to the question mark, the other is the first
    // character of F1's text.
    EXPECT_EQ(s.lines(17, 22), (std::vector<std::string>{
                                   "HIT F2 TO RETURN TO MAIN MENU ?  1", "",
                                   "ADJUST PRINTER TO TOP OF FORM   -   HIT <---' TO BEGIN PRINTING", "?", "", ""}));
    // Only the start-up reset has gone out. A heading sent this early would land wherever the
    // paper happened to stand.
    EXPECT_EQ(s.port.text(), startupReset);
}

TEST(Amortization, TermOfTwoPointFiveFiveYearsPrintsThirtyPeriods) {
    // 2.55 years are 30.6 months. The payment is worked out over the full 30.6, while only the 30
    // whole periods are printed, so the last line still leaves a balance of 2214.65.
    ScheduleSession s("100000\r10\r2.55\r");
    s.terminal.functionKey(1).type("\r").whenWaited().type("\r");
    s.go();
    // The figures have to stay exactly as they print and can't be rebuilt from one another: in
    // period 1, 100000 - 2882.53 would be 97117.47, yet the balance reads 97117.48. Trailing zeros
    // are dropped, as in 609.8 and 88325.
    EXPECT_EQ(s.port.text(), scheduleOnPaper({
                                 "              AMORTIZATION SCHEDULE",
                                 "",
                                 "PERIOD        PAYMENT        INTEREST       TO PRINC.      BAL. AFTER",
                                 "                                                            100000 ",
                                 " 1             3715.86        833.33         2882.53        97117.48 ",
                                 " 2             3715.86        809.31         2906.55        94210.94 ",
                                 " 3             3715.86        785.09         2930.77        91280.18 ",
                                 " 4             3715.86        760.67         2955.19        88325 ",
                                 " 5             3715.86        736.04         2979.82        85345.18 ",
                                 " 6             3715.86        711.21         3004.65        82340.53 ",
                                 " 7             3715.86        686.17         3029.69        79310.85 ",
                                 " 8             3715.86        660.92         3054.94        76255.92 ",
                                 " 9             3715.86        635.47         3080.39        73175.53 ",
                                 " 10            3715.86        609.8          3106.06        70069.47 ",
                                 " 11            3715.86        583.91         3131.95        66937.52 ",
                                 " 12            3715.86        557.81         3158.05        63779.48 ",
                                 " 13            3715.86        531.5          3184.36        60595.12 ",
                                 " 14            3715.86        504.96         3210.9         57384.23 ",
                                 " 15            3715.86        478.2          3237.66        54146.57 ",
                                 " 16            3715.86        451.22         3264.64        50881.93 ",
                                 " 17            3715.86        424.02         3291.84        47590.09 ",
                                 " 18            3715.86        396.58         3319.28        44270.81 ",
                                 " 19            3715.86        368.92         3346.94        40923.87 ",
                                 " 20            3715.86        341.03         3374.83        37549.04 ",
                                 " 21            3715.86        312.91         3402.95        34146.09 ",
                                 " 22            3715.86        284.55         3431.31        30714.78 ",
                                 " 23            3715.86        255.96         3459.9         27254.88 ",
                                 " 24            3715.86        227.12         3488.74        23766.14 ",
                                 " 25            3715.86        198.05         3517.81        20248.33 ",
                                 " 26            3715.86        168.74         3547.12        16701.21 ",
                                 " 27            3715.86        139.18         3576.68        13124.53 ",
                                 " 28            3715.86        109.37         3606.49        9518.04 ",
                                 " 29            3715.86        79.32          3636.54        5881.5 ",
                                 " 30            3715.86        49.01          3666.85        2214.65 ",
                             }));
}

TEST(Amortization, OnlyACapitalQStopsAndKeysBeforeItAreUsedOnePerPeriod) {
    struct Case {
        const char* typedWhilePrinting;
        // Counts the printed periods, including the one after which the stop key is read.
        size_t periods;
    };
    // Polling never ends the program: Ctrl+C is a key like any other here.
    for (const Case& c : {Case{"Q", 1}, Case{"qQ", 2}, Case{"ab\rQ", 4}, Case{"q", 360}, Case{"\x03Q", 2}}) {
        ScheduleSession s(workedExample);
        // The poll follows a printed period and takes one character. With qQ the q is used up
        // after period 1 and the Q stops the schedule after period 2; a lone q stops nothing, so
        // 360 periods print.
        s.terminal.functionKey(1).type("\r").type(c.typedWhilePrinting).whenWaited().type("\r");
        s.go();
        EXPECT_EQ(s.port.text(), thirtyYearsCutAfter(c.periods)) << c.typedWhilePrinting;
        // A schedule stopped by Q ends on the same completion screen as a full one.
        EXPECT_EQ(line(s.shownBefore(1), 2), "P R O C E S S I N G    C O M P L E T E");
        EXPECT_EQ(s.line(2), "HEARTHRECKONER            MAIN MENU");
        // An empty exit status means the program is still running, so code 3 was read as a plain
        // key here, unlike in a line entry.
        EXPECT_FALSE(s.exitStatus) << c.typedWhilePrinting;
    }
    // A function key gives its text one character per period; F1 types four.
    ScheduleSession keys(workedExample);
    // The first F1 answers the choice. The second is polled as blank, 1, blank and Enter, F5 has
    // no text while this function runs and counts as one key, and Q is the sixth: 4 + 1 + 1 = 6
    // periods.
    keys.terminal.functionKey(1).type("\r").functionKey(1).functionKey(5).type("Q").whenWaited().type("\r");
    keys.go();
    EXPECT_EQ(keys.port.text(), thirtyYearsCutAfter(6));
    // So is Ctrl+Break: the poll reads it as that same key.
    ScheduleSession quit(workedExample);
    // The break is used up after period 1 and the Q stops the schedule after period 2, the same
    // count as for code 3 followed by Q.
    quit.terminal.functionKey(1).type("\r").ctrlBreak().type("Q").whenWaited().type("\r");
    quit.go();
    EXPECT_EQ(quit.port.text(), thirtyYearsCutAfter(2));
    EXPECT_FALSE(quit.exitStatus);
}

TEST(Amortization, RateAboveOneIsAPercentageAndAboveAHundredIsRefused) {
    struct Case {
        const char* rate;
        const char* payment;
    };
    // The border lies at one: 1 is taken as a fraction and means 100 %, so it gives the same
    // payment as 100. Read as 1 %, it would give about 322. 0.5 likewise means 50 %, while 7.5
    // becomes 0.075.
    for (const Case& c :
         {Case{"100", "8333.33"}, Case{"1", "8333.33"}, Case{"0.5", "4166.67"}, Case{"7.5", "699.21"}}) {
        ScheduleSession s("100000\r" + std::string(c.rate) + "\r30\r");
        s.go();
        EXPECT_EQ(s.line(13), "YOUR PAYMENT WOULD BE:   " + std::string(c.payment)) << c.rate;
    }
    // 100.01 lies just above the limit, while 100 is accepted in the cases above. The 10 that
    // follows answers the repeated question.
    ScheduleSession refused("100000\r100.01\r10\r30\r");
    refused.go();
    // The message takes the row that is otherwise blank and the question is asked again below it,
    // so the payment stands on row 15 instead of 13.
    EXPECT_EQ(refused.lines(9, 15),
              (std::vector<std::string>{"ENTER INTEREST RATE ? 100.01", "I ONLY CALCULATE LOANS UP TO 100%",
                                        "ENTER INTEREST RATE ? 10", "", "ENTER NUMBER OF YEARS OF LOAN ? 30", "",
                                        "YOUR PAYMENT WOULD BE:   877.57"}));
}

TEST(Amortization, TermOfZeroOrTooManyMonthsIsRefused) {
    // 1398101.34 years are 2^24 months, where the period count stops growing; a month less is taken.
    ScheduleSession s("100000\r0\r0\r\r1398101.34\r1398101.25\r");
    s.go();
    // An empty entry counts as 0 and is refused the same way. 1398101.25 is exact in single
    // precision, and times 12 it gives 16777215, one below 2^24. The payment is 100000 / 16777215
    // = 0.00596, rounded to cents and shown without a leading zero.
    EXPECT_EQ(s.lines(11, 19), (std::vector<std::string>{
                                   "ENTER NUMBER OF YEARS OF LOAN ? 0",
                                   "INVALID ENTRY",
                                   "ENTER NUMBER OF YEARS OF LOAN ?",
                                   "INVALID ENTRY",
                                   "ENTER NUMBER OF YEARS OF LOAN ? 1398101.34",
                                   "INVALID ENTRY",
                                   "ENTER NUMBER OF YEARS OF LOAN ? 1398101.25",
                                   "",
                                   "YOUR PAYMENT WOULD BE:   .01",
                               }));
    // The message keeps its trailing blank.
    EXPECT_EQ(s.row(12).substr(0, 15), "INVALID ENTRY  ");
}

TEST(Amortization, ZeroInterestPaysEqualParts) {
    // At a rate of 0 the usual annuity formula becomes 0 / 0, so the payment has to come from a
    // plain division: 1200 / 12 months = 100.
    ScheduleSession shown("1200\r0\r1\r");
    shown.go();
    EXPECT_EQ(shown.line(13), "YOUR PAYMENT WOULD BE:   100");

    // The first session ended at the open choice, so a second one types the same loan and goes on
    // to print it.
    ScheduleSession s("1200\r0\r1\r");
    s.terminal.functionKey(1).type("\r").whenWaited().type("\r");
    s.go();
    // Nothing goes to interest, so the balance falls by the full 100 and reaches exactly 0 after
    // period 12.
    EXPECT_EQ(s.port.text(), scheduleOnPaper({
                                 "              AMORTIZATION SCHEDULE",
                                 "",
                                 "PERIOD        PAYMENT        INTEREST       TO PRINC.      BAL. AFTER",
                                 "                                                            1200 ",
                                 " 1             100            0              100            1100 ",
                                 " 2             100            0              100            1000 ",
                                 " 3             100            0              100            900 ",
                                 " 4             100            0              100            800 ",
                                 " 5             100            0              100            700 ",
                                 " 6             100            0              100            600 ",
                                 " 7             100            0              100            500 ",
                                 " 8             100            0              100            400 ",
                                 " 9             100            0              100            300 ",
                                 " 10            100            0              100            200 ",
                                 " 11            100            0              100            100 ",
                                 " 12            100            0              100            0 ",
                             }));
}

TEST(Amortization, ChoiceAsksAgainUnlessExactlyOneOrTwo) {
    // 1.5 and 0.99 would pass as 1 or 2 if the answer were rounded before the comparison.
    for (const char* typed : {"3", "0", "1.5", "0.99"}) {
        ScheduleSession s(workedExample + typed + "\r");
        s.go();
        // A refused choice gets no message: two blank rows follow, then both lines of the question
        // again.
        EXPECT_EQ(s.lines(17, 21), (std::vector<std::string>{"HIT F2 TO RETURN TO MAIN MENU ? " + std::string(typed),
                                                             "", "", "HIT F1 TO PRINT OUT AN AMORTIZATION SCHEDULE",
                                                             "HIT F2 TO RETURN TO MAIN MENU ?"}))
            << typed;
    }
    ScheduleSession back(workedExample);
    // F2 types the 2 together with its Enter, so no further key is needed.
    back.terminal.functionKey(2);
    back.go();
    EXPECT_EQ(back.port.text(), startupReset);
    expectMainMenuWithItsKeys(back);
}

TEST(Amortization, WithoutAPrinterOnlyTheRefusal) {
    // No answers are given: the printer is checked before the first question, and the run stops at
    // the refusal's own prompt.
    ScheduleSession s("", false);
    s.go();
    EXPECT_EQ(s.lines(1, 15),
              (std::vector<std::string>{"", "", "", "", "", "", "", "", "", "", "", "THIS FUNCTION REQUIRES A PRINTER",
                                        "", "HIT <--' TO CONTINUE", "?"}));
    // The refusal comes before the keys are touched.
    expectMenuKeysProgrammed(s);

    ScheduleSession t("\r", false);
    t.go();
    EXPECT_EQ(t.line(2), "HEARTHRECKONER            MAIN MENU");
    // The key line is checked apart from the menu text, because a screen can show the menu while
    // row 25 is still hidden.
    EXPECT_TRUE(t.keyLineShown());
}

TEST(Amortization, PrinterErrorStopsTheScheduleAndEveryKeyWorksAgain) {
    // Counted from 1 with the start-up reset included. Byte 300 itself never reaches the paper,
    // which is why 299 bytes are expected below.
    const size_t failingByte = 300;
    ScheduleSession s(workedExample);
    s.port.failAt(failingByte, PortStatus{false, true, true});
    // The held Enter is meant for the error message; typed ahead, it could be used up by the poll
    // of a period printed before the failure.
    s.terminal.functionKey(1).type("\r").whenWaited().type("\r");
    s.go();
    EXPECT_EQ(s.port.text(), scheduleOnPaper(thirtyYearSchedule).substr(0, failingByte - 1));
    // The message stands below the quit notice, which stayed while the schedule printed.
    EXPECT_EQ(lines(s.shownBefore(1), 18, 24),
              (std::vector<std::string>{"", "", "Type in a Capital <Q> to quit printing", "",
                                        "PRINTER NOT READY.  CHECK PAPER AND POWER", "", "Hit <--' to continue ?"}));
    // One Enter leads from the error message straight to the menu, so a failed schedule skips the
    // completion screen.
    expectMainMenuWithItsKeys(s);
}

TEST(Amortization, OverflowIsShownBeforeTheMainMenu) {
    // 1000 years of monthly interest at 10 % grow beyond the single-precision range.
    ScheduleSession s("100000\r10\r1000\r\r");
    s.go();
    // 1000 years are 12000 months, and 1.008333 to that power is about 1.8E43, while a single ends
    // near 3.4E38. The message takes row 13, where the payment would stand, and the fourth Enter
    // answers it.
    EXPECT_EQ(lines(s.shownBefore(1), 11, 15), (std::vector<std::string>{"ENTER NUMBER OF YEARS OF LOAN ? 1000", "",
                                                                         "Overflow", "", "Hit <--' to continue ?"}));
    // After an overflow the function is left; the term is not asked again.
    EXPECT_EQ(s.line(2), "HEARTHRECKONER            MAIN MENU");
}

}  // namespace
}  // namespace hr::test
