#include <exception>
#include <string>

#include "common/exit_status.h"
#include "common/program_end.h"
#include "host/system_clock.h"
#include "main_menu_table.h"
#include "shell/program.h"
#include "web/browser_page.h"
#include "web/browser_printer_port.h"
#include "web/web_terminal.h"

// The web edition: the program on the page's screen, printing to the page's print view. Each
// run ends with its last screen standing, and the page's button starts the next.
int main() {
    for (;;) {
        int status = hr::exit_status::confirmedEnd;
        auto reason = hr::page::EndReason::confirmed;
        std::string message;
        {
            hr::WebTerminal terminal;
            hr::BrowserPrinterPort port;
            hr::SystemClock clock;
            try {
                hr::Program program(terminal, port, clock, hr::mainMenuTable());
                program.run();
            } catch (const hr::ProgramEnd& end) {
                status = end.exitStatus;
                if (status == hr::exit_status::afterBreak) reason = hr::page::EndReason::breakKey;
                else if (status != hr::exit_status::confirmedEnd) reason = hr::page::EndReason::fault;
            } catch (const std::exception& e) {
                status = hr::exit_status::internalError;
                reason = hr::page::EndReason::fault;
                message = e.what();
            }
            port.finish();
        }
        hr::page::ended(status, reason, message);
        hr::page::waitForRestart();
    }
}
