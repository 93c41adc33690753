#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "printer/mapped_append.h"
#include "host/posix_fd.h"
#include "devices/printer_port.h"

namespace hr {

// Appends the printer's bytes to a file, exactly as sent, each one in the
// file before the next is formed. A path that cannot be opened leaves the
// port unavailable. A pipe or device named here that takes no byte within
// `wait` gives a time-out, and the wait ends early as the watch says (a
// signal, a break typed).
//
// A regular file is written through a mapping of room reserved ahead, a
// store per byte instead of a system call; while the program prints, the file
// ends in the unused room, and at each rest it is cut back to what was
// printed. Where that cannot be done, each byte is written on its own.
class FilePrinterPort : public PrinterPort {
public:
    explicit FilePrinterPort(const std::string& path, std::chrono::milliseconds wait = byteWait,
                             WaitWatch* watch = nullptr);

    bool available() const override { return fd_.valid(); }
    PortStatus send(std::uint8_t byte) override;
    void atRest() override;
    void finish() override { atRest(); }

private:
    UniqueFd fd_;
    std::optional<MappedAppend> mapped_;  // after fd_: let go before the file is closed
    std::chrono::milliseconds wait_;
    WaitWatch* watch_;
    bool pipeGuard_ = false;
};

}  // namespace hr
