#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <utility>

#include "devices/printer_port.h"

namespace hr {

// The run has no printer: every printing statement is refused before a byte goes out.
class NoPrinterPort : public PrinterPort {
public:
    // The reason is why there is no printer, when one was asked for.
    explicit NoPrinterPort(std::string reason = {}) : reason_(std::move(reason)) {}

    bool available() const override { return false; }
    // The channel never sends to an unavailable port; bytes that do arrive go nowhere.
    PortResult send(std::span<const std::uint8_t>) override { return {0, deviceFault}; }
    std::string unavailableReason() const override { return reason_; }

private:
    std::string reason_;
};

}  // namespace hr
