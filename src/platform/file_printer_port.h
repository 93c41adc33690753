#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "platform/posix_fd.h"
#include "platform/printer_port.h"

namespace hr {

// Appends the printer's bytes to a file, exactly as sent, each one written
// before the next is formed. A path that cannot be opened leaves the port
// unavailable. A pipe or device named here that takes no byte within `wait`
// gives a time-out, and the wait ends early as the watch says (a signal, a
// break typed).
class FilePrinterPort : public PrinterPort {
public:
    explicit FilePrinterPort(const std::string& path, std::chrono::milliseconds wait = byteWait,
                             WaitWatch* watch = nullptr);

    bool available() const override { return fd_.valid(); }
    PortStatus send(std::uint8_t byte) override;

private:
    UniqueFd fd_;
    std::chrono::milliseconds wait_;
    WaitWatch* watch_;
    bool pipeGuard_ = false;
};

}  // namespace hr
