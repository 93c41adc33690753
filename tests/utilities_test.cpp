/*
 * Runs the utilities screen from typed keys to shown cells: a test queues keys on a session's
 * scripted terminal, calls go(), then compares text, attributes, cursor, pauses and stored
 * settings. Keys have to be queued before go(), which plays the session until the keys run out or
 * the program ends. Screens from the middle of a run are fetched by how many keys were still
 * unread, or from the pictures taken during pauses. The expected texts of the utilities and
 * confirmation screens are shared constants, and several tests slice them by row, so adding or
 * removing a row there shifts those slices.
 */
#include <gtest/gtest.h>

#include "support/function_session.h"

namespace hr::test {
namespace {

// A session at the utilities screen; colour says how the colour question was answered.
struct UtilitiesSession : FunctionSession {
    // The colour answer defaults to yes, since colours can be changed only then; the tests of the
    // refusal pass false. The choice of the screen is made here, so a test queues only the keys
    // that follow it.
    explicit UtilitiesSession(bool color = true) : FunctionSession(10, "", false, color) {}
    const UserSettings& settings() { return program.settings(); }
};

// The colours a session starts with, lettering 14 and background 1 in the screen's own table;
// tests of refused input expect them to survive.
constexpr std::uint8_t yellowOnBlue = makeAttribute(14, 1, false);
constexpr std::uint8_t keyLabel = 0x70;

// Every cell of the text window, and every key-line cell that is no label, in attr.
bool wholeScreenIn(const ScreenImage& screen, std::uint8_t attr) {
    for (int r = 1; r <= 25; ++r)
        for (int c = 1; c <= 80; ++c) {
            // Label cells are let through in row 25 only; the same attribute anywhere else fails
            // the check. Where the labels stand is not looked at here, the text of the key line is
            // compared separately.
            std::uint8_t a = screen.at(r, c).attr;
            if (a != attr && !(r == 25 && a == keyLabel)) return false;
        }
    return true;
}

// Rows 1 to 24 of the screen, index 0 being row 1. The part from begin() + 17 is rows 18 to 24,
// the four choices and the entry, which tests compare alone when only the entry matters.
const std::vector<std::string> utilitiesScreen = {
    "",
    "This program will allow you to customize your Monitor's color",
    "to your own preference.",
    "",
    "Use Number keys 0 to 7 to choose your backround color",
    "Use Number keys 0 to 14 to choose your lettering color",
    "",
    "0        Black                    8      Gray",
    "1        Blue                     9      Light Blue",
    "2        Green                   10      Light Green",
    "3        Cyan                    11      Light Cyan",
    "4        Red                     12      Light Red",
    "5        Magenta                 13      Light Magenta",
    "6        Brown                   14      Yellow",
    "7        White                   15      High-Intensity White",
    "",
    "",
    "Use F1 to set lettering color",
    "Use F2 to set backround color",
    "Use F3 to RETURN to main menu",
    "Use F4 to END PROGRAM",
    "?",
    "",
    "",
};

TEST(Utilities, ScreenKeepsOnlyTheFirstFourKeys) {
    UtilitiesSession s;
    s.go();
    EXPECT_EQ(s.lines(1, 24), utilitiesScreen);
    // Each key takes 8 columns, ten of them filling the 80. Key 1 shows its number, then its text
    // " 1 \r" with the Enter drawn as code 0x1b, then blanks; keys 5 to 10 show the number alone
    // because their text is empty.
    EXPECT_EQ(s.row(25),
              "1 1 \x1b   2 2 \x1b   3 3 \x1b   4 4 \x1b   5       6       7       8       9       0       ");
    for (int key = 5; key <= 10; ++key) EXPECT_EQ(s.program.console().functionKey(key), "") << key;
    EXPECT_EQ(s.program.console().cursorRow(), 22);
    EXPECT_EQ(s.program.console().cursorColumn(), 3);
    EXPECT_TRUE(wholeScreenIn(s.terminal.screen(), yellowOnBlue));
}

TEST(Utilities, WithoutAColorMonitorTheColorKeysOnlyAnswerAndAskAgain) {
    UtilitiesSession s(false);
    // An answer adds six rows: the message, four choices and a new entry. The entry starts in row
    // 22, so after two answers it would stand in row 34; the window has scrolled by 10 to keep it
    // in row 24, and the first entry is now in row 12. "?  1" has two blanks, one from the prompt
    // and one from the key's text.
    s.terminal.functionKey(1).functionKey(2);
    s.go();
    // The four lines and the entry follow below each answer; the window scrolls.
    EXPECT_EQ(s.lines(12, 24),
              (std::vector<std::string>{
                  "?  1", "You said you didn't have a Color Monitor!", "Use F1 to set lettering color",
                  "Use F2 to set backround color", "Use F3 to RETURN to main menu", "Use F4 to END PROGRAM", "?  2",
                  "You said you didn't have a Color Monitor!", "Use F1 to set lettering color",
                  "Use F2 to set backround color", "Use F3 to RETURN to main menu", "Use F4 to END PROGRAM", "?"}));
    // The answer about the monitor does not hold the program up, unlike the refusals of a colour,
    // which pause.
    EXPECT_TRUE(s.terminal.pauses().empty());
    EXPECT_TRUE(wholeScreenIn(s.terminal.screen(), 0x07));

    UtilitiesSession menu(false);
    menu.terminal.functionKey(3);
    menu.go();
    EXPECT_EQ(menu.line(2), "HEARTHRECKONER            MAIN MENU");
    // The utilities screen empties keys 5 to 10, so going back has to give all ten their menu
    // texts again.
    for (int key = 1; key <= 10; ++key)
        EXPECT_EQ(menu.program.console().functionKey(key), " " + std::to_string(key) + " \r") << key;

    UtilitiesSession end(false);
    end.terminal.functionKey(4);
    end.go();
    EXPECT_EQ(end.line(2), "YOU HAVE ELECTED TO END THE PROGRAM");
}

// What the screen turned to after one choice.
std::string whatFollows(const Session& s) {
    // Rows 2 and 24 tell the other screens apart, while "asked again" needs rows 18 to 24 exactly
    // as first drawn, with the refused entry wiped. The final "?" matches no expected outcome, so
    // an unknown screen fails its case.
    if (s.line(2) == "HEARTHRECKONER            MAIN MENU") return "menu";
    if (s.line(2) == "YOU HAVE ELECTED TO END THE PROGRAM") return "confirmation";
    if (s.line(24) == "Choose a lettering color (0 - 15) ?") return "lettering";
    if (s.line(24) == "Choose a backround color (0 - 7) ?") return "background";
    if (s.lines(18, 24) == std::vector<std::string>(utilitiesScreen.begin() + 17, utilitiesScreen.end()))
        return "asked again";
    return "?";
}

TEST(Utilities, ChoicesAreTestedBeforeTheyAreRounded) {
    struct Case {
        const char* typed;
        const char* follows;
    };
    for (const Case& c : {
             Case{"", "asked again"},
             Case{"0", "asked again"},
             Case{"5", "asked again"},
             Case{"6", "asked again"},
             Case{"4.2", "asked again"},
             Case{"-0.5", "asked again"},
             Case{"-1E30", "asked again"},
             Case{"1E30", "asked again"},
             Case{"-0.4", "lettering"},
             Case{"0.4", "lettering"},
             Case{"1", "lettering"},
             Case{"1.4", "lettering"},
             Case{"1.5", "background"},
             Case{"2", "background"},
             Case{"2.5", "menu"},
             Case{"3", "menu"},
             Case{"3.5", "confirmation"},
             Case{"4", "confirmation"},
         }) {
        // A fresh session for each case, because an accepted choice leaves the screen and the next
        // case has to start from it.
        UtilitiesSession s;
        s.terminal.type(std::string(c.typed) + "\r");
        s.go();
        EXPECT_EQ(whatFollows(s), c.follows) << '"' << c.typed << '"';
    }
}

TEST(Utilities, AWipedEntryIsAskedForAgainInItsPlace) {
    UtilitiesSession s;
    // Three refused entries, five keys in all. shownBefore(3) is the screen with "6\r\r" still
    // unread, shownBefore(1) the one with the last Enter unread, shownBefore(0) the one at the
    // end.
    s.terminal.type("5\r6\r\r");
    s.go();
    const std::vector<std::string> choiceRows(utilitiesScreen.begin() + 17, utilitiesScreen.end());
    // Waiting for the 6, for the last Enter, and after it.
    for (const std::size_t back : {3u, 1u, 0u}) EXPECT_EQ(lines(s.shownBefore(back), 18, 24), choiceRows) << back;
    // The entry stays in row 22 after three refusals: with a colour monitor nothing scrolls, and
    // the cursor returns to just after the prompt.
    EXPECT_EQ(s.program.console().cursorRow(), 22);
    EXPECT_EQ(s.program.console().cursorColumn(), 3);
}

TEST(Utilities, ANewColorRedrawsTheWholeScreenAndTheBorder) {
    UtilitiesSession s;
    s.terminal.functionKey(1).type("4\r").functionKey(2).type("2\r").functionKey(3);
    s.go();
    // Waiting for F2 after the lettering, and for F3 after the background.
    const ScreenImage& afterLettering = s.shownBefore(4);
    EXPECT_EQ(lines(afterLettering, 1, 24), utilitiesScreen);
    EXPECT_TRUE(wholeScreenIn(afterLettering, makeAttribute(4, 1, false)));
    EXPECT_EQ(afterLettering.borderColor, 1);
    const ScreenImage& afterBackground = s.shownBefore(1);
    EXPECT_EQ(lines(afterBackground, 1, 24), utilitiesScreen);
    EXPECT_TRUE(wholeScreenIn(afterBackground, makeAttribute(4, 2, false)));
    EXPECT_EQ(afterBackground.borderColor, 2);
    // The settings are checked beside the picture because a refused colour can be stored without
    // being shown, as later tests expect.
    EXPECT_EQ(s.settings().letteringColor, Single(4.0f));
    EXPECT_EQ(s.settings().backgroundColor, Single(2.0f));
    EXPECT_TRUE(s.terminal.pauses().empty());

    // The colours stay for the rest of the run.
    EXPECT_EQ(s.line(2), "HEARTHRECKONER            MAIN MENU");
    EXPECT_TRUE(wholeScreenIn(s.terminal.screen(), makeAttribute(4, 2, false)));
}

TEST(Utilities, LetteringFromSixteenBlinksAndRoundsHalvesAway) {
    struct Case {
        const char* typed;
        std::uint8_t attr;
    };
    // The rounded number gives the colour by its remainder from 16, and blinking from 16 up: 15.5
    // becomes 16, so colour 0 blinking; 30 is 14 blinking; 31.4 becomes 31, so 15 blinking.
    for (const Case& c : {Case{"0", makeAttribute(0, 1, false)}, Case{"-0.4", makeAttribute(0, 1, false)},
                          Case{"15.5", makeAttribute(0, 1, true)}, Case{"30", makeAttribute(14, 1, true)},
                          Case{"31.4", makeAttribute(15, 1, true)}}) {
        UtilitiesSession s;
        s.terminal.functionKey(1).type(std::string(c.typed) + "\r");
        s.go();
        EXPECT_TRUE(wholeScreenIn(s.terminal.screen(), c.attr)) << c.typed;
        // The setting keeps the number as typed, 15.5 and not 16; rounding happens only when the
        // attribute is made.
        EXPECT_EQ(s.settings().letteringColor, Single(std::stof(c.typed))) << c.typed;
    }
}

// The message stands during the pause; afterwards the screen is built again as it was.
void expectSameColorsRefused(const UtilitiesSession& s, std::uint8_t attrKept) {
    // ASSERT, since the next lines index the first pause and its picture. It leaves only this
    // helper, so the caller's own checks still run after a failure.
    ASSERT_EQ(s.terminal.pauses().size(), 1u);
    // The length fits 0.45 for each step with the fraction dropped: 3456 steps give 1555.2, and
    // the 2666 steps of the range message give 1199.7, hence 1199.
    EXPECT_EQ(s.terminal.pauses()[0].count(), 1555);  // 3456 steps
    // The entry, an empty line, the message ended.
    EXPECT_EQ(lines(s.terminal.pausedScreens()[0], 22, 24),
              (std::vector<std::string>{"", "YOU CAN'T HAVE THE SAME LETTERING AND BACKROUND COLORS", ""}));
    EXPECT_EQ(s.lines(1, 24), utilitiesScreen);
    EXPECT_TRUE(wholeScreenIn(s.terminal.screen(), attrKept));
}

TEST(Utilities, SameColorsAreComparedAsTheyShowAndTheRefusedValueIsKept) {
    // Against background 1 all five show as colour 1: 1.2 rounds down, 0.5 rounds up, 17 and 17.4
    // are 1 with blinking. Blinking does not make the two colours different.
    for (const char* typed : {"1", "1.2", "0.5", "17", "17.4"}) {
        UtilitiesSession s;
        s.terminal.functionKey(1).type(std::string(typed) + "\r");
        s.go();
        SCOPED_TRACE(typed);
        expectSameColorsRefused(s, yellowOnBlue);
        EXPECT_EQ(s.settings().letteringColor, Single(std::stof(typed)));
    }

    // A later change of the other colour applies the kept lettering too: blinking blue on cyan.
    UtilitiesSession later;
    later.terminal.functionKey(1).type("17\r").functionKey(2).type("3\r");
    later.go();
    EXPECT_TRUE(wholeScreenIn(later.terminal.screen(), makeAttribute(1, 3, true)));
    EXPECT_EQ(later.terminal.screen().borderColor, 3);
}

TEST(Utilities, BackgroundLikeTheLetteringIsRefusedButStored) {
    UtilitiesSession s;
    // The background moves to 3 first, because lettering 1 on the starting background 1 would
    // itself be refused and add a second pause. Only the last change then fails, leaving 1 on 3 on
    // the screen.
    s.terminal.functionKey(2).type("3\r").functionKey(1).type("1\r").functionKey(2).type("1\r");
    s.go();
    expectSameColorsRefused(s, makeAttribute(1, 3, false));
    EXPECT_EQ(s.settings().backgroundColor, Single(1.0f));
    // The border stays with the background that is shown, not with the refused one now in the
    // settings.
    EXPECT_EQ(s.terminal.screen().borderColor, 3);

    UtilitiesSession blinking;
    // 0.6 rounds to 1 and meets lettering 17, which shows as 1; the setting still holds 0.6.
    blinking.terminal.functionKey(2).type("3\r").functionKey(1).type("17\r").functionKey(2).type("0.6\r");
    blinking.go();
    expectSameColorsRefused(blinking, makeAttribute(1, 3, true));
    EXPECT_EQ(blinking.settings().backgroundColor, Single(0.6f));
}

TEST(Utilities, ColorsOutOfRangeAreRefusedAndLeaveEverythingAsItWas) {
    struct Case {
        bool lettering;
        const char* typed;
        const char* message;
    };
    // The background is judged as typed, so 7.1 is refused although it would round to 7. Lettering
    // is accepted up to 31 after rounding, whatever the message says: 31.4 passes in the blinking
    // test, 31.5 is refused here, and so is -0.5 while -0.4 passes.
    for (const Case& c : {
             Case{false, "9", "Choice must be between 0 and 7"},
             Case{false, "7.1", "Choice must be between 0 and 7"},
             Case{false, "-1", "Choice must be between 0 and 7"},
             Case{false, "-0.5", "Choice must be between 0 and 7"},
             Case{false, "-1E30", "Choice must be between 0 and 7"},
             Case{true, "40", "Choice must be between 0 and 15"},
             Case{true, "31.5", "Choice must be between 0 and 15"},
             Case{true, "1E30", "Choice must be between 0 and 15"},
             Case{true, "-0.5", "Choice must be between 0 and 15"},
         }) {
        UtilitiesSession s;
        s.terminal.functionKey(c.lettering ? 1 : 2).type(std::string(c.typed) + "\r");
        s.go();
        SCOPED_TRACE(c.typed);
        ASSERT_EQ(s.terminal.pauses().size(), 1u);
        EXPECT_EQ(s.terminal.pauses()[0].count(), 1199);  // 2666 steps
        // The message follows the entry's line, left open.
        const ScreenImage& paused = s.terminal.pausedScreens()[0];
        const char* question =
            c.lettering ? "Choose a lettering color (0 - 15) ? " : "Choose a backround color (0 - 7) ? ";
        EXPECT_EQ(line(paused, 23), question + std::string(c.typed));
        const std::string message = c.message;
        EXPECT_EQ(rowText(paused, 24).substr(0, message.size() + 1), message + " ");
        EXPECT_EQ(paused.cursorRow, 24);
        // The cursor stands right behind the message, with no new line begun: "Choice must be
        // between 0 and 7" has 30 characters, so column 31.
        EXPECT_EQ(paused.cursorColumn, static_cast<int>(message.size()) + 1);
        EXPECT_EQ(s.lines(1, 24), utilitiesScreen);
        EXPECT_TRUE(wholeScreenIn(s.terminal.screen(), yellowOnBlue));
        // An out-of-range colour is not stored, in contrast to one refused for matching the other
        // colour.
        EXPECT_EQ(s.settings().letteringColor, Single(14.0f));
        EXPECT_EQ(s.settings().backgroundColor, Single(1.0f));
    }

    // A refused lettering colour does not stand in the way of the next change.
    UtilitiesSession after;
    after.terminal.functionKey(1).type("40\r").functionKey(2).type("4\r");
    after.go();
    EXPECT_TRUE(wholeScreenIn(after.terminal.screen(), makeAttribute(14, 4, false)));
    // No exit status means the run stopped because the keys were used up, not because the program
    // ended.
    EXPECT_EQ(after.exitStatus, std::nullopt);
}

// The first four rows are shown once; the four from begin() + 4 are what each further asking
// repeats.
const std::vector<std::string> confirmationScreen = {
    "", "YOU HAVE ELECTED TO END THE PROGRAM",
    "", "Are you sure this is what you want to do?",
    "", "Hit the Y if you are sure, the N will take you back into the program.",
    "", "",
};

TEST(Utilities, ConfirmationAsksAgainBelowForEveryOtherKey) {
    UtilitiesSession s;
    // Three keys that are neither Y nor N: a letter, F5 as an extended key, and Enter. Each
    // repeats four rows, so the 8 first rows and 3 times 4 fill rows 1 to 20.
    s.terminal.functionKey(4).type("x").key(KeyEvent::extended(scan::f1 + 4)).type("\r");
    s.go();
    std::vector<std::string> expected = confirmationScreen;
    for (int again = 0; again < 3; ++again)
        expected.insert(expected.end(), confirmationScreen.begin() + 4, confirmationScreen.end());
    EXPECT_EQ(s.lines(1, 20), expected);
    EXPECT_EQ(s.line(21), "");
    EXPECT_EQ(s.row(25).substr(0, 32), "1 1 \x1b   2 2 \x1b   3 3 \x1b   4 4 \x1b   ");
    EXPECT_EQ(s.exitStatus, std::nullopt);

    for (const char* no : {"n", "N"}) {
        UtilitiesSession back;
        back.terminal.functionKey(4).type(no);
        back.go();
        EXPECT_EQ(back.lines(1, 24), utilitiesScreen) << no;
        EXPECT_EQ(back.exitStatus, std::nullopt);
    }
}

TEST(Utilities, YesShowsTheFarewellAndEndsWithStatusZero) {
    for (const char* yes : {"y", "Y"}) {
        UtilitiesSession s;
        // The text after the answer has to stay unread: the program ends without waiting for a
        // key, which keysLeft() confirms below.
        s.terminal.functionKey(4).type(yes).type("keys nobody reads");
        s.go();
        SCOPED_TRACE(yes);
        EXPECT_EQ(s.exitStatus, 0);
        // All 25 rows are compared here, not 24, because the key line is switched off and its row
        // must be blank too.
        std::vector<std::string> expected(25, "");
        expected[4] = "CLOSING FILES";
        expected[9] = "THANK YOU FOR USING HEARTHRECKONER";
        EXPECT_EQ(s.lines(1, 25), expected);
        EXPECT_TRUE(wholeScreenIn(s.terminal.screen(), yellowOnBlue));  // the key line went in the screen's colours
        EXPECT_EQ(s.terminal.screen().cursorRow, 21);
        EXPECT_EQ(s.terminal.screen().cursorColumn, 1);
        // The terminal is left with a visible cursor that is not a block, below the farewell text.
        EXPECT_TRUE(s.terminal.screen().cursorVisible);
        EXPECT_FALSE(s.terminal.screen().cursorBlock);
        EXPECT_FALSE(s.keyLineShown());
        EXPECT_TRUE(s.terminal.keysLeft());
    }
}

}  // namespace
}  // namespace hr::test
