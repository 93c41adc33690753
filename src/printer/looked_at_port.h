#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <utility>

#include "devices/printer_port.h"

namespace hr {

// A printer only looked at (--check-printer): whether it could be used, and
// why not. It is never printed to.
class LookedAtPort : public PrinterPort {
public:
    // An empty reason: the printer could be used.
    explicit LookedAtPort(std::string reason) : reason_(std::move(reason)) {}
    bool available() const override { return reason_.empty(); }
    PortResult send(std::span<const std::uint8_t>) override { return {0, deviceFault}; }
    std::string unavailableReason() const override { return reason_; }

private:
    std::string reason_;
};

}  // namespace hr
