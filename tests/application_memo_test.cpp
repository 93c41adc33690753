/*
 * Runs whole keyboard sessions through menu function 9 and compares the paper and the screens with
 * the expected text. The keys are fixed before the run starts, and what the printer port received
 * and what the screen showed are examined afterwards. memoLines builds the expected paper from the
 * same six texts that are typed, so a test states just the texts that differ from empty.
 * MemoSession has already run when its constructor returns; tests that arm a printer fault or have
 * no printer use FunctionSession and call go() themselves.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/function_session.h"
#include "support/printed_form.h"

namespace hr::test {
namespace {

// The six texts as the memo prints them.
struct MemoTexts {
    // Declared in the order the screen asks for them, which designated initializers must follow
    // too. A text left out stays empty, so memoLines({}) is the memo with its blanks unfilled.
    std::string client{}, realtor{}, phone{}, date{}, time{}, fee{};
};

// The result is compared character for character, so spelling, spacing and trailing blanks are
// part of the expectation, such as the blank that ends "you should bring the ". The realtor's text
// appears twice, after FROM and in the closing line. Two form feeds end the memo.
std::vector<std::string> memoLines(const MemoTexts& m) {
    const std::string rule(79, '-');
    // 24 blanks make the text after them start in column 25; the 9 below do the same for column
    // 10.
    const std::string col25(24, ' ');
    const std::string col10(9, ' ');
    return {
        "           M O R T G A G E   A P P L I C A T I O N    M E M O",
        rule,
        "",
        "TO:   " + m.client,
        "FROM:  " + m.realtor,
        "",
        "This is to remind you that at " + m.time + " on " + m.date + ",",
        "you have an appointment to apply for your mortgage loan.",
        "",
        "So that your loan may be processed without delay, you should bring the ",
        "following information with you:",
        rule,
        "",
        "",
        "Name, Address and Phone Number of Present Employer",
        "",
        "If with present employeer less than 2 years:",
        "  Name, Address and Phone Number of Previous Employeer",
        "",
        "Present Home Address",
        "If there less than 2 years, Previous Home Address",
        "",
        "W-2 Forms from the past 2 years.",
        "",
        "Name, Address, Account Number and Balance of --",
        col25 + "Checking Accounts",
        col25 + "Savings Accounts",
        col25 + "IRA Accounts",
        col25 + "Certificates of Deposit",
        col25 + "Car Loans",
        col25 + "Present Home Mortgage",
        col25 + "Credit Cards",
        col25 + "Other Loans",
        "",
        "Original Signed Contract on property mortgage is for",
        "",
        "Contract on Sale of Present Home if it is to be used as a",
        col10 + "down payment source",
        "",
        "Application Fee of $" + m.fee,
        col25 + "Includes:",
        col25 + "Application Processing",
        col25 + "Home Appraisal",
        col25 + "Credit Report",
        "",
        "Credit References --",
        col10 + "Name, Address & Account Numbers of Satisfied Loans",
        "",
        "Other Assets - Life insurance, Stocks, Bonds, Etc",
        "",
        "If part of income is derived from Alimony Payments --",
        col10 + "Copy of divorce decree",
        "",
        "If paying alimony --",
        col10 + "Recent cancelled check of Alimony & Child Support",
        col10 + "If paid through a court, name & address of court.",
        "",
        "If you've ever been Bankrupt, Copy of Bankruptcy Papers.",
        rule,
        "",
        "",
        "In case of any questions call me, " + m.realtor + " at " + m.phone,
        "\f",
        "\f",
    };
}

// A session with a printer at the memo, given what is typed at the six entries and the paper prompt.
struct MemoSession : FunctionSession {
    // The run happens here, so nothing can be set on the port or terminal beforehand.
    explicit MemoSession(const std::string& keys) : FunctionSession(9, keys) { run(); }
};

constexpr const char* mainMenuTitle = "HEARTHRECKONER            MAIN MENU";
// Six Enters for the entries and a seventh for the paper prompt.
const std::string allEmpty(7, '\r');

TEST(ApplicationMemo, EveryEntryEmptyLeavesTheFixedBlanks) {
    MemoSession s(allEmpty);
    // The reset comes once, ahead of the memo's first line.
    EXPECT_EQ(s.port.text(), printerReset + printedLines(memoLines({})));
    EXPECT_EQ(s.line(2), mainMenuTitle);
    EXPECT_TRUE(s.keyLineShown());
    // Back at the menu, function key 9 must again stand for typing 9 and Enter, with a blank on
    // either side of the digit.
    EXPECT_EQ(s.program.console().functionKey(9), " 9 \r");
}

TEST(ApplicationMemo, TextsAsTypedAndADateWithACommaInQuotes) {
    // An unquoted comma splits the date into two fields where one is wanted, so the entry is
    // refused and asked again; the quotes keep it whole. That makes eight Enters instead of seven.
    // The blanks around "Pat Doe" are dropped from the value.
    MemoSession s("  Pat Doe  \rLee Roe\r555-0100\rDecember 20, 2026\r\"December 20, 2026\"\r10 AM\r$150.00\r\r");
    // The fee is text and not a number, so the typed dollar sign follows the memo's own and the
    // line reads "Application Fee of $$150.00".
    EXPECT_EQ(s.port.text(), printerReset + printedLines(memoLines({.client = "Pat Doe",
                                                                    .realtor = "Lee Roe",
                                                                    .phone = "555-0100",
                                                                    .date = "December 20, 2026",
                                                                    .time = "10 AM",
                                                                    .fee = "$150.00"})));
    // The screen at the paper prompt, with the key line hidden.
    std::vector<std::string> rows = lines(s.shownBefore(1), 1, 25);
    // The echo keeps the blanks typed before "Pat Doe", although the memo drops them. The refused
    // date costs two rows: the message on row 12 and a bare question mark with the second attempt
    // on row 13.
    EXPECT_EQ(rows, (std::vector<std::string>{"",
                                              "",
                                              "A P P L Y I N G    F O R   Y O U R   M O R T G A G E    L O A N",
                                              "",
                                              "Client's Name ?   Pat Doe",
                                              "",
                                              "Realtor's Name ? Lee Roe",
                                              "",
                                              "Realtor's Phone Number ? 555-0100",
                                              "",
                                              "Date Application is to be taken ? December 20, 2026",
                                              "?Redo from start",
                                              "? \"December 20, 2026\"",
                                              "",
                                              "Time Application is to be taken ? 10 AM",
                                              "",
                                              "APPLICATION FEE ? $150.00",
                                              "",
                                              "",
                                              "",
                                              "",
                                              "",
                                              "Adjust paper, hit <--' to print",
                                              "?",
                                              ""}));
}

TEST(ApplicationMemo, TextTooLongForItsLineStartsANewOneAndWraps) {
    // The label takes 20 columns, and 20 + 85 is more than the 80 of a line.
    const std::string fee(85, '9');
    MemoSession s("\r\r\r\r\r" + fee + "\r\r");
    // Index 39, counted from 0, is the fee line of memoLines; adding or removing a line above it
    // there means changing the offset here.
    std::vector<std::string> expected = memoLines({});
    // "Application Fee of $" stands alone; the fee fills a line and goes on on the next.
    auto at = expected.begin() + 39;
    *at = "Application Fee of $";
    // The 85 digits split into a full line of 80 and a rest of 5. The insertion may move the
    // vector's storage, so the iterator must not be used after it.
    expected.insert(at + 1, {fee.substr(0, 80), fee.substr(80)});
    EXPECT_EQ(s.port.text(), printerReset + printedLines(expected));
}

TEST(ApplicationMemo, WithoutPrinterRefusesWithTheKeyLineHidden) {
    // The one Enter answers the refusal, as no entry is asked for without a printer.
    FunctionSession s(9, "\r", false);
    s.go();
    const ScreenImage& refusal = s.shownBefore(1);
    // The refusal stands on row 12 and its prompt on row 14, with the rest of the screen blank,
    // row 25 included.
    EXPECT_EQ(lines(refusal, 1, 25), (std::vector<std::string>{"", "",
                                                               "", "",
                                                               "", "",
                                                               "", "",
                                                               "", "",
                                                               "", "THIS FUNCTION REQUIRES A PRINTER",
                                                               "", "HIT <--' TO CONTINUE ?",
                                                               "", "",
                                                               "", "",
                                                               "", "",
                                                               "", "",
                                                               "", "",
                                                               ""}));
    EXPECT_EQ(s.line(2), mainMenuTitle);
    EXPECT_TRUE(s.keyLineShown());
    // Not even the reset goes out.
    EXPECT_TRUE(s.port.bytes().empty());
}

TEST(ApplicationMemo, PrinterErrorInTheMiddleOfTheMemo) {
    const std::string memo = printedLines(memoLines({}));
    const size_t failing = 4 + 1000;  // a byte inside the checklist, after the reset
    // The eighth Enter answers the error message. The fault has to be armed before go(), which
    // rules out MemoSession.
    FunctionSession s(9, allEmpty + "\r");
    s.port.failAt(failing, PortStatus{.timeout = true, .ioError = false, .paperOut = false});
    s.go();
    // Of the memo 999 characters arrive: 1004 less 4 for the reset and 1 for the failing byte
    // itself.
    EXPECT_EQ(s.port.text(), printerReset + memo.substr(0, failing - 5));
    const ScreenImage& message = s.shownBefore(1);
    // A timeout gives this message and lets the user carry on to the menu.
    EXPECT_EQ(lines(message, 20, 24),
              (std::vector<std::string>{"", "DEVICE ERROR", "DO YOU HAVE PAPER IN YOUR PRINTER?", "",
                                        "Hit <--' to continue ?"}));
    EXPECT_EQ(s.line(2), mainMenuTitle);
}

}  // namespace
}  // namespace hr::test
