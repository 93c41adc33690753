#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <unistd.h>

#include "command_line.h"
#include "common/exit_status.h"
#include "common/program_end.h"
#include "host/signal_watch.h"
#include "host/system_clock.h"
#include "main_menu_table.h"
#include "paper/form_names.h"
#include "printer/deferred_printer_port.h"
#include "printer/printer_port_selection.h"
#include "shell/program.h"
#include "text/printable_text.h"
#include "tty/tty.h"
#include "tty/tty_terminal.h"
#include "version.h"

namespace {

void printHelp() {
    size_t width = 0;
    for (const hr::PrinterSettingForm& form : hr::printerSettingForms) width = std::max(width, form.form.size());
    std::string forms;
    std::string meanings;
    for (const hr::PrinterSettingForm& form : hr::printerSettingForms) {
        forms += (forms.empty() ? "" : " | ") + std::string(form.form);
        meanings += "  " + std::string(form.form) + std::string(width + 2 - form.form.size(), ' ') +
                    std::string(form.meaning) + "\n";
    }
    std::printf(
        "%s\n"
        "\n"
        "A full-screen financial calculator for real-estate agents: commissions,\n"
        "interest, buyer qualification, a column adder, and printed forms for clients.\n"
        "It needs an 80x25 terminal and is driven by the keys F1 to F10.\n"
        "\n"
        "  -h, --help         print this text and exit\n"
        "  -V, --version      print the program's version and exit\n"
        "  --check-printer    say where forms would go now and whether that printer can\n"
        "                     be used, without the screen: status 0 if it can, 1 and\n"
        "                     why if not, 2 for a printer setting not understood, 70\n"
        "                     for a failure of the host system\n"
        "\n"
        "The printer is chosen with\n"
        "  %s=%s\n"
        "%s"
        "Unset: /dev/usb/lp0, then /dev/lp0, then the spooler's default queue, else PDF\n"
        "files in hearthreckoner/ in your documents folder (XDG_DOCUMENTS_DIR, else\n"
        "~/Documents), made at the first form.\n",
        hr::usageLine, hr::printerSettingName, forms.c_str(), meanings.c_str());
}

// Standard output took what was written, else the reason on standard error
// and status 1, as the standard tools do for a full disk or a closed output.
int afterOutput(int status) {
    if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0) return status;
    const int error = errno;
    std::fprintf(stderr, "hearthreckoner: write error: %s\n", std::strerror(error));
    return hr::exit_status::fatalError;
}

// Where forms would go now, from the same choice a run makes, and whether
// that printer can be used; the reason is the line a run writes at its end.
// A run that asked for no printer says nothing of it at its end, but here
// "unavailable" needs its reason all the same.
int checkPrinter(const hr::PortChoice& choice) {
    const hr::OpenedPort opened = hr::lookAtPrinterPort(choice, hr::PortPlaces::ofThisProgram());
    const bool usable = opened.port->available();
    std::string reason = opened.notice;
    if (reason.empty() && choice.kind == hr::PortChoice::Kind::none) reason = "printer none: no printer was asked for";
    std::printf("printer: %s (%s)\n", hr::printableText(opened.where).c_str(), usable ? "ready" : "unavailable");
    if (!reason.empty()) std::fprintf(stderr, "hearthreckoner: %s\n", hr::printableText(reason).c_str());
    return usable ? hr::exit_status::printerReady : hr::exit_status::printerUnavailable;
}

// The lines written after the last screen wait for a terminal that takes
// nothing as long as the screen's own last bytes do.
std::chrono::steady_clock::time_point lastLinesDeadline() {
    return std::chrono::steady_clock::now() + hr::tty::stalledOutputWait;
}

// The signals are the program's from before the screen starts until the
// process exits, so the first end decides the status and nothing sent or
// typed later (the terminal's Ctrl+C and Ctrl+\ once it is the shell's
// again) cuts the way out short.
int runOnTerminal(const hr::PortChoice& choice) {
    hr::SignalWatch signals;
    signals.holdUntilExit();
    std::optional<hr::TtyTerminal> terminal;
    try {
        terminal.emplace(signals);
    } catch (const hr::UnusableTerminal& e) {
        std::fprintf(stderr, "hearthreckoner: %s\n", hr::printableText(e.what()).c_str());
        return hr::exit_status::fatalError;
    }
    // Opened when first printed to, so the first screen never waits for the printer.
    // The port's waits keep to the terminal: a signal or a break typed ends them.
    std::string notice;
    hr::DeferredPrinterPort port([&] {
        hr::OpenedPort opened = hr::openPrinterPort(choice, hr::PortPlaces::ofThisProgram(), &*terminal);
        notice = std::move(opened.notice);
        return std::move(opened.port);
    });
    int status = hr::exit_status::confirmedEnd;
    try {
        hr::SystemClock clock;
        hr::Program program(*terminal, port, clock, hr::mainMenuTable());
        program.run();
    } catch (const hr::ProgramEnd& end) {
        status = end.exitStatus;
    } catch (const std::exception& e) {
        terminal->restore();  // so that the report is readable
        hr::tty::writeByDeadline(STDERR_FILENO, "hearthreckoner: " + hr::printableText(e.what()) + "\n",
                                 lastLinesDeadline());
        status = hr::exit_status::internalError;
    }
    // What the port still holds goes out while the last screen stands, before the
    // terminal is given back. A signal or key now no longer cuts it short: the
    // status is already decided and the spooler's wait is bounded.
    terminal->stopWatching();
    port.finish();
    // Where the forms went, so that the user can find them, on clean rows under the last screen.
    const std::vector<hr::PrintedForm> printed = port.printedForms();
    if (printed.empty()) {
        terminal->restore();
    } else {
        terminal->restoreClearingBelow();
    }
    const auto deadline = lastLinesDeadline();
    std::string lines;
    for (const hr::PrintedForm& form : printed) lines += hr::printableText(hr::paper::printedFormLine(form)) + "\n";
    hr::tty::writeByDeadline(STDOUT_FILENO, lines, deadline);
    std::string notices;
    if (const std::string closing = port.closingNotice(); !closing.empty())
        notices += "hearthreckoner: " + hr::printableText(closing) + "\n";
    // Why the printer was unavailable: its reason, or a module or a library not installed.
    // A port that came back later in the run (a spooler that answers again) has none.
    if (!notice.empty() && !port.available()) notices += "hearthreckoner: " + hr::printableText(notice) + "\n";
    hr::tty::writeByDeadline(STDERR_FILENO, notices, deadline);
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    const hr::Request request = hr::readCommandLine(argc, argv);
    switch (request) {
        case hr::Request::usageError: return hr::exit_status::usage;
        case hr::Request::help: printHelp(); return afterOutput(hr::exit_status::confirmedEnd);
        case hr::Request::version:
            std::printf("hearthreckoner %s\n", hr::programVersion);
            return afterOutput(hr::exit_status::confirmedEnd);
        case hr::Request::checkPrinter:
        case hr::Request::run: break;
    }

    auto setting = hr::parsePrinterSetting(hr::printerSettingFromEnvironment());
    if (const auto* message = std::get_if<std::string>(&setting)) {
        std::fprintf(stderr, "hearthreckoner: %s\n", hr::printableText(*message).c_str());
        return hr::exit_status::usage;
    }
    if (request == hr::Request::checkPrinter) {
        try {
            return afterOutput(checkPrinter(std::get<hr::PortChoice>(setting)));
        } catch (const std::exception& e) {
            std::fprintf(stderr, "hearthreckoner: %s\n", hr::printableText(e.what()).c_str());
            return hr::exit_status::internalError;
        }
    }
    if (!hr::tty::stdioIsTerminal()) {
        std::fprintf(stderr, "hearthreckoner: standard input and output must be a terminal\n");
        return hr::exit_status::fatalError;
    }

    try {
        return runOnTerminal(std::get<hr::PortChoice>(setting));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "hearthreckoner: %s\n", hr::printableText(e.what()).c_str());
        return hr::exit_status::internalError;
    }
}
