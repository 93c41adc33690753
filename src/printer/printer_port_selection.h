#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "devices/printer_port.h"
#include "devices/wait_watch.h"

namespace hr {

// The environment variable that picks the printer port.
inline constexpr const char* printerSettingName = "HEARTHRECKONER_PRINTER";

// Which port the run uses, as the variable asks for it.
struct PortChoice {
    enum class Kind {
        automatic,  // unset: a printer device, else the spooler's default queue, else PDF files
        file,       // file:PATH
        device,     // device:PATH
        cups,       // cups (target empty: the default queue) or cups:QUEUE
        pdf,        // pdf:DIR
        none,       // none
    };
    Kind kind = Kind::automatic;
    std::string target;

    bool operator==(const PortChoice&) const = default;
};

// One form the variable takes, with its line in --help. A form with a colon
// takes what follows the colon, which must not be empty, as the port's target.
struct PrinterSettingForm {
    std::string_view form;  // as the user writes it: "file:PATH"
    PortChoice::Kind kind;
    std::string_view meaning;
};

// Every form, in the order --help and the refusal name them.
inline constexpr std::array<PrinterSettingForm, 6> printerSettingForms{{
    {"file:PATH", PortChoice::Kind::file, "appends the printer's bytes to PATH"},
    {"device:PATH", PortChoice::Kind::device, "writes them to a printer device such as /dev/usb/lp0"},
    {"cups", PortChoice::Kind::cups, "prints each form as a job on the spooler's default queue"},
    {"cups:QUEUE", PortChoice::Kind::cups, "the same on that queue"},
    {"pdf:DIR", PortChoice::Kind::pdf, "writes each form as a PDF file in DIR"},
    {"none", PortChoice::Kind::none, "no printer"},
}};

// Reads the variable's value (nullopt when unset). A value of no known form,
// the empty value included, gives a one-line message naming the known forms.
std::variant<PortChoice, std::string> parsePrinterSetting(const std::optional<std::string>& value);

// The printer devices an unset variable looks for, in order.
std::vector<std::string> defaultPrinterDevices();

// The folder where an unset variable puts its PDF files, made at the first
// form: hearthreckoner/ in the user's documents folder.
std::string defaultPdfDirectory();

// Where the ports are looked for.
struct PortPlaces {
    std::vector<std::string> devices;            // printer devices for an unset variable
    std::vector<std::string> moduleDirectories;  // where the spooler and PDF modules lie
    std::string pdfDirectory;                    // the PDF folder of an unset variable

    // The places of this installation and this user.
    static PortPlaces ofThisProgram();
};

// The run's port, and a line for the user when a printer that was asked for
// cannot be used: its module or a library it needs is not installed, or the
// port's reason with the setting ("printer cups:NOSUCH: no such queue"); for
// an unset variable, why each place was passed over.
struct OpenedPort {
    std::unique_ptr<PrinterPort> port;
    std::string notice;
    std::string where;  // where the forms go: "PDF files in /home/agent/forms"
};

// Opens the chosen port once for the run. A printer that cannot be reached
// gives a port that is unavailable for the whole run. The port's waits keep
// to the watch, which must outlive it, and what it throws comes through.
OpenedPort openPrinterPort(const PortChoice& choice, const PortPlaces& places, WaitWatch* watch = nullptr);

// The same port only looked at (--check-printer): whether it could be used,
// and why not, without making, emptying or removing anything (a file:PATH
// that is missing is not made). Only its availability and reason are for use.
OpenedPort lookAtPrinterPort(const PortChoice& choice, const PortPlaces& places);

// The variable's value in this process's environment.
std::optional<std::string> printerSettingFromEnvironment();

}  // namespace hr
