#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "common/raised_error.h"
#include "support/session.h"

namespace hr::test {
namespace {

// Keys from the main menu that print one form and come back to the menu; keys after
// the printout wait for the program to ask, so that its polls do not take them.
struct FormScript {
    const char* name;
    std::string keys;
    std::string afterPrintout{};

    void typeInto(ScriptedTerminal& t) const {
        t.type(keys);
        if (!afterPrintout.empty()) t.whenWaited().type(afterPrintout);
    }
};

// Every printed form; each new form adds its line.
const std::vector<FormScript> forms = {
    {"ownership costs", " 5 \rPat Realtor\rLee Client\r150000\r120000\r30\r10\r1800\r600\r5\r28\r60000\rY\r\r\r"},
    {"closing costs", " 8 \r100000\r\r\r\r\r90000\r2400\r\r\r450\r\r" + std::string(15, '\r')},
    {"application memo", " 9 \r" + std::string(7, '\r')},
    {"amortization schedule", " 6 \r100000\r10\r2\r1\r\r", "\r"},
    {"loan comparison", " 7 \r100000\r9.5\r30\r1\r\r"},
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
    s.terminal.type(startWithTotal());
    form.typeInto(s.terminal);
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

// The form as it prints when the printer's column stands at column before it starts
// (a fault in the middle of a line leaves it there): printed whole, with nothing lost.
std::string formFromColumn(const FormScript& form, size_t column) {
    Session s;
    s.terminal.keepSnapshots(false);
    s.terminal.type(startWithTotal());
    size_t before = 0;
    bool started = false;
    s.terminal.onKeysRunOut([&](ScriptedTerminal& t) {
        if (started) return false;
        started = true;
        s.program.printer().printText(std::string(column, 'x'));
        before = s.port.bytes().size();
        form.typeInto(t);
        return true;
    });
    s.run();
    return s.port.text().substr(before);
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
    std::map<size_t, std::string> fromColumn{{0, whole}};
    ASSERT_EQ(formFromColumn(form, 0), whole) << form.name;
    ASSERT_FALSE(whole.empty()) << form.name;
    for (const Fault& fault : faults) {
        for (size_t k = 1; k <= whole.size(); ++k) {
            SCOPED_TRACE(std::string(form.name) + ", " + fault.name + " at byte " + std::to_string(k));
            Session s;
            s.terminal.keepSnapshots(false);
            s.port.failAt(resetBytes + k, fault.status);
            s.terminal.type(startWithTotal());
            form.typeInto(s.terminal);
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
                form.typeInto(t);
                return true;
            });
            s.run();
            ASSERT_FALSE(s.exitStatus.has_value());
            ASSERT_TRUE(checked);
            EXPECT_TRUE(atMainMenu(s));
            const size_t column = columnAfter(whole.substr(0, k - 1));
            if (!fromColumn.contains(column)) fromColumn[column] = formFromColumn(form, column);
            EXPECT_EQ(s.port.text().substr(before), fromColumn[column]);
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
