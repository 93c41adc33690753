#pragma once

#include <chrono>
#include <optional>

#include "devices/printer_port.h"
#include "devices/terminal.h"

namespace hr {

// The terminal as the program sees it, telling the printer port each time the
// program waits for the user: nothing is printed while it waits.
class PortRestingTerminal : public Terminal {
public:
    PortRestingTerminal(Terminal& terminal, PrinterPort& port) : terminal_(terminal), port_(port) {}

    void show(const ScreenImage& image) override { terminal_.show(image); }
    std::optional<KeyEvent> nextKey(bool wait) override {
        if (wait) port_.atRest();
        return terminal_.nextKey(wait);
    }
    bool takeHeldBreak() override { return terminal_.takeHeldBreak(); }
    void beep() override { terminal_.beep(); }
    void pause(std::chrono::milliseconds length) override {
        port_.atRest();
        terminal_.pause(length);
    }

private:
    Terminal& terminal_;
    PrinterPort& port_;
};

}  // namespace hr
