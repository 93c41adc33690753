/*
 * Checks how the console lays out text on 25 rows of 80 columns, how a typed line is edited and
 * how single keys are polled. A scripted terminal supplies the keys and records the screens sent
 * to it, while the console holds the image that most checks read. Keys are queued first;
 * readNumber and readText then use them up to an Enter or a break, whereas pollKey takes one at a
 * time and gives an empty string when none is ready. Each test builds its own terminal and
 * console, so no cursor, color or key text carries over.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <optional>
#include <string>

#include "common/exit_status.h"
#include "common/program_end.h"
#include "common/raised_error.h"
#include "console/console.h"
#include "console/line_entry.h"
#include "support/session.h"

namespace hr::test {
namespace {

struct ConsoleFixture : ::testing::Test {
    // Has to be declared before the console, which is constructed from it: members are built in
    // order of declaration and destroyed in reverse.
    ScriptedTerminal terminal;
    Console con{terminal};

    std::string row(int r) const { return trimmed(con.rowText(r)); }
};

using ConsoleItems = ConsoleFixture;

TEST_F(ConsoleItems, NumberFollowsTextWithItsSignPositionAndTrailingBlank) {
    // Both blanks in the expected row come from the number: the first is the place of its sign,
    // the second its trailing blank.
    con.print("COST", Single(1500.0f)).print("X");
    EXPECT_EQ(row(1), "COST 1500 X");
}

TEST_F(ConsoleItems, NumberThatDoesNotFitStartsANewLine) {
    // " 123456.8 " is 10 characters: at column 75 (0-based 74... ) it needs 10 of the 6 left.
    con.locate(1, 75);
    con.printNumber(123456.8f);
    EXPECT_EQ(con.cursorRow(), 2);
    EXPECT_EQ(row(2), " 123456.8");
    // From column 70 eleven columns are left, so the ten characters fit and the number stays on
    // row 5.
    con.locate(5, 70);
    con.printNumber(123456.8f);
    EXPECT_EQ(row(5), std::string(69, ' ') + " 123456.8");
}

TEST_F(ConsoleItems, TextAtColumnOneNeverMovesAndLongTextWraps) {
    std::string longText(100, 'x');
    // At column 1 a new line would gain nothing, so 100 characters are split into 80 and 20.
    con.printText(longText);
    EXPECT_EQ(row(1), std::string(80, 'x'));
    EXPECT_EQ(row(2), std::string(20, 'x'));
    // From column 60 only 21 columns are left for 30 characters, so the text moves to row 5 as a
    // whole and row 4 stays empty.
    con.locate(4, 60);
    con.printText(std::string(30, 'y'));
    EXPECT_EQ(row(4), "");
    EXPECT_EQ(row(5), std::string(30, 'y'));
}

TEST_F(ConsoleItems, ZonesAndTabs) {
    // Zones are 14 columns wide, so the second one starts at column 15.
    con.print("", zone, "A");
    EXPECT_EQ(row(1), std::string(14, ' ') + "A");
    // Column 61 lies in the zone from 57 to 70. The next would start at 71 with only 10 columns
    // left, too few for a zone, so the cursor goes to the next row.
    con.locate(2, 61);
    con.nextZone();
    EXPECT_EQ(con.cursorRow(), 3);
    EXPECT_EQ(con.cursorColumn(), 1);
    // Column 35 is already past 30, so the tab is reached on the next row. A second tab to the
    // same column then stays where it is.
    con.locate(5, 35);
    con.tabTo(30);
    EXPECT_EQ(con.cursorRow(), 6);
    EXPECT_EQ(con.cursorColumn(), 30);
    con.tabTo(30);
    EXPECT_EQ(con.cursorColumn(), 30);
}

TEST_F(ConsoleItems, EightyCharactersAndEndLineLeaveAnEmptyRowSeventyNineDoNot) {
    // The 80th character already moves the cursor to row 2, and ending the line moves it on to row
    // 3. After 79 characters the cursor is still on row 1.
    con.printText(std::string(80, 'a')).endLine();
    EXPECT_EQ(con.cursorRow(), 3);
    con.clearScreen();
    con.printText(std::string(79, 'a')).endLine();
    EXPECT_EQ(con.cursorRow(), 2);
}

TEST_F(ConsoleItems, EndingALineOnRow24ScrollsUnderTheKeyLine) {
    con.programMenuKeys();
    con.showKeyLine();
    con.print("first").endLine();
    // Taken before the scroll so that row 25 can be compared afterwards: only rows 1 to 24 may
    // move.
    std::string keyLine = con.rowText(25);
    con.locate(24, 1);
    con.print("last").endLine();
    EXPECT_EQ(row(1), "");
    EXPECT_EQ(row(23), "last");
    EXPECT_EQ(row(24), "");
    EXPECT_EQ(con.cursorRow(), 24);
    EXPECT_EQ(con.rowText(25), keyLine);
}

TEST_F(ConsoleItems, BadPositionsAndColorsRaiseIllegalFunctionCall) {
    // While the key line is shown, row 25 is closed to the cursor; this makes the pair 25, 1 below
    // a bad position.
    con.showKeyLine();
    for (auto [r, c] : {std::pair{0, 1}, {25, 1}, {1, 0}, {1, 81}}) {
        try {
            con.locate(r, c);
            ADD_FAILURE() << r << "," << c;
        } catch (const RaisedError& e) {
            EXPECT_EQ(e.code(), errc::illegalFunctionCall);
        }
    }
    con.hideKeyLine();
    // Also places the cursor for the color check at the end. The refused color calls in between
    // don't move it.
    EXPECT_NO_THROW(con.locate(25, 1));
    EXPECT_THROW(con.setColors(32, 0, 0), RaisedError);
    EXPECT_THROW(con.setColors(7, -1, 0), RaisedError);
    EXPECT_THROW(con.setColors(7, 0, 16), RaisedError);
    // The foreground carries blinking as an extra 16, so 30 is 14 + 16. The background is taken
    // modulo 8, so 9 becomes 1.
    con.setColors(30, 9, 3);  // 14 blinking on 1, border 3
    con.printText("a");
    EXPECT_EQ(con.image().at(25, 1).attr, makeAttribute(14, 1, true));
    EXPECT_EQ(con.image().borderColor, 3);
}

TEST(KeyLine, MenuKeysShowNumberBlankAndArrowInReverseVideo) {
    ScriptedTerminal terminal;
    Console con{terminal};
    con.programMenuKeys();
    con.showKeyLine();
    std::string expected;
    for (int n = 1; n <= 10; ++n) {
        std::string label = " " + std::to_string(n) + " \x1b";
        // A field is eight columns wide: the key's digit, its label and blanks. F10 shows the
        // digit 0, because 10 % 10 is 0, followed by its label with the full 10.
        std::string field = std::to_string(n % 10) + label;
        expected += field + std::string(8 - field.size(), ' ');
    }
    EXPECT_EQ(con.rowText(25), expected);
    // Column 1 holds the digit in normal video, columns 2 to 5 hold F1's four-character label in
    // reverse, and the padding from column 6 is normal again.
    EXPECT_EQ(con.image().at(25, 1).attr, 0x07);
    EXPECT_EQ(con.image().at(25, 2).attr, 0x70);
    EXPECT_EQ(con.image().at(25, 5).attr, 0x70);
    EXPECT_EQ(con.image().at(25, 6).attr, 0x07);
    con.setFunctionKey(3, "");
    // The third field starts at offset 16, after two fields of eight. Changing a key while the
    // line is shown redraws it at once.
    EXPECT_EQ(con.rowText(25).substr(16, 8), "3       ");
    con.hideKeyLine();
    EXPECT_EQ(con.rowText(25), std::string(80, ' '));
    EXPECT_THROW(con.setFunctionKey(11, "x"), RaisedError);
}

// Line editing: each case types keys into a text entry and reads what came back.
struct EditCase {
    // Also becomes the suffix of the test's name, so it has to be unique and may hold only
    // letters, digits and underscores.
    const char* name;
    // Without the closing Enter, which the test body adds.
    std::vector<KeyEvent> keys;
    std::string expected;
};

// The cast keeps codes above 127 positive where char is signed.
KeyEvent ch(char c) { return KeyEvent::character(static_cast<std::uint8_t>(c)); }
KeyEvent ext(std::uint8_t s) { return KeyEvent::extended(s); }

std::vector<KeyEvent> typed(const std::string& s) {
    std::vector<KeyEvent> keys;
    for (char c : s) keys.push_back(ch(c));
    return keys;
}

// Lets a case chain typed text and special keys in the order they are pressed. The left operand is
// taken by value so it can be extended and returned.
std::vector<KeyEvent> operator+(std::vector<KeyEvent> a, const std::vector<KeyEvent>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// GoogleTest finds this through the namespace of EditCase and uses it to name a failing case
// instead of dumping its bytes.
void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

class LineEditing : public ::testing::TestWithParam<EditCase> {};

TEST_P(LineEditing, KeysEditTheEntry) {
    ScriptedTerminal terminal;
    Console con{terminal};
    for (const KeyEvent& k : GetParam().keys) terminal.key(k);
    terminal.type("\r");
    // The returned text is not used; the edited entry is checked on the screen, behind its
    // question mark.
    readText(con);
    EXPECT_EQ(line(con.image(), 1), "? " + GetParam().expected);
}

// In InsertOffAfterArrow the first left arrow ends insert mode, so after two arrows the Z
// overwrites the b: aZc. In ControlCodesActLikeTheirKeys code 29 twice moves the cursor onto the b
// and code 18 turns insert on, so the hyphen goes in front of it: a-bc.
INSTANTIATE_TEST_SUITE_P(
    Keys, LineEditing,
    ::testing::Values(
        EditCase{"Overwrite", typed("abc") + std::vector{ext(scan::left), ext(scan::left)} + typed("X"), "aXc"},
        EditCase{"Insert", typed("abc") + std::vector{ext(scan::left), ext(scan::insert)} + typed("XY"), "abXYc"},
        EditCase{"InsertOffAfterArrow",
                 typed("abc") + std::vector{ext(scan::insert), ext(scan::left), ext(scan::left)} + typed("Z"), "aZc"},
        EditCase{"Escape", typed("abc") + std::vector{ch(27)} + typed("d"), "d"},
        EditCase{"CtrlEnd",
                 typed("abcdef") + std::vector{ext(scan::left), ext(scan::left), ext(scan::left), ext(scan::ctrlEnd)},
                 "abc"},
        EditCase{"Backspace", typed("abc") + std::vector{ch(8)} + typed("d"), "abd"},
        EditCase{"BackspaceMidLine", typed("abc") + std::vector{ext(scan::left), ch(8)}, "ac"},
        EditCase{"Del", typed("abc") + std::vector{ext(scan::left), ext(scan::left), ext(scan::del)}, "ac"},
        EditCase{"EndThenType",
                 typed("abc") + std::vector{ext(scan::left), ext(scan::left), ext(scan::end)} + typed("d"), "abcd"},
        EditCase{"RightStopsAtEnd", typed("ab") + std::vector{ext(scan::right)} + typed("c"), "abc"},
        EditCase{"ControlCodesActLikeTheirKeys", typed("abc") + std::vector{ch(29), ch(29), ch(18)} + typed("-"),
                 "a-bc"},
        EditCase{"ToneKeysDoNothing", typed("ab") + std::vector{ext(scan::home), ext(scan::up), ch(2), ch(11)}, "ab"},
        EditCase{"CtrlPageDownTypesCodeOne", typed("a") + std::vector{ext(scan::ctrlPageDown)}, "a\x01"},
        // The entry starts behind "? " in column 3: a tab fills columns 4 to 8.
        EditCase{"TabToColumnEight", typed("a") + std::vector{ch(9)} + typed("b"), "a     b"}),
    [](const ::testing::TestParamInfo<EditCase>& param) { return std::string(param.param.name); });

TEST(LineEntry, ToneKeysBeepAndEnterTakesTheWholeBufferWhereverTheCursorIs) {
    ScriptedTerminal terminal;
    Console con{terminal};
    // Only Home gives the tone. The two left arrows leave the cursor on the 2, yet Enter still
    // takes 123.
    terminal.type("123").key(ext(scan::home)).key(ext(scan::left)).key(ext(scan::left)).type("\r");
    EXPECT_EQ(readNumber(con), Single(123.0f));
    EXPECT_EQ(terminal.beeps(), 1);
    EXPECT_EQ(con.cursorRow(), 2);
    EXPECT_FALSE(con.image().cursorVisible);
}

TEST(LineEntry, AFunctionKeyTypesItsTextIntoTheEntry) {
    ScriptedTerminal terminal;
    Console con{terminal};
    con.programMenuKeys();
    // F1 types blank, 1, blank and Enter, so the entry ends without a typed Enter. The blank
    // between the digits is skipped, which makes 51.
    terminal.type("5").functionKey(1);
    EXPECT_EQ(readNumber(con), Single(51.0f));
    EXPECT_EQ(line(con.image(), 1), "? 5 1");
}

TEST(LineEntry, RefusalsWithAndWithoutPrompt) {
    ScriptedTerminal terminal;
    Console con{terminal};
    // Text printed beforehand is not known to the entry, so the second attempt shows only the
    // question mark. A prompt passed as an argument is repeated, as the second half shows.
    con.printText("PRICE ");
    terminal.type("1,000\r").type("7\r");
    EXPECT_EQ(readNumber(con), Single(7.0f));
    EXPECT_EQ(line(con.image(), 1), "PRICE ? 1,000");
    EXPECT_EQ(line(con.image(), 2), "?Redo from start");
    EXPECT_EQ(line(con.image(), 3), "? 7");

    con.clearScreen();
    // 1e39 is a well-formed number but above the single-precision limit of about 3.4e38, so the
    // overflow message comes before the usual refusal.
    terminal.type("1e39\r").type("2\r");
    EXPECT_EQ(readNumber(con, "RATE "), Single(2.0f));
    EXPECT_EQ(line(con.image(), 1), "RATE ? 1e39");
    EXPECT_EQ(line(con.image(), 2), "Overflow");
    EXPECT_EQ(line(con.image(), 3), "?Redo from start");
    EXPECT_EQ(line(con.image(), 4), "RATE ? 2");
}

TEST(LineEntry, The256thCharacterIsRefusedWithTheTone) {
    ScriptedTerminal terminal;
    Console con{terminal};
    // 255 characters fit; the 256th gives the tone and is dropped, and Enter is still accepted.
    terminal.type(std::string(256, '7')).type("\r");
    readText(con);
    EXPECT_EQ(terminal.beeps(), 1);
    // 2 + 255 characters from row 1: three full rows and 17 on the fourth.
    EXPECT_EQ(line(con.image(), 4), std::string(17, '7'));
    EXPECT_EQ(con.cursorRow(), 5);
}

TEST(LineEntry, AnEntryThatWrapsOnRow24ScrollsWithItsStart) {
    ScriptedTerminal terminal;
    Console con{terminal};
    // The question mark and its blank take columns 70 and 71, nine characters fill the row up to
    // column 80, and the other eleven wrap.
    con.locate(24, 70);
    terminal.type(std::string(20, 'z')).type("\r");
    readText(con);
    // The wrap scrolled once, the end of the entry once more.
    EXPECT_EQ(line(con.image(), 22), std::string(69, ' ') + "? " + std::string(9, 'z'));
    EXPECT_EQ(line(con.image(), 23), std::string(11, 'z'));
    EXPECT_EQ(con.cursorRow(), 24);
}

TEST(LineEntry, ThePromptAndItsQuestionMarkWrapWhereTheyReachTheLineEnd) {
    ScriptedTerminal terminal;
    Console con{terminal};
    // RATE and its blank fill columns 75 to 79 and the question mark takes column 80, so its blank
    // opens row 2. Printed text would have moved to the next row as a whole instead of splitting
    // here.
    con.locate(1, 75);
    terminal.type("5\r");
    EXPECT_EQ(readNumber(con, "RATE "), Single(5.0f));
    EXPECT_EQ(line(con.image(), 1), std::string(74, ' ') + "RATE ?");
    EXPECT_EQ(line(con.image(), 2), " 5");
}

TEST(LineEntry, TheCursorIsABlockWhileInsertIsOn) {
    ScriptedTerminal terminal;
    Console con{terminal};
    terminal.type("a").key(ext(scan::insert)).type("b").key(ext(scan::left)).type("\r");
    readText(con);
    struct Seen {
        int column;
        bool block;
    };
    // One entry for each key read, showing the cursor just before it. Insert turns the block on
    // without moving; the left arrow turns it off again.
    const Seen expected[] = {{3, false}, {4, false}, {4, true}, {5, true}, {4, false}};
    // Has to stop the test on a mismatch, because the loop indexes the snapshots by the expected
    // count.
    ASSERT_EQ(terminal.snapshots().size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const ScreenImage& seen = terminal.snapshots()[i];
        EXPECT_TRUE(seen.cursorVisible) << i;
        EXPECT_EQ(seen.cursorColumn, expected[i].column) << i;
        EXPECT_EQ(seen.cursorBlock, expected[i].block) << i;
    }
    EXPECT_FALSE(con.image().cursorVisible);
}

TEST(LineEntry, CtrlCAndCtrlBreakEndTheProgramWithBreak) {
    for (KeyEvent quit : {ch(3), KeyEvent::breakKey()}) {
        ScriptedTerminal terminal;
        Console con{terminal};
        // Shown so that the empty row 25 below proves that the break removes the key line.
        con.showKeyLine();
        terminal.type("12").key(quit);
        EXPECT_THROW(readNumber(con), ProgramEnd);
        // Reads what the terminal was sent rather than the console's image, since the last screen
        // has to go out before the exception leaves.
        EXPECT_EQ(line(terminal.screen(), 1), "? 12");
        EXPECT_EQ(line(terminal.screen(), 2), "*Break*");
        EXPECT_EQ(terminal.screen().cursorRow, 3);
        EXPECT_EQ(line(terminal.screen(), 25), "");
        EXPECT_TRUE(terminal.screen().cursorVisible);
    }
}

// A terminal that takes no output lets a signal in while the last screen goes out.
struct SignalAfterBreak : ScriptedTerminal {
    bool breakRead = false;
    std::optional<KeyEvent> nextKey(bool wait) override {
        std::optional<KeyEvent> key = ScriptedTerminal::nextKey(wait);
        // Stays true once a break was read, so later screens are hit while those before the break
        // go out normally.
        breakRead = breakRead || (key && isBreak(*key));
        return key;
    }
    void show(const ScreenImage& image) override {
        // The screen is recorded first, then the signal ends the program in the middle of sending
        // it.
        ScriptedTerminal::show(image);
        if (breakRead) throw ProgramEnd{exit_status::afterSignal(SIGTERM)};
    }
};

TEST(LineEntry, TheBreakDecidesTheStatusWhateverComesWhileTheLastScreenGoesOut) {
    SignalAfterBreak terminal;
    Console con{terminal};
    terminal.type("12").key(ch(3));
    try {
        readNumber(con);
        FAIL() << "the break did not end the program";
    } catch (const ProgramEnd& end) {
        // The signal's status was thrown later, yet the break was read first and its status must
        // win.
        EXPECT_EQ(end.exitStatus, exit_status::afterBreak);
    }
}

TEST(PollKey, ReportsCharactersExtendedKeysAndFunctionKeyTexts) {
    ScriptedTerminal terminal;
    Console con{terminal};
    con.programMenuKeys();
    // With its text removed, F5 is reported as an extended key instead of typing characters.
    con.setFunctionKey(5, "");
    terminal.type("Q").functionKey(5).functionKey(2).ctrlBreak();
    EXPECT_EQ(con.pollKey(), "Q");
    // An extended key is a zero character followed by its scan code. The list of characters is
    // needed because a string literal would end at the zero.
    EXPECT_EQ(con.pollKey(), std::string({'\0', static_cast<char>(scan::f1 + 4)}));
    EXPECT_EQ(con.pollKey(), " ");
    EXPECT_EQ(con.pollKey(), "2");
    EXPECT_EQ(con.pollKey(), " ");
    EXPECT_EQ(con.pollKey(), "\r");
    EXPECT_EQ(con.pollKey(), "\x03");
    EXPECT_EQ(con.pollKey(), "");
}

TEST(PollKey, ABreakTypedAheadComesFirstAndCancelsTheFunctionKeyText) {
    for (KeyEvent quit : {ch(3), KeyEvent::breakKey()}) {
        ScriptedTerminal terminal;
        Console con{terminal};
        con.programMenuKeys();
        terminal.functionKey(2);
        // Takes only the first character of F2's text; the 2, a blank and Enter are still pending.
        EXPECT_EQ(con.pollKey(), " ");
        // Typed while F2's text is still being typed: the break comes before the rest of it and before x.
        terminal.typeAhead({ch('x'), quit, ch('y')});
        EXPECT_EQ(con.pollKey(), "\x03");
        // The pending rest of F2's text is gone, while x, typed before the break, is kept and
        // comes after it.
        EXPECT_EQ(con.pollKey(), "x");
        EXPECT_EQ(con.pollKey(), "y");
        EXPECT_EQ(con.pollKey(), "");
    }
}

TEST(PollKey, AnEmptyFunctionKeyGivesTheToneInLineEntry) {
    ScriptedTerminal terminal;
    Console con{terminal};
    con.setFunctionKey(5, "");
    // The key adds nothing to the entry and gives one tone, so the 4 is read unchanged.
    terminal.type("4").functionKey(5).type("\r");
    EXPECT_EQ(readNumber(con), Single(4.0f));
    EXPECT_EQ(terminal.beeps(), 1);
}

}  // namespace
}  // namespace hr::test
