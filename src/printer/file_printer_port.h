#pragma once

#include <chrono>
#include <cstdint>
#include <span>
#include <string>

#include "devices/printer_port.h"
#include "devices/wait_watch.h"
#include "host/posix_fd.h"
#include "printer/forms_to_path.h"

namespace hr {

// Appends the printer's bytes to a file, exactly as sent, each item in the
// file before the next is formed. The file is opened for appending, so bytes
// land at its end whatever else changes it meanwhile (emptied, appended to),
// and a run cut short leaves exactly what was printed. A path that cannot be
// opened leaves the port unavailable. A pipe or device named here that takes
// no byte within `wait` gives a time-out, and the wait ends early as the
// watch says (a signal, a break typed).
class FilePrinterPort : public PrinterPort {
public:
    explicit FilePrinterPort(const std::string& path, std::chrono::milliseconds wait = byteWait,
                             WaitWatch* watch = nullptr);

    bool available() const override { return fd_.valid(); }
    PortResult send(std::span<const std::uint8_t> bytes) override;
    std::string unavailableReason() const override { return reason_; }
    // The bytes are all the port carries; the path is where each form went.
    void formStarts(FormKind kind) override { forms_.starts(kind); }
    std::vector<PrintedForm> printedForms() const override { return forms_.forms(); }

private:
    PortResult write(std::span<const std::uint8_t> bytes);

    UniqueFd fd_;
    std::string reason_;
    FormsToPath forms_;
    std::chrono::milliseconds wait_;
    WaitWatch* watch_;
    bool pipeGuard_ = false;
};

}  // namespace hr
