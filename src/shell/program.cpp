#include "shell/program.h"

#include "common/exit_status.h"
#include "devices/wait_watch.h"
#include "shell/shell.h"

namespace hr {

namespace {
// One counting step of waitDelay, in microseconds.
constexpr long long delayStepMicroseconds = 450;
}  // namespace

Program::Program(Terminal& terminal, PrinterPort& printerPort, const Clock& clock, MenuTable menu)
    : console_(terminal), printer_(printerPort), clock_(clock), menu_(menu) {}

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
            const MenuEntry& entry = menu_[static_cast<size_t>(runMainMenu(*this) - 1)];
            runningFunction_ = entry.number;
            entry.run(*this);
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

}  // namespace hr
