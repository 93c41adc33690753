#include "shell/program.h"

#include "calculators/calculators.h"
#include "common/exit_status.h"
#include "platform/wait_watch.h"
#include "reports/reports.h"
#include "shell/shell.h"
#include "shell/utilities.h"

namespace hr {

namespace {
// One counting step of waitDelay, in microseconds.
constexpr long long delayStepMicroseconds = 450;
}  // namespace

Program::Program(Terminal& terminal, PrinterPort& printerPort, const Clock& clock)
    : console_(terminal), printer_(printerPort), clock_(clock) {}

void Program::waitDelay(int count) { console_.pause(std::chrono::milliseconds(count * delayStepMicroseconds / 1000)); }

void Program::run() {
    bool started = false;
    for (;;) {
        // Every function ends by coming back here, so the stack stays flat.
        try {
            if (!started) {
                started = true;
                runStartup(*this);
            }
            dispatch(runMainMenu(*this));
        } catch (const RaisedError& error) {
            runErrorRecovery(*this, error);
        } catch (const BreakDuringWait&) {
            // Ctrl+C or Ctrl+Break while the printer took no byte: the run ends as line entry ends it.
            console_.endLine();
            console_.print("*Break*").endLine();
            console_.closeConsole(exit_status::afterBreak);
        }
    }
}

void Program::dispatch(int choice) {
    switch (choice) {
        case 1: runCommissionCalculator(*this); break;
        case 2: runInterestMenu(*this); break;
        case 3: runBuyerQualification(*this); break;
        case 4: runColumnAdder(*this); break;
        case 5: runOwnershipCostReport(*this); break;
        case 6: runAmortizationSchedule(*this); break;
        case 7: runLoanComparison(*this); break;
        case 8: runClosingCostEstimate(*this); break;
        case 9: runApplicationMemo(*this); break;
        case 10: runUtilities(*this); break;
        default: break;
    }
}

}  // namespace hr
