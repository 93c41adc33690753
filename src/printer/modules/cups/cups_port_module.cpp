// The spooler port as a module of its own, so that only a run that prints
// through the spooler loads its library.

#include <exception>
#include <optional>

#include "printer/modules/cups/cups_printer_port.h"
#include "printer/modules/module_abi.h"

extern "C" hr::PrinterPort* HEARTHRECKONER_PORT_ENTRY(const hr::PortModuleRequest& request) {
    try {
        return new hr::CupsPrinterPort(request.target.empty() ? std::nullopt : std::optional(request.target),
                                       hr::CupsPrinterPort::defaultWait, request.watch);
    } catch (const std::exception&) {
        // What the watch throws (a signal, a break typed) ends the run and goes on up.
        return nullptr;
    }
}
