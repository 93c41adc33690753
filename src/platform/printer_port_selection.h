#pragma once

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/printer_port.h"
#include "platform/wait_watch.h"

namespace hr {

// The environment variable that picks the printer port.
inline constexpr const char* printerSettingName = "HEARTHRECKONER_PRINTER";

// Which port the run uses, as the variable asks for it.
struct PortChoice {
    enum class Kind {
        automatic,  // unset: a printer device, else the spooler's default queue, else none
        file,       // file:PATH
        device,     // device:PATH
        cups,       // cups (target empty: the default queue) or cups:QUEUE
        none,       // none
    };
    Kind kind = Kind::automatic;
    std::string target;

    bool operator==(const PortChoice&) const = default;
};

// Reads the variable's value (nullopt when unset). A value of no known form,
// the empty value included, gives a one-line message naming the known forms.
std::variant<PortChoice, std::string> parsePrinterSetting(const std::optional<std::string>& value);

// The printer devices an unset variable looks for, in order.
std::vector<std::string> defaultPrinterDevices();

// Opens the chosen port once for the run. A printer that cannot be reached
// gives a port that is unavailable for the whole run. The port's waits keep
// to the watch, which must outlive it.
std::unique_ptr<PrinterPort> openPrinterPort(const PortChoice& choice,
                                             const std::vector<std::string>& deviceCandidates = defaultPrinterDevices(),
                                             WaitWatch* watch = nullptr);

// The variable's value in this process's environment.
std::optional<std::string> printerSettingFromEnvironment();

}  // namespace hr
