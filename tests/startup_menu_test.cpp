/*
 * Scripted keys drive a whole program run, and the tests then check the screens, settings, printer
 * bytes and host notices it left behind. Keys are queued before the run starts, because the run
 * stops as soon as the program waits for a key and the script is empty. The screen checked at the
 * end is therefore the one that was waiting for the next key. Screens already overwritten are read
 * from the snapshots taken at each blocking wait, and the ones seen during a delay from the paused
 * screens.
 */
#include <gtest/gtest.h>

#include "common/exit_status.h"
#include "devices/wait_watch.h"
#include "support/session.h"

namespace hr::test {
namespace {

TEST(Startup, TitleQuestionsAndTheMenu) {
    Session s;
    // With its defaults this is Enter, n, n: past the title, no colour monitor, no printer.
    s.terminal.type(Session::startupKeys());
    s.run();
    const auto& shots = s.terminal.snapshots();
    // Title, colour question, printer question and menu each block once, so four snapshots are the
    // least. The assertion stops the test before the indexing below could run past the end.
    ASSERT_GE(shots.size(), 4u);
    // The title with its prompt; the key line stays hidden.
    EXPECT_EQ(rowText(shots[0], 6),
              std::string(18, ' ') + "H E A R T H R E C K O N E R      V 3.0" + std::string(24, ' '));
    EXPECT_EQ(line(shots[0], 8), std::string(20, ' ') + "The Realtor's Financial Office Aide");
    EXPECT_EQ(line(shots[0], 23), std::string(29, ' ') + "hit <--' to continue ?");
    EXPECT_EQ(line(shots[0], 25), "");
    EXPECT_EQ(line(shots[1], 15), "    Do you have a Color Monitor  (Y/N) ?");
    // The printer question covers the colour question exactly.
    EXPECT_EQ(rowText(shots[2], 15), "    Do you have a Printer  (Y/N) ?      " + std::string(40, ' '));
    const ScreenImage& menu = shots.back();
    EXPECT_EQ(line(menu, 1), "");
    EXPECT_EQ(line(menu, 2), "HEARTHRECKONER            MAIN MENU");
    EXPECT_EQ(line(menu, 3), std::string(35, '-'));
    EXPECT_EQ(line(menu, 4), " 1 - COMPUTE COMMISSIONS");
    EXPECT_EQ(line(menu, 8), " 5 - ESTIMATE COSTS / TAX BENEFITS OF HOME OWNERSHIP");
    EXPECT_EQ(line(menu, 13), "10 - UTILITIES AND END PROGRAM");
    EXPECT_EQ(line(menu, 14), "");
    EXPECT_EQ(line(menu, 15), "");
    EXPECT_EQ(line(menu, 16), "Use keys F1 through F10 to choose a function ?");
    // Compared untrimmed because the field is 8 columns wide: the key's number, then its text " 1
    // " with Enter drawn as character 0x1b, then padding.
    EXPECT_EQ(rowText(menu, 25).substr(0, 8), "1 1 \x1b   ");
    // The flag is inverted: answering n to the printer question stores 1.
    EXPECT_EQ(s.program.settings().noPrinter, 1);
    EXPECT_EQ(s.program.settings().colorMonitor, 0);
    EXPECT_EQ(s.program.settings().letteringColor, Single(0.0f));
    EXPECT_EQ(menu.at(2, 1).attr, 0x07);
    EXPECT_TRUE(s.port.bytes().empty());
}

TEST(Startup, OtherKeysAreIgnoredAndYesSetsColorsAndResetsThePrinter) {
    Session s;
    // Enter passes the title. F1 and x are dropped and Y answers the colour question; F3 and q are
    // dropped and y declares the printer. The last Enter answers the top-of-form pause, so both
    // letter cases are covered.
    s.terminal.type("\r").functionKey(1).type("xY").functionKey(3).type("qy").type("\r");
    s.run();
    const UserSettings& settings = s.program.settings();
    EXPECT_EQ(settings.colorMonitor, 1);
    EXPECT_EQ(settings.noPrinter, 0);
    EXPECT_EQ(settings.letteringColor, Single(14.0f));
    EXPECT_EQ(settings.backgroundColor, Single(1.0f));
    EXPECT_EQ(s.terminal.screen().at(2, 1).attr, makeAttribute(14, 1, false));
    EXPECT_EQ(s.terminal.screen().borderColor, 1);
    // ESC @ resets the printer, and carriage return and line feed follow it.
    EXPECT_EQ(s.port.bytes(), (std::vector<std::uint8_t>{27, 64, 13, 10}));
    // The top-of-form prompt stood where the questions were.
    bool sawTopOfForm = false;
    // The menu has replaced this prompt by the end of the run, so all snapshots are searched
    // instead of relying on a fixed index.
    for (const auto& shot : s.terminal.snapshots())
        sawTopOfForm |= line(shot, 15) == "    Set your Printer to Top of Form  --  Hit <--' to Continue. ?";
    EXPECT_TRUE(sawTopOfForm);
}

struct MenuCase {
    const char* typed;
    bool valid;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// MenuCase; without it a failure would print the raw bytes of the struct.
void PrintTo(const MenuCase& c, std::ostream* os) { *os << '"' << c.typed << '"'; }

class MenuChoice : public ::testing::TestWithParam<MenuCase> {};

TEST_P(MenuChoice, InvalidChoicesShowInvalidInputAndPause) {
    Session s;
    s.terminal.type(Session::startupKeys()).type(GetParam().typed).type("\r");
    s.run();
    // A recorded pause is the sign of refusal. A valid choice opens its function, which runs out
    // of keys without pausing.
    bool invalid = !s.terminal.pauses().empty();
    EXPECT_EQ(invalid, !GetParam().valid) << GetParam().typed;
    if (invalid) {
        EXPECT_EQ(s.terminal.pauses().front().count(), 999);
    }
}

// The limits apply after rounding: 0.4 falls to 0 and is refused, while 10.49 falls to 10 and is
// accepted. 0.5 must count as 1, so rounding halves to even would break it. 256 and 1e30 check
// that large numbers are refused and do not wrap into the range 1 to 10.
INSTANTIATE_TEST_SUITE_P(Rounding, MenuChoice,
                         ::testing::Values(MenuCase{"", false}, MenuCase{"0.4", false}, MenuCase{"11", false},
                                           MenuCase{"-3", false}, MenuCase{"256", false}, MenuCase{"1e30", false},
                                           MenuCase{"0.5", true}, MenuCase{"10.4", true}, MenuCase{"2.5", true},
                                           MenuCase{"10.49", true}),
                         [](const ::testing::TestParamInfo<MenuCase>& param) {
                             // Test names may hold only letters, digits and underscores, and must
                             // be unique. Typed texts such as "0.4" or "" cannot serve, so the
                             // index does: "0.5" becomes 6_valid.
                             return std::to_string(param.index) + (param.param.valid ? "_valid" : "_invalid");
                         });

TEST(MainMenu, TheHostHearsTheKeyLabelsAndEachKindOfEntryAsTheyChange) {
    Session s;
    // F5 supplies both the number and Enter. The name gets no Enter, so the run ends inside the
    // text entry and its wait is the last one recorded.
    s.terminal.type(Session::startupKeys(false, true)).functionKey(5).type("agent");
    s.run();
    EXPECT_EQ(s.line(6), "ENTER REALTOR'S NAME ? agent");
    // The menu's keys type their numbers and Enter (the left arrow); the function hides the line.
    KeyLabels menu;
    for (int key = 1; key <= 10; ++key) menu[static_cast<size_t>(key - 1)] = std::to_string(key) + " \x1b";
    // Exactly two notices are expected, so telling the host about unchanged labels again would
    // fail here.
    EXPECT_EQ(s.terminal.keyLabels(), (std::vector<KeyLabels>{menu, KeyLabels{}}));
    // At the menu the keys are named by the functions they choose; the function's screen names none.
    ASSERT_EQ(s.terminal.keyNames().size(), 2u);
    EXPECT_EQ(s.terminal.keyNames()[0][0], (KeyName{"COMPUTE COMMISSIONS", "Commission"}));
    EXPECT_EQ(s.terminal.keyNames()[0][9], (KeyName{"UTILITIES AND END PROGRAM", "Utilities"}));
    EXPECT_EQ(s.terminal.keyNames()[1], KeyNames{});
    // The title's pause takes only Enter, the two questions Y or N, the printer's pause Enter, the
    // menu a number, the name text.
    EXPECT_EQ(s.terminal.waits(), (std::vector{Wait::forEntry(EntryKind::enter), Wait::forKey("YN"),
                                              Wait::forEntry(EntryKind::enter), Wait::forEntry(EntryKind::number),
                                              Wait::forEntry(EntryKind::text)}));
}

TEST(MainMenu, InvalidInputStandsBelowTheEntryDuringThePause) {
    Session s;
    // F2 adds " 2 " and Enter to the 1 already typed. The blank between the digits does not split
    // the number, and the result is above 10.
    s.terminal.type(Session::startupKeys()).type("1").functionKey(2);  // reads 12
    s.run();
    ASSERT_EQ(s.terminal.pauses().size(), 1u);
    // This screen is copied when the pause begins, so the message must be shown before the program
    // pauses.
    const ScreenImage& paused = s.terminal.pausedScreens().front();
    EXPECT_EQ(line(paused, 16), "Use keys F1 through F10 to choose a function ? 1 2");
    EXPECT_EQ(line(paused, 17), "");
    EXPECT_EQ(line(paused, 18), "INVALID INPUT");
    // After the pause the menu is drawn again and waits on row 16.
    EXPECT_EQ(s.line(16), "Use keys F1 through F10 to choose a function ?");
    EXPECT_EQ(s.program.console().cursorRow(), 16);
}

// The questions answered with one key poll for it, and polling never ends the
// program: Ctrl+C and Ctrl+Break there are dropped and the question waits on.
TEST(Startup, ABreakAtTheOneKeyQuestionsIsDropped) {
    for (KeyEvent quit : {KeyEvent::character(3), KeyEvent::breakKey()}) {
        Session s;
        s.terminal.type("\r").key(quit).type("n").key(quit).type("n");  // the colour and printer questions
        // 10 opens the utilities, and 4 leads to the question that confirms the end.
        s.terminal.type(" 10 \r4\r").key(quit).type("Y");               // the end's Y or N
        s.run();
        // Had a break been obeyed, the status would be afterBreak and the thanks would be missing.
        EXPECT_EQ(s.exitStatus, exit_status::confirmedEnd);
        EXPECT_EQ(trimmed(s.row(10)), "THANK YOU FOR USING HEARTHRECKONER");
    }
}

TEST(MainMenu, ABreakTypedDuringThePauseIsReadBeforeTheKeysTypedAheadOfIt) {
    for (KeyEvent quit : {KeyEvent::character(3), KeyEvent::breakKey()}) {
        Session s;
        s.terminal.type(Session::startupKeys()).type("\r");
        // The empty entry above is invalid and causes the pause. Both keys then arrive together
        // and the break overtakes F1, so the menu is drawn again with nothing after its prompt.
        // Queued singly, F1 would be read first and choose function 1.
        s.terminal.typeAhead({KeyEvent::extended(scan::f1), quit});
        s.run();
        EXPECT_EQ(s.exitStatus, exit_status::afterBreak);
        EXPECT_EQ(trimmed(s.row(2)), "HEARTHRECKONER            MAIN MENU");
        EXPECT_EQ(trimmed(s.row(16)), "Use keys F1 through F10 to choose a function ?");
        EXPECT_EQ(trimmed(s.row(17)), "*Break*");
    }
}

// A printer whose wait for a byte is ended by Ctrl+C or Ctrl+Break.
class BrokenWaitPort : public PrinterPort {
public:
    bool available() const override { return true; }
    PortResult send(std::span<const std::uint8_t>) override { throw BreakDuringWait{}; }
};

// Session has a recording port built in, so the program is assembled by hand around this one. The
// terminal, port and clock are declared first and so outlive the program.
TEST(Startup, ABreakWhileThePrinterTakesNoByteEndsTheProgramWithBreak) {
    ScriptedTerminal terminal;
    BrokenWaitPort port;
    FixedClock clock;
    Program program{terminal, port, clock, mainMenuTable()};
    terminal.type(Session::startupKeys(false, true));
    int status = 0;
    // ScriptEnded is deliberately not caught: if the break were lost and the menu reached, it
    // would escape and fail the test.
    try {
        program.run();
    } catch (const ProgramEnd& end) {
        status = end.exitStatus;
    }
    EXPECT_EQ(status, exit_status::afterBreak);
    EXPECT_EQ(trimmed(terminal.row(15)), "    Set your Printer to Top of Form  --  Hit <--' to Continue. ?");
    EXPECT_EQ(trimmed(terminal.row(16)), "");
    EXPECT_EQ(trimmed(terminal.row(17)), "*Break*");
    // The break text starts two rows below the prompt, on 17, and the cursor rests on the row
    // after it.
    EXPECT_EQ(terminal.screen().cursorRow, 18);
    EXPECT_EQ(trimmed(terminal.row(25)), "");
}

TEST(MainMenu, ALetterIsRefusedWithoutShowingTheMenuAgain) {
    Session s;
    s.terminal.type(Session::startupKeys()).type("a\r");
    s.run();
    // The letter is still on the screen because text that is no number is asked for again on the
    // rows below. A number out of range instead brings the pause and a fresh menu.
    EXPECT_EQ(s.line(16), "Use keys F1 through F10 to choose a function ? a");
    EXPECT_EQ(s.line(17), "?Redo from start");
    EXPECT_EQ(s.line(18), "?");
}

}  // namespace
}  // namespace hr::test
