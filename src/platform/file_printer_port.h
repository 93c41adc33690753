#pragma once

#include <cstdint>
#include <string>

#include "platform/posix_fd.h"
#include "platform/printer_port.h"

namespace hr {

// Appends the printer's bytes to a file, exactly as sent, each one written
// before the next is formed. A path that cannot be opened leaves the port
// unavailable. A pipe or device named here is written with ordinary blocking
// writes; device: is the form with a bounded wait.
class FilePrinterPort : public PrinterPort {
public:
    explicit FilePrinterPort(const std::string& path);

    bool available() const override { return fd_.valid(); }
    PortStatus send(std::uint8_t byte) override;

private:
    UniqueFd fd_;
    bool pipeGuard_ = false;
};

}  // namespace hr
