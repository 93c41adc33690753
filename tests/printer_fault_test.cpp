#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/raised_error.h"
#include "support/session.h"

namespace hr::test {
namespace {

// Keys from the main menu that print one form and come back to the menu.
struct FormScript {
    const char* name;
    std::string keys;
};

// Every printed form; each new form adds its line.
const std::vector<FormScript> forms = {
    {"ownership costs", " 5 \rPat Realtor\rLee Client\r150000\r120000\r30\r10\r1800\r600\r5\r28\r60000\rY\r\r\r"},
    {"closing costs", " 8 \r100000\r\r\r\r\r90000\r2400\r\r\r450\r\r" + std::string(15, '\r')},
    {"application memo", " 9 \r" + std::string(7, '\r')},
};

struct Fault {
    const char* name;
    PortStatus status;
    int code;
};
const Fault faults[] = {
    {"out of paper", {false, true, true}, errc::outOfPaper},
    {"device fault", {false, true, false}, errc::deviceFault},
    {"time-out", {true, false, false}, errc::deviceTimeout},
};

// Start-up with colour and a printer, then 5 into the column adder and back to the menu.
std::string startWithTotal() { return Session::startupKeys(true, true) + " 4 \r\r5\r0\r\r"; }
constexpr size_t resetBytes = 4;

// A session's bytes once one form has printed whole, the start-up reset left out.
std::string cleanForm(const FormScript& form) {
    Session s;
    s.terminal.keepSnapshots(false);
    s.terminal.type(startWithTotal() + form.keys);
    s.run();
    return s.port.text().substr(resetBytes);
}

// The printer's column after these bytes: printable characters since the last carriage return.
size_t columnAfter(const std::string& bytes) {
    const size_t lineStart = bytes.rfind('\r');
    size_t column = 0;
    for (size_t i = lineStart == std::string::npos ? 0 : lineStart + 1; i < bytes.size(); ++i)
        if (static_cast<unsigned char>(bytes[i]) >= 32) ++column;
    return column;
}

std::string withoutLineEnds(std::string text) {
    for (size_t at; (at = text.find("\r\n")) != std::string::npos;) text.erase(at, 2);
    return text;
}

// The form once more after a fault: byte for byte the same when the fault left
// the printer at the start of a line; else its first line continues the one the
// fault left open (wrapping at 80 as the printer does) and the rest is the same.
void expectWholeAgain(const std::string& reprint, const std::string& whole, size_t column) {
    if (column == 0) {
        EXPECT_EQ(reprint, whole);
        return;
    }
    const size_t firstLineEnd = whole.find("\r\n") + 2;
    const std::string rest = whole.substr(firstLineEnd);
    ASSERT_GE(reprint.size(), rest.size());
    EXPECT_EQ(reprint.substr(reprint.size() - rest.size()), rest);
    EXPECT_EQ(withoutLineEnds(reprint.substr(0, reprint.size() - rest.size())),
              withoutLineEnds(whole.substr(0, firstLineEnd)));
}

bool atMainMenu(const Session& s) { return s.line(2) == "HEARTHRECKONER            MAIN MENU"; }

void expectMenuKeysProgrammed(Session& s) {
    for (int key = 1; key <= 10; ++key)
        EXPECT_EQ(s.program.console().functionKey(key), " " + std::to_string(key) + " \r") << "F" << key;
}

// The fault at byte k of the form: the right message, then (for the faults the
// program recovers from) the main menu with every key, the settings and the
// adder's total as they were, and the same form printed whole once more.
void faultEveryByte(const FormScript& form) {
    const std::string whole = cleanForm(form);
    ASSERT_FALSE(whole.empty()) << form.name;
    for (const Fault& fault : faults) {
        for (size_t k = 1; k <= whole.size(); ++k) {
            SCOPED_TRACE(std::string(form.name) + ", " + fault.name + " at byte " + std::to_string(k));
            Session s;
            s.terminal.keepSnapshots(false);
            s.port.failAt(resetBytes + k, fault.status);
            s.terminal.type(startWithTotal() + form.keys);
            if (fault.code == errc::deviceFault) {
                s.run();
                ASSERT_TRUE(s.exitStatus.has_value());
                EXPECT_EQ(*s.exitStatus, 1);
                continue;
            }
            s.terminal.type("\r");  // the recovery's prompt
            size_t before = 0;
            bool checked = false;
            s.terminal.onKeysRunOut([&](ScriptedTerminal& t) {
                if (checked) return false;
                checked = true;
                EXPECT_TRUE(atMainMenu(s));
                expectMenuKeysProgrammed(s);
                EXPECT_EQ(s.program.settings().colorMonitor, 1);
                EXPECT_EQ(s.program.settings().noPrinter, 0);
                EXPECT_EQ(s.program.runningTotal(), Single(5.0f));
                EXPECT_EQ(s.port.text().substr(resetBytes), whole.substr(0, k - 1));
                before = s.port.bytes().size();
                t.type(form.keys);
                return true;
            });
            s.run();
            ASSERT_FALSE(s.exitStatus.has_value());
            ASSERT_TRUE(checked);
            EXPECT_TRUE(atMainMenu(s));
            expectWholeAgain(s.port.text().substr(before), whole, columnAfter(whole.substr(0, k - 1)));
        }
    }
}

TEST(PrinterFaults, AtEveryByteOfTheStartupReset) {
    for (const Fault& fault : faults) {
        for (size_t k = 1; k <= resetBytes; ++k) {
            SCOPED_TRACE(std::string(fault.name) + " at byte " + std::to_string(k));
            Session s;
            s.port.failAt(k, fault.status);
            s.terminal.type(Session::startupKeys(true, true) + "\r");
            s.run();
            if (fault.code == errc::deviceFault) {
                ASSERT_TRUE(s.exitStatus.has_value());
                EXPECT_EQ(*s.exitStatus, 1);
                continue;
            }
            ASSERT_TRUE(atMainMenu(s));
            expectMenuKeysProgrammed(s);
            EXPECT_EQ(s.program.settings().colorMonitor, 1);
            EXPECT_EQ(s.program.settings().noPrinter, 0);
        }
    }
}

TEST(PrinterFaults, AtEveryByteOfEveryForm) {
    for (const FormScript& form : forms) faultEveryByte(form);
}

}  // namespace
}  // namespace hr::test
