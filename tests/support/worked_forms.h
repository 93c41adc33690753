#pragma once

#include <string>
#include <vector>

#include "devices/form_kind.h"
#include "support/scripted_terminal.h"

namespace hr::test {

// Keys from the main menu that print one form and come back to the menu; keys after
// the printout wait for the program to ask, so that its polls do not take them.
struct FormScript {
    const char* name;
    FormKind kind;
    std::string keys;
    std::string afterPrintout{};

    void typeInto(ScriptedTerminal& t) const {
        t.type(keys);
        if (!afterPrintout.empty()) t.whenWaited().type(afterPrintout);
    }
};

// Every printed form with the figures of its worked example; the schedule runs two
// years, so that a test may print it thousands of times.
inline const std::vector<FormScript> workedForms = {
    {"ownership costs", FormKind::ownershipCosts,
     " 5 \rPat Realtor\rLee Client\r150000\r120000\r30\r10\r1800\r600\r5\r28\r60000\rY\r\r\r"},
    {"closing costs", FormKind::closingCostEstimate,
     " 8 \r100000\r\r\r\r\r90000\r2400\r\r\r450\r\r" + std::string(15, '\r')},
    {"application memo", FormKind::applicationMemo, " 9 \r" + std::string(7, '\r')},
    {"amortization schedule", FormKind::amortizationSchedule, " 6 \r100000\r10\r2\r1\r\r", "\r"},
    {"loan comparison", FormKind::loanComparison, " 7 \r100000\r9.5\r30\r1\r\r"},
};

// The 30-year schedule of the worked example: 360 periods.
inline const FormScript thirtyYearSchedule{"30-year schedule", FormKind::amortizationSchedule,
                                           " 6 \r100000\r10\r30\r1\r\r", "\r"};

}  // namespace hr::test
