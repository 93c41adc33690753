#include <gtest/gtest.h>

#include <string>

#include "support/function_session.h"

namespace hr::test {
namespace {

// Start-up, then F4, Enter past the introduction, then the given keys.
struct AdderSession : FunctionSession {
    explicit AdderSession(const std::string& keys) : FunctionSession(4, "\r" + keys, false) {}
};

std::string totalLine(const std::string& total) { return std::string(59, ' ') + total; }

TEST(ColumnAdder, Introduction) {
    FunctionSession s(4, "x\r", false);
    s.go();
    EXPECT_EQ(s.line(8), "COLUMN ADDER");
    EXPECT_EQ(s.line(9), "");
    EXPECT_EQ(s.line(10), "This function will allow you to add columns of numbers together with a");
    EXPECT_EQ(s.line(11), "minimum of keystrokes.");
    EXPECT_EQ(s.line(13), "hit <--' to continue ? x");
    EXPECT_EQ(s.line(14), "?Redo from start");
    EXPECT_EQ(s.line(15), "?");
    EXPECT_TRUE(s.keyLineShown());
}

TEST(ColumnAdder, WorkedExampleAcrossTwoVisits) {
    AdderSession s("12.5\r7.5\r-5\r");
    s.go();
    EXPECT_EQ(s.row(1).substr(0, 65), "INPUT NUMBER" + std::string(47, ' ') + "TOTAL ");
    EXPECT_EQ(s.line(2), "NUMBER TO ADD: ? 12.5");
    EXPECT_EQ(s.line(3), totalLine(" 12.5"));
    EXPECT_EQ(s.line(4), "NUMBER TO ADD: ? 7.5");
    EXPECT_EQ(s.line(5), totalLine(" 20"));
    EXPECT_EQ(s.line(6), "NUMBER TO ADD: ? -5");
    EXPECT_EQ(s.line(7), totalLine(" 15"));
    EXPECT_EQ(s.line(8), "NUMBER TO ADD: ?");
    EXPECT_EQ(s.line(24), "Hit the <--' key with no number entered to return to main menu");
    EXPECT_EQ(s.line(25), "");

    // The empty entry ends the visit; the total stays for the next one.
    AdderSession again("12.5\r7.5\r-5\r\r\r");
    again.terminal.functionKey(4).type("\r1\r");
    again.go();
    EXPECT_EQ(again.line(2), "NUMBER TO ADD: ? 1");
    EXPECT_EQ(again.line(3), totalLine(" 16"));
    EXPECT_EQ(again.program.runningTotal(), Single(16.0f));
}

TEST(ColumnAdder, ZeroEndsLikeAnEmptyEntryAndAddsNothing) {
    for (const std::string end : {"0", ""}) {
        AdderSession s("4\r" + end + "\r");
        s.go();
        EXPECT_EQ(s.line(4), trimmed("NUMBER TO ADD: ? " + end));
        EXPECT_EQ(s.line(5), "HIT <--' TO CONTINUE?");
        EXPECT_EQ(s.program.runningTotal(), Single(4.0f));
        EXPECT_EQ(s.line(25), "");
    }
    // A visit that ends at once shows no total; Enter goes to the main menu with the key line.
    AdderSession s("\r\r");
    s.go();
    EXPECT_EQ(s.line(2), "HEARTHRECKONER            MAIN MENU");
    EXPECT_TRUE(s.keyLineShown());
    EXPECT_EQ(s.program.runningTotal(), Single(0.0f));
}

TEST(ColumnAdder, RefusedEntriesLeaveTheTotal) {
    AdderSession s("2\rabc\r3\r");
    s.go();
    EXPECT_EQ(s.line(4), "NUMBER TO ADD: ? abc");
    EXPECT_EQ(s.line(5), "?Redo from start");
    EXPECT_EQ(s.line(6), "NUMBER TO ADD: ? 3");
    EXPECT_EQ(s.line(7), totalLine(" 5"));
}

TEST(ColumnAdder, LinesScrollOverTheInstruction) {
    std::string keys;
    for (int i = 0; i < 11; ++i) keys += "1\r";
    AdderSession eleven(keys);
    eleven.go();
    EXPECT_EQ(eleven.line(23), totalLine(" 11"));
    // The twelfth entry is written over the start of the instruction.
    EXPECT_EQ(eleven.line(24), "NUMBER TO ADD: ? with no number entered to return to main menu");

    AdderSession twelve(keys + "1\r");
    twelve.go();
    // The entry and its total each scrolled the window, carrying the rest of the instruction up.
    EXPECT_EQ(twelve.line(1), totalLine(" 1"));
    EXPECT_EQ(twelve.line(22), "NUMBER TO ADD: ? 1ith no number entered to return to main menu");
    EXPECT_EQ(twelve.line(23), totalLine(" 12"));
    EXPECT_EQ(twelve.line(24), "NUMBER TO ADD: ?");
}

}  // namespace
}  // namespace hr::test
