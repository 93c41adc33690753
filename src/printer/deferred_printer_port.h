#pragma once

#include <functional>
#include <memory>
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
    PortStatus send(std::uint8_t byte) override { return port().send(byte); }
    // A port never opened holds nothing.
    void atRest() override {
        if (port_) port_->atRest();
    }
    void finish() override {
        if (port_) port_->finish();
    }

private:
    PrinterPort& port() const;

    Opener open_;
    mutable std::unique_ptr<PrinterPort> port_;
};

}  // namespace hr
