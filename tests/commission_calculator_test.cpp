/*
 * Plays key sequences through the commission function and checks the rows it leaves on the screen.
 * A test queues all its keys first, through the constructor or on the terminal, because go() plays
 * the session to its end; rows, function key texts and beeps are read afterwards. The keys answer
 * the price, then the rate, then the follow-up question, where 1 starts again and 2 leads to the
 * main menu.
 */
#include <gtest/gtest.h>

#include "support/function_session.h"

namespace hr::test {
namespace {

// A session at the commission calculator; more keys may follow before go().
struct CommissionSession : FunctionSession {
    // Nothing is put before the keys, so the first one typed already answers the price prompt.
    explicit CommissionSession(const std::string& keys) : FunctionSession(1, keys, false) {}
};

TEST(Commission, WorkedExampleFillsTheScreen) {
    // 6 is not below 1, so it counts as 6 percent: 100000 * 0.06 = 6000 commission, which leaves
    // 94000.
    CommissionSession s("100000\r6\r");
    s.go();
    EXPECT_EQ(s.line(1), "");
    EXPECT_EQ(s.line(2), "COMPUTE COMMISSIONS");
    EXPECT_EQ(s.line(3), std::string(19, '-'));
    EXPECT_EQ(s.line(4), "INPUT SELLING PRICE ? 100000");
    EXPECT_EQ(s.line(5), "");
    EXPECT_EQ(s.line(6), "INPUT COMMISSION, OMIT PERCENT (%) SIGN? 6");
    EXPECT_EQ(s.line(10), "A Selling Price of $ 100000  at  6 % will give a");
    EXPECT_EQ(s.line(11), "");
    EXPECT_EQ(s.line(12), "net Sales Price of $ 94000  with a sales commission of $ 6000");
    for (int r = 13; r <= 15; ++r) EXPECT_EQ(s.line(r), "") << r;
    EXPECT_EQ(s.line(16), "Use F1 to to compute more commissions");
    EXPECT_EQ(s.line(17), "Use F2 to return to main menu?");
    // Only F1 and F2 keep their labels.
    EXPECT_EQ(s.row(25).substr(0, 24), "1 1 \x1b   2 2 \x1b   3       ");
    // The other keys lose their text at the follow-up question, so pressing one there types
    // nothing and only beeps.
    EXPECT_EQ(s.program.console().functionKey(3), "");
    // The key line was hidden while the commission was typed.
    EXPECT_EQ(line(s.shownBefore(1), 25), "");
}

// A rate below 1 is taken as a fraction, and one from 1 upwards as a percentage. The edge is
// tested from both sides: 1 gives 10 on 1000, while 0.99 gives 990. Nothing limits the result: 150
// percent of -1000 is -1500, and -1000 less -1500 is 500.
TEST(Commission, RateRuleDividesOneAndAbove) {
    struct Case {
        const char* price;
        const char* rate;
        const char* shown;
    };
    for (const Case& c : {
             Case{"100000", "0.06",
                  "A Selling Price of $ 100000  at  6 % will give a|"
                  "net Sales Price of $ 94000  with a sales commission of $ 6000"},
             Case{"1000", "1",
                  "A Selling Price of $ 1000  at  1 % will give a|"
                  "net Sales Price of $ 990  with a sales commission of $ 10"},
             Case{"1000", "0.99",
                  "A Selling Price of $ 1000  at  99 % will give a|"
                  "net Sales Price of $ 10  with a sales commission of $ 990"},
             Case{"1000", "0.5",
                  "A Selling Price of $ 1000  at  50 % will give a|"
                  "net Sales Price of $ 500  with a sales commission of $ 500"},
             Case{"250000", "100",
                  "A Selling Price of $ 250000  at  100 % will give a|"
                  "net Sales Price of $ 0  with a sales commission of $ 250000"},
             Case{"-1000", "150",
                  "A Selling Price of $-1000  at  150 % will give a|"
                  "net Sales Price of $ 500  with a sales commission of $-1500"},
         }) {
        CommissionSession s(std::string(c.price) + "\r" + c.rate + "\r");
        s.go();
        // Row 11 between the two sentences is blank, so rows 10 and 12 are joined with a bar to
        // compare as one string.
        EXPECT_EQ(s.line(10) + "|" + s.line(12), c.shown) << c.rate;
    }
}

// A refused entry uses two rows, one for itself and one for the message, so abc and x push the
// accepted price from row 4 to row 8. The result still has to start on row 10.
TEST(Commission, ResultBlockStaysOnRowTenAfterRefusals) {
    CommissionSession s("abc\rx\r100000\r6\r");
    s.go();
    EXPECT_EQ(s.line(5), "?Redo from start");
    EXPECT_EQ(s.line(8), "? 100000");
    EXPECT_EQ(s.line(10), "A Selling Price of $ 100000  at  6 % will give a");
    EXPECT_EQ(s.line(12), "net Sales Price of $ 94000  with a sales commission of $ 6000");
}

TEST(Commission, FollowUpAsksAgainUntilOneOrTwo) {
    // An empty entry and 0 name the keys; the rest only ask again.
    CommissionSession s("100\r6\r\r3\r0.3\r-3\r300\r0\r");
    s.go();
    // The last "? " found no room and scrolled the window by one row.
    std::vector<std::string> rows;
    for (int r = 16; r <= 24; ++r) rows.push_back(s.line(r));
    // Before the scroll the question stood on row 17 and the last hint on row 24. 0.3 brings no
    // hint, so only an empty entry or an exact 0 does.
    EXPECT_EQ(rows, (std::vector<std::string>{"Use F2 to return to main menu?", "Use F1 or F2", "? 3", "? 0.3", "? -3",
                                              "? 300", "? 0", "Use F1 or F2", "?"}));
}

// 1.4 counts as 1 here and 1.5 as 2 in the next test, so the choice goes to the nearest whole
// number.
TEST(Commission, OnePointFourStartsAgainWithTheKeysStillEmpty) {
    CommissionSession s("100\r6\r1.4\r");
    s.go();
    EXPECT_EQ(s.line(2), "COMPUTE COMMISSIONS");
    EXPECT_EQ(s.line(4), "INPUT SELLING PRICE ?");
    EXPECT_EQ(s.line(25), "");
    EXPECT_EQ(s.program.console().functionKey(3), "");

    CommissionSession f1("100\r6\r");
    // F1's text carries its own Enter, so no key is needed between it and the new price. F3 is
    // pressed in the middle of that price: one beep and an unchanged 5 show that its text is still
    // empty.
    f1.terminal.functionKey(1).type("5").functionKey(3).type("\r");
    f1.go();
    EXPECT_EQ(f1.line(4), "INPUT SELLING PRICE ? 5");
    EXPECT_EQ(f1.terminal.beeps(), 1);
}

TEST(Commission, OnePointFiveGoesToTheMainMenuWithTheKeysProgrammed) {
    CommissionSession s("100\r6\r");
    s.terminal.functionKey(3).type("1.5\r");
    s.go();
    EXPECT_EQ(s.terminal.beeps(), 1);  // F3 typed nothing at the follow-up
    EXPECT_EQ(s.line(2), "HEARTHRECKONER            MAIN MENU");
    EXPECT_EQ(s.program.console().functionKey(3), " 3 \r");
    EXPECT_TRUE(s.keyLineShown());

    CommissionSession f2("100\r6\r");
    f2.terminal.functionKey(2);
    f2.go();
    EXPECT_EQ(f2.line(2), "HEARTHRECKONER            MAIN MENU");
}

// The first sentence is on the screen before the arithmetic fails, so row 10 stands, row 12 stays
// blank and the message comes on row 13.
TEST(Commission, AnOverflowIsReportedAndLeadsToTheMainMenu) {
    CommissionSession s("1e38\r300\r");
    s.go();
    EXPECT_EQ(s.line(10), "A Selling Price of $ 1E+38  at  300 % will give a");
    EXPECT_EQ(s.line(12), "");
    EXPECT_EQ(s.line(13), "Overflow");
    EXPECT_EQ(s.line(15), "Hit <--' to continue ?");

    // The same entries with one more Enter, which answers the prompt under the message.
    CommissionSession t("1e38\r300\r\r");
    t.go();
    EXPECT_EQ(t.line(2), "HEARTHRECKONER            MAIN MENU");
}

}  // namespace
}  // namespace hr::test
