#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <string_view>
#include <variant>

#include "common/exit_status.h"
#include "common/program_end.h"
#include "platform/ncurses_terminal.h"
#include "platform/printer_port_selection.h"
#include "platform/system_clock.h"
#include "main_menu_table.h"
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
        "The printer is chosen with %s=file:PATH | device:PATH | cups | cups:QUEUE | none\n"
        "(unset: /dev/usb/lp0, then /dev/lp0, then the spooler's default queue).\n",
        hr::printerSettingName);
}

// Hands the printer what its port still holds once the run is over. Made after the
// terminal, it is done before the terminal is given back, with the last screen standing.
class PortFinish {
public:
    explicit PortFinish(hr::PrinterPort& port) : port_(port) {}
    ~PortFinish() { port_.finish(); }
    PortFinish(const PortFinish&) = delete;
    PortFinish& operator=(const PortFinish&) = delete;

private:
    hr::PrinterPort& port_;
};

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

    std::unique_ptr<hr::PrinterPort> port = hr::openPrinterPort(std::get<hr::PortChoice>(setting));
    int status = hr::exit_status::confirmedEnd;
    try {
        hr::NcursesTerminal terminal;  // its destructor gives the terminal back on every way out
        const PortFinish portFinish(*port);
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
    return status;
}
