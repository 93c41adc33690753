#pragma once

#include <functional>
#include <memory>
#include <span>
#include <utility>

#include "devices/printer_port.h"

namespace hr {

// A printer port opened when the program first asks for it, once for the run.
// Reaching a printer can take long (a spooler's queue above all), and a run
// that never prints need not reach one; the first screen never waits for it.
class DeferredPrinterPort : public PrinterPort {
public:
    using Opener = std::function<std::unique_ptr<PrinterPort>()>;
    explicit DeferredPrinterPort(Opener open) : open_(std::move(open)) {}

    bool available() const override { return port().available(); }
    PortResult send(std::span<const std::uint8_t> bytes) override { return port().send(bytes); }
    // A port never opened holds nothing.
    void finish() override {
        if (port_) port_->finish();
    }
    void formStarts(FormKind kind) override { port().formStarts(kind); }
    std::vector<PrintedForm> printedForms() const override {
        return port_ ? port_->printedForms() : std::vector<PrintedForm>{};
    }
    std::string unavailableReason() const override { return port_ ? port_->unavailableReason() : std::string(); }
    std::string closingNotice() const override { return port_ ? port_->closingNotice() : std::string(); }

private:
    PrinterPort& port() const;

    Opener open_;
    mutable std::unique_ptr<PrinterPort> port_;
};

}  // namespace hr
