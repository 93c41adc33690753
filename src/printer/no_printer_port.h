#pragma once

#include <cstdint>
#include <span>

#include "devices/printer_port.h"

namespace hr {

// The run has no printer: every printing statement is refused before a byte goes out.
class NoPrinterPort : public PrinterPort {
public:
    bool available() const override { return false; }
    // The channel never sends to an unavailable port; bytes that do arrive go nowhere.
    PortResult send(std::span<const std::uint8_t>) override {
        return {0, {.timeout = false, .ioError = true, .paperOut = false}};
    }
};

}  // namespace hr
