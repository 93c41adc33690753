#pragma once

#include "devices/printer_port.h"

namespace hr {

// The run has no printer: every printing statement is refused before a byte goes out.
class NoPrinterPort : public PrinterPort {
public:
    bool available() const override { return false; }
    // The channel never sends to an unavailable port; a byte that does arrive went nowhere.
    PortStatus send(std::uint8_t) override { return {.timeout = false, .ioError = true, .paperOut = false}; }
};

}  // namespace hr
