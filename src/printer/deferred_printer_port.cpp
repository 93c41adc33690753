/*
 * Runs the opener on first use, even from const queries.
 */
#include "printer/deferred_printer_port.h"

namespace hr {

PrinterPort& DeferredPrinterPort::port() const {
    if (!port_) port_ = open_();
    return *port_;
}

}  // namespace hr
