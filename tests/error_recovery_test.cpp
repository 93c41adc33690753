/*
 * Drives error recovery in two ways: by scripted sessions, whose typed keys and failing printer
 * port lead the program into an error, and by calling runErrorRecovery directly with a raised
 * code. Keys and port failures are queued before the run, and the screen rows are read after it.
 * Some errors show a message and wait for Enter, while others throw ProgramEnd after reporting the
 * place.
 */
#include <gtest/gtest.h>

#include "shell/places.h"
#include "shell/shell.h"
#include "support/session.h"

namespace hr::test {
namespace {

// Start-up with a Y to the printer question and Enter at the top-of-form prompt.
std::string printerStartup() { return "\rny\r"; }

TEST(ErrorRecovery, NoPrinterGivesTheSixLineMessageThenTheMenu) {
    Session s(false);
    s.terminal.type(printerStartup());
    s.run();
    // The empty line of the message is the row below the top-of-form prompt.
    EXPECT_EQ(s.lines(16, 22),
              (std::vector<std::string>{"", "IS YOUR PRINTER TURNED ON?", "", "DEVICE ERROR",
                                        "DO YOU HAVE PAPER IN YOUR PRINTER?", "", "Hit <--' to continue ?"}));
    // The session stops at the continue prompt, its keys used up, and the failed printer has not
    // changed this setting.
    EXPECT_EQ(s.program.settings().noPrinter, 0);

    Session t(false);
    // The x with its Enter is refused, and the second Enter alone answers the repeated prompt.
    t.terminal.type(printerStartup()).type("x\r\r");
    t.run();
    EXPECT_EQ(t.line(2), "HEARTHRECKONER            MAIN MENU");
    EXPECT_TRUE(t.keyLineShown());
    // The refused letter asked again with the prompt.
    const ScreenImage& beforeMenu = t.shownBefore(1);
    EXPECT_EQ(line(beforeMenu, 23), "?Redo from start");
    EXPECT_EQ(line(beforeMenu, 24), "Hit <--' to continue ?");
}

TEST(ErrorRecovery, TimeoutAndOutOfPaperMessages) {
    struct Case {
        PortStatus status;
        std::vector<std::string> lines;
    };
    for (const Case& c : {Case{{true, false, false}, {"", "DEVICE ERROR", "DO YOU HAVE PAPER IN YOUR PRINTER?", ""}},
                          Case{{false, true, true}, {"", "PRINTER NOT READY.  CHECK PAPER AND POWER", ""}}}) {
        Session s;
        // Bytes count from 1: the first, 27, gets through and the second meets the failure, which
        // is why the port ends up holding just that one.
        s.port.failAt(2, c.status);
        s.terminal.type(printerStartup());
        s.run();
        // Both ends of the range are included, so a four-line message reads rows 16 to 20, the
        // last being the prompt.
        std::vector<std::string> shown = s.lines(16, 16 + static_cast<int>(c.lines.size()));
        std::vector<std::string> expected = c.lines;
        expected.push_back("Hit <--' to continue ?");
        EXPECT_EQ(shown, expected);
        EXPECT_EQ(s.port.bytes(), (std::vector<std::uint8_t>{27}));
    }
}

TEST(ErrorRecovery, DeviceFaultEndsTheProgramWithTheStandardReport) {
    Session s;
    // Only the last flag differs from the "not ready" case above, yet this one ends the program
    // instead of prompting.
    s.port.failAt(3, PortStatus{false, true, false});
    s.terminal.type(printerStartup());
    s.run();
    ASSERT_TRUE(s.exitStatus.has_value());
    EXPECT_EQ(*s.exitStatus, 1);
    EXPECT_EQ(s.line(16), "");
    EXPECT_EQ(s.line(17), "Device Fault in line " + std::to_string(place::startupPrinterReset));
    EXPECT_EQ(s.line(18), "");
    // The report fills rows 16 to 18, leaving the cursor at the start of the next.
    EXPECT_EQ(s.terminal.screen().cursorRow, 19);
    EXPECT_EQ(s.terminal.screen().cursorColumn, 1);
}

TEST(ErrorRecovery, ArithmeticErrorsShowTheirMessageAndReprogramTheKeys) {
    struct Case {
        int code;
        const char* message;
    };
    for (Case c : {Case{5, "Illegal function call"}, Case{6, "Overflow"}, Case{11, "Division by zero"}}) {
        Session s;
        Console& con = s.program.console();
        // Emptied first, so that the text found at the end can only come from the recovery.
        con.setFunctionKey(3, "");
        // Must be queued before the direct call, which waits at the prompt for it.
        s.terminal.type("\r");
        runErrorRecovery(s.program, RaisedError(c.code));
        EXPECT_EQ(s.line(1), "");
        EXPECT_EQ(s.line(2), c.message);
        EXPECT_EQ(s.line(3), "");
        EXPECT_EQ(s.line(4), "Hit <--' to continue ?");
        EXPECT_EQ(con.functionKey(3), " 3 \r");
    }
}

TEST(ErrorRecovery, OtherCodesReportTheirPlace) {
    Session s;
    // The error below carries no place of its own, so the report takes this one; the second error
    // brings 7004 itself.
    s.program.at(6120);
    EXPECT_THROW(runErrorRecovery(s.program, RaisedError(53)), ProgramEnd);
    EXPECT_EQ(s.line(2), "Unprintable error in line 6120");
    Session t;
    EXPECT_THROW(runErrorRecovery(t.program, RaisedError(errc::deviceFault, 7004)), ProgramEnd);
    EXPECT_EQ(t.line(2), "Device Fault in line 7004");
}

TEST(ErrorRecovery, AFunctionNumbersItsPlacesFromItsMenuEntry) {
    // The place is the entry's number times 1000 plus the step: 7 * 1000 + 42 = 7042. The menu
    // choice typed is 1, the entry's position, not its number.
    const MenuEntry entries[] = {{7, " 7 - FAULT", "Fault", [](Program& program) {
                                      program.step(42);
                                      throw RaisedError(errc::deviceFault);
                                  }}};
    Session s(true, entries);
    s.terminal.type(Session::startupKeys()).type("1\r");
    s.run();
    EXPECT_EQ(s.exitStatus, 1);
    EXPECT_EQ(s.line(9), "Device Fault in line 7042");
}

}  // namespace
}  // namespace hr::test
