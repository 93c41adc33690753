/*
 * Plays typed answers through the interest sub-menu and its four calculations and compares the
 * rows left on the screen. InterestSession starts at the sub-menu; a test queues its keys, calls
 * go(), and reads the screen at the point where the keys run out. Long output scrolls, so a
 * function's title can end up above the row 8 where it began, and the expected row numbers depend
 * on that. Messages that a later screen has replaced are searched for in the snapshots, and
 * complaints are counted by the pauses they cause.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/function_session.h"

namespace hr::test {
namespace {

// A session at the interest sub-menu; more keys may follow before go().
struct InterestSession : FunctionSession {
    explicit InterestSession(const std::string& keys = "") : FunctionSession(2, keys, false) {}
};

// These nine rows fill screen rows 8 to 16, and several tests compare that range to show that the
// sub-menu is back. A row added here means widening the range in each of them.
const std::vector<std::string> subMenuRows{"COMPUTE INTEREST",
                                           std::string(16, '-'),
                                           "1)  SIMPLE INTEREST",
                                           "2)  COMPOUND INTEREST - PRESENT VALUE",
                                           "3)  COMPOUND INTEREST - FUTURE VALUE",
                                           "4)  DOUBLE DEPOSIT VALUE",
                                           "5)  MAIN MENU",
                                           "",
                                           "Use keys F1 through F5 to choose a function?"};

TEST(InterestMenu, ShowsFiveEntriesWithOnlyF1ToF5Labelled) {
    InterestSession s;
    s.go();
    EXPECT_EQ(s.lines(8, 16), subMenuRows);
    EXPECT_EQ(s.line(7), "");
    // Each key has eight columns on the key line, so F5 starts at offset 4 * 8 = 32 and F6 at 40.
    // The label is the key's number followed by its text, with the carriage return shown as
    // character 0x1b; F6 has its number and no text.
    EXPECT_EQ(s.row(25).substr(32, 16), "5 5 \x1b   6       ");
    EXPECT_EQ(s.program.console().functionKey(6), "");
    EXPECT_EQ(s.program.console().functionKey(10), "");
}

TEST(InterestMenu, ChoicesRedrawSilentlyOrComplain) {
    struct Case {
        const char* typed;
        bool complains;
    };
    // The upper limit is tested before rounding: 5.2 redraws the menu although it would round to
    // 5, the way out. At the lower end an exact 0 or an empty line is silent, while 0.3 and -0.4,
    // which round to 0, and negative numbers bring a complaint.
    for (const Case& c : {Case{"6", false}, Case{"5.2", false}, Case{"", false}, Case{"0", false}, Case{"0.3", true},
                          Case{"-0.4", true}, Case{"-0.5", true}, Case{"-3", true}}) {
        InterestSession s(std::string(c.typed) + "\r");
        s.go();
        // Whatever happened, the sub-menu is back and waits.
        EXPECT_EQ(s.lines(8, 16), subMenuRows) << c.typed;
        // A complaint pauses once and the menu is then drawn again, so the pause count still tells
        // the two outcomes apart when the screen no longer does.
        EXPECT_EQ(s.terminal.pauses().size(), c.complains ? 1u : 0u) << c.typed;
    }
    InterestSession invalid("0.3\r");
    invalid.go();
    // Asserted rather than expected, because the next line reads the first element and the list
    // must not be empty.
    ASSERT_EQ(invalid.terminal.pauses().size(), 1u);
    EXPECT_EQ(invalid.terminal.pauses()[0].count(), 999);
}

TEST(InterestMenu, RoundedChoicesDispatch) {
    // 0.5 rounds up to 1 and opens simple interest; 4.6 below rounds to 5 and leaves for the main
    // menu.
    InterestSession half("0.5\r");
    half.go();
    EXPECT_EQ(half.line(8), "COMPUTE SIMPLE INTEREST");

    InterestSession back("4.6\r");
    back.go();
    EXPECT_EQ(back.line(2), "HEARTHRECKONER            MAIN MENU");
    // The sub-menu had emptied F6, so its text here shows that the way back sets the upper keys
    // again.
    EXPECT_EQ(back.program.console().functionKey(6), " 6 \r");

    InterestSession f5;
    f5.terminal.functionKey(5);
    f5.go();
    EXPECT_EQ(f5.line(2), "HEARTHRECKONER            MAIN MENU");
}

TEST(InterestMenu, F6ToF10StayEmptyUntilTheWayBack) {
    InterestSession s;
    // F6 is pressed at the sub-menu and F10 at the first question of simple interest. Both are
    // empty and only beep, which makes the two beeps, and neither adds a character to the answer
    // 1.
    s.terminal.functionKey(6).functionKey(1).functionKey(10).type("1\r");
    s.go();
    EXPECT_EQ(s.terminal.beeps(), 2);
    EXPECT_EQ(s.line(9), "-----------------------");
    EXPECT_EQ(s.line(10), "PRESENT VALUE  ? 1");
}

TEST(SimpleInterest, WorkedExampleScrollsThePausePromptOntoRow24) {
    InterestSession s;
    // Simple interest on 1000 at 8 % for 5 years is 1000 * 0.08 * 5 = 400. The title starts on row
    // 8, and the pause prompt would fall on row 25, so everything moves up one row and the title
    // is expected on row 7.
    s.terminal.functionKey(1).type("1000\r8\r5\r");
    s.go();
    EXPECT_EQ(s.lines(7, 24),
              (std::vector<std::string>{"COMPUTE SIMPLE INTEREST", std::string(23, '-'), "PRESENT VALUE  ? 1000",
                                        "ANNUAL INTEREST RATE  ? 8", "NUMBER OF YEARS TO COMPUTE INTEREST OVER  ? 5",
                                        "", std::string(61, '-'), " 5  YEARS INTEREST AT  8 % ANNUAL INTEREST", "",
                                        "WITH A STARTING BALANCE OF $ 1000", "", "WILL BE WORTH $ 1400", "",
                                        "TOTAL INTEREST EARNED IS $ 400", "", "", "", "HIT <--' TO CONTINUE?"}));
    EXPECT_EQ(s.line(25), "");  // hidden while the calculation runs
}

TEST(SimpleInterest, RatesAreAlwaysPercentagesAndZeroYearsEarnNothing) {
    struct Case {
        const char* keys;
        const char* worth;
        const char* interest;
    };
    // A rate below 1 is still a percentage: 0.5 over 2 years earns 1000 * 0.005 * 2 = 10, not
    // 1000. Part years count in proportion, so half a year at 8 % earns 40.
    for (const Case& c : {Case{"1000\r0.5\r2\r", "WILL BE WORTH $ 1010", "TOTAL INTEREST EARNED IS $ 10"},
                          Case{"1000\r8\r0\r", "WILL BE WORTH $ 1000", "TOTAL INTEREST EARNED IS $ 0"},
                          Case{"1000\r8\r0.5\r", "WILL BE WORTH $ 1040", "TOTAL INTEREST EARNED IS $ 40"}}) {
        InterestSession s;
        s.terminal.functionKey(1).type(c.keys);
        s.go();
        EXPECT_EQ(s.line(18), c.worth) << c.keys;
        EXPECT_EQ(s.line(20), c.interest) << c.keys;
    }
}

TEST(SimpleInterest, PausePromptReadsANumberThenTheSubMenuReturnsWithItsKeyLine) {
    InterestSession s;
    // After the three answers, x is refused at the pause prompt, which accepts only a number, and
    // the bare Enter counts as zero and goes on.
    s.terminal.functionKey(1).type("1000\r8\r5\rx\r\r");
    s.go();
    EXPECT_EQ(s.lines(8, 16), subMenuRows);
    EXPECT_TRUE(s.keyLineShown());
    bool refused = false;
    // The sub-menu has been drawn since the refusal, so the message is looked for in each earlier
    // picture of the screen.
    for (const auto& shot : s.terminal.snapshots()) refused |= line(shot, 23) == "?Redo from start";
    EXPECT_TRUE(refused);
}

TEST(PresentValue, WorkedExampleAndRatesThatChangeNothing) {
    InterestSession s;
    // The deposit is the future value divided by the growth: 10000 / 1.1^2 = 8264.463 to seven
    // digits. This output fits under row 8 without scrolling, with the prompt on row 24.
    s.terminal.functionKey(2).type("10000\r10\r2\r");
    s.go();
    EXPECT_EQ(s.lines(8, 23),
              (std::vector<std::string>{"COMPUTE COMPOUND INTEREST - PRESENT VALUE", "",
                                        "This program will tell you how much money you have to deposit",
                                        "to have a specific amount at a specific time in the future", "", "",
                                        "DESIRED FUTURE VALUE ? 10000", "INTEREST RATE ? 10",
                                        "YEARS TO COMPOUND OVER ? 2", "", std::string(59, '-'),
                                        "TO HAVE $ 10000  SAVED UP IN  2  YEARS WITH AN INTEREST RATE OF  10 %", "",
                                        "YOU MUST DEPOSIT $ 8264.463  TODAY.", "", ""}));
    EXPECT_EQ(s.line(24), "HIT <--' TO CONTINUE?");

    // Both key strings make the growth factor 1, as 1^7 in the first and 1.1^0 in the second, so
    // the deposit equals the value wanted.
    for (const char* keys : {"10000\r0\r7\r", "10000\r10\r0\r"}) {
        InterestSession t;
        t.terminal.functionKey(2).type(keys);
        t.go();
        EXPECT_EQ(t.line(21), "YOU MUST DEPOSIT $ 10000  TODAY.") << keys;
    }
}

TEST(PresentValue, NoGrowthAtAllIsReportedAsAnError) {
    // -100 % for -1 year asks for 0 to a negative power.
    InterestSession s;
    // The last Enter answers the prompt of the error recovery, which leads to the main menu and
    // not back to the sub-menu.
    s.terminal.functionKey(2).type("10000\r-100\r-1\r\r");
    s.go();
    EXPECT_EQ(s.line(2), "HEARTHRECKONER            MAIN MENU");
    bool reported = false;
    // The message is gone once the menu appears, and its row is not what matters here, so all rows
    // above the key line are searched in every snapshot.
    for (const auto& shot : s.terminal.snapshots())
        for (int r = 1; r <= 24; ++r) reported |= line(shot, r) == "Division by zero";
    EXPECT_TRUE(reported);
}

TEST(FutureValue, WorkedExampleForEachCompounding) {
    struct Case {
        const char* answer;
        const char* named;
        const char* value;
        const char* interest;
    };
    // The yearly rate is split over the periods: monthly gives 1000 * 1.01^12 = 1126.825 and
    // quarterly 1000 * 1.03^4 = 1125.509. The quarterly interest shows one more decimal because
    // seven digits are printed and the number is smaller. The answer may be in either case and
    // have blanks around it.
    for (const Case& c : {Case{"M", "COMPOUNDED MONTHLY", "FUTURE VALUE = $ 1126.825", "TOTAL INTEREST $ 126.825"},
                          Case{" m ", "COMPOUNDED MONTHLY", "FUTURE VALUE = $ 1126.825", "TOTAL INTEREST $ 126.825"},
                          Case{"q", "COMPOUNDED QUARTERLY", "FUTURE VALUE = $ 1125.509", "TOTAL INTEREST $ 125.5088"},
                          Case{"A", "COMPOUNDED ANNUALLY", "FUTURE VALUE = $ 1120", "TOTAL INTEREST $ 120"},
                          Case{"a", "COMPOUNDED ANNUALLY", "FUTURE VALUE = $ 1120", "TOTAL INTEREST $ 120"}}) {
        InterestSession s;
        s.terminal.functionKey(3).type(std::string(c.answer) + "\r1000\r12\r1\r");
        s.go();
        // The screen began on row 8 and has scrolled nine rows up.
        EXPECT_EQ(s.lines(1, 24),
                  (std::vector<std::string>{"This program will tell you the future value of money you invest today.",
                                            "",
                                            "WILL YOU BE COMPOUNDING:",
                                            "(M) - MONTHLY",
                                            "(Q) - QUARTERLY",
                                            "(A) - ANNUALLY",
                                            trimmed("? " + std::string(c.answer)),
                                            "PRESENT VALUE ? 1000",
                                            "ANNUAL INTERST RATE ? 12",
                                            "NUMBER OF YEARS ? 1",
                                            "",
                                            std::string(44, '-'),
                                            "",
                                            "",
                                            "",
                                            c.named,
                                            "",
                                            c.value,
                                            "",
                                            c.interest,
                                            "",
                                            "",
                                            "",
                                            "HIT <--' TO CONTINUE?"}))
            << c.answer;
        EXPECT_EQ(s.line(25), "");
    }
}

TEST(FutureValue, RefusedAnswersAskAgainOnAClearedScreen) {
    // Only a single letter is taken, so MONTHLY is refused although it starts with M, and an empty
    // answer has no default.
    for (const char* answer : {"MONTHLY", "X", ""}) {
        InterestSession s;
        s.terminal.functionKey(3).type(std::string(answer) + "\r");
        s.go();
        EXPECT_EQ(s.terminal.pauses().size(), 1u) << answer;
        // The question is asked again from the top of the cleared screen without the introduction,
        // and the last row shows the prompt waiting for a new answer.
        EXPECT_EQ(s.lines(1, 6), (std::vector<std::string>{"", "WILL YOU BE COMPOUNDING:", "(M) - MONTHLY",
                                                           "(Q) - QUARTERLY", "(A) - ANNUALLY", "?"}))
            << answer;
    }
}

TEST(FutureValue, NoYearsOrNoInterestKeepThePresentValue) {
    // With no interest the factor is 1 in each period, and with no years there are no periods;
    // either way 1000 stays 1000.
    for (const char* keys : {"m\r1000\r0\r5\r", "q\r1000\r12\r0\r"}) {
        InterestSession s;
        s.terminal.functionKey(3).type(keys);
        s.go();
        EXPECT_EQ(s.line(18), "FUTURE VALUE = $ 1000") << keys;
        EXPECT_EQ(s.line(20), "TOTAL INTEREST $ 0") << keys;
    }
}

TEST(DoublingTime, RuleOf72RoundsHalvesDown) {
    struct Case {
        const char* rate;
        const char* shown;
    };
    // The years are 72 divided by the rate, rounded to a whole number with halves going to the
    // lower one: 72 / 16 = 4.5 gives 4 and -4.5 gives -5, which rules out both rounding to even
    // and rounding toward zero. Other fractions go to the nearest, as 72 / 11 = 6.55 gives 7. A
    // positive number prints with a blank where a negative one has its minus sign.
    for (const Case& c : {Case{"8", "AT  8  %, MONEY DOUBLES IN ABOUT  9  YEARS"},
                          Case{"7", "AT  7  %, MONEY DOUBLES IN ABOUT  10  YEARS"},
                          Case{"11", "AT  11  %, MONEY DOUBLES IN ABOUT  7  YEARS"},
                          Case{"5", "AT  5  %, MONEY DOUBLES IN ABOUT  14  YEARS"},
                          Case{"0.5", "AT  .5  %, MONEY DOUBLES IN ABOUT  144  YEARS"},
                          Case{"16", "AT  16  %, MONEY DOUBLES IN ABOUT  4  YEARS"},
                          Case{"9", "AT  9  %, MONEY DOUBLES IN ABOUT  8  YEARS"},
                          Case{"-16", "AT -16  %, MONEY DOUBLES IN ABOUT -5  YEARS"},
                          Case{"-7", "AT -7  %, MONEY DOUBLES IN ABOUT -10  YEARS"}}) {
        InterestSession s;
        s.terminal.functionKey(4).type(std::string(c.rate) + "\r");
        s.go();
        EXPECT_EQ(s.line(24), "HIT <--' TO CONTINUE?") << c.rate;
        EXPECT_EQ(s.line(22), c.shown) << c.rate;
    }
}

TEST(DoublingTime, ScreenRowsAndARateOfZeroAskedAgain) {
    InterestSession s;
    // A rate of 0 would divide 72 by zero, so it is refused and asked again. The refusal adds two
    // rows, the message and the second question, which is why the title ends on row 6 while the
    // result stays on row 22, as in the test above.
    s.terminal.functionKey(4).type("0\r8\r");
    s.go();
    // Two rows more than the screen holds below row 8: it scrolled twice.
    EXPECT_EQ(
        s.lines(6, 24),
        (std::vector<std::string>{
            "DOUBLE DEPOSIT VALUE", "", "This program will tell you how long you have to leave your money invested",
            "before it doubles in value.", "",
            "This program is based on the Rule of 72 and only gives an approximate number", "of years.", "", "",
            "ANNUAL INTEREST RATE ? 0", "INVALID ENTRY", "ANNUAL INTEREST RATE ? 8", "", std::string(59, '-'), "", "",
            "AT  8  %, MONEY DOUBLES IN ABOUT  9  YEARS", "", "HIT <--' TO CONTINUE?"}));
}

}  // namespace
}  // namespace hr::test
