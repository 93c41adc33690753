#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <string_view>
#include <variant>

#include <unistd.h>

#include "common/exit_status.h"
#include "common/program_end.h"
#include "main_menu_table.h"
#include "platform/ncurses_terminal.h"
#include "platform/printer_port_selection.h"
#include "platform/system_clock.h"
#include "shell/program.h"
#include "version.h"

namespace {

void printHelp() {
    std::printf(
        "Usage: hearthreckoner [--help | --version]\n"
        "\n"
        "A full-screen financial calculator for real-estate agents: commissions,\n"
        "interest, buyer qualification, a column adder, and printed forms for clients.\n"
        "It needs an 80x25 terminal and is driven by the keys F1 to F10.\n"
        "\n"
        "The printer is chosen with\n"
        "  %s=file:PATH | device:PATH | cups | cups:QUEUE | pdf:DIR | none\n"
        "  file:PATH    appends the printer's bytes to PATH\n"
        "  device:PATH  writes them to a printer device such as /dev/usb/lp0\n"
        "  cups         prints each form as a job on the spooler's default queue\n"
        "  cups:QUEUE   the same on that queue\n"
        "  pdf:DIR      writes each form as a PDF file in DIR\n"
        "  none         no printer\n"
        "Unset: /dev/usb/lp0, then /dev/lp0, then the spooler's default queue, else PDF\n"
        "files in hearthreckoner/ in your documents folder (XDG_DOCUMENTS_DIR, else\n"
        "~/Documents), made at the first form.\n",
        hr::printerSettingName);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) {
        std::string_view arg = argv[1];
        if (argc == 2 && arg == "--help") {
            printHelp();
            return hr::exit_status::confirmedEnd;
        }
        if (argc == 2 && arg == "--version") {
            std::printf("hearthreckoner %s\n", hr::programVersion);
            return hr::exit_status::confirmedEnd;
        }
        std::fprintf(stderr, "hearthreckoner: unknown argument '%s'\nUsage: hearthreckoner [--help | --version]\n",
                     argv[1]);
        return hr::exit_status::usage;
    }

    auto setting = hr::parsePrinterSetting(hr::printerSettingFromEnvironment());
    if (const auto* message = std::get_if<std::string>(&setting)) {
        std::fprintf(stderr, "hearthreckoner: %s\n", message->c_str());
        return hr::exit_status::usage;
    }
    if (!hr::NcursesTerminal::stdioIsTerminal()) {
        std::fprintf(stderr, "hearthreckoner: standard input and output must be a terminal\n");
        return hr::exit_status::fatalError;
    }

    auto [port, notice] = hr::openPrinterPort(std::get<hr::PortChoice>(setting), hr::PortPlaces::ofThisProgram());
    if (!notice.empty()) std::fprintf(stderr, "hearthreckoner: %s\n", notice.c_str());
    int status = hr::exit_status::confirmedEnd;
    try {
        hr::NcursesTerminal terminal;  // its destructor gives the terminal back on every way out
        hr::SystemClock clock;
        hr::Program program(terminal, *port, clock, hr::mainMenuTable());
        try {
            program.run();
        } catch (const hr::ProgramEnd& end) {
            status = end.exitStatus;
        }
    } catch (const hr::ProgramEnd& end) {
        status = end.exitStatus;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "hearthreckoner: %s\n", e.what());
        status = hr::exit_status::internalError;
    }
    port->finish();
    // The screen has been drawn over the notice: say it again under the last screen.
    if (!notice.empty() && ::isatty(STDERR_FILENO)) std::fprintf(stderr, "hearthreckoner: %s\n", notice.c_str());
    return status;
}
