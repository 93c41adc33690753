#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "devices/printer_port.h"
#include "devices/wait_watch.h"
#include "host/posix_fd.h"
#include "printer/forms_to_path.h"

namespace hr {

// True when path names a character device (a printer device is one).
bool characterDeviceExists(const std::string& path);

// Whether path is a printer device: a device of the parallel or the USB
// printer driver, a serial line, or a named pipe standing in for one. False
// for what the program can tell is none (a plain file, a folder, /dev/null);
// a path it cannot look at is left for the port to say why.
bool mayBePrinterDevice(const std::string& path);

// Whether path is the program's own terminal: /dev/tty, the controlling
// terminal, or the terminal of standard input or output. Printing there would
// write over the program's own screen.
bool isOwnTerminal(const std::string& path);

// A printer character device such as /dev/usb/lp0 or /dev/lp0 (a named pipe
// with a reader is taken too, as a stand-in for one). The device is opened
// and reset once; anything else (a plain file, a missing path, a pipe nobody
// reads) leaves the port unavailable: file: is the form for files.
//
// The device may take at most `wait` over each next byte, and the wait ends
// early as the watch says (a signal, a break typed). The device's line
// status is asked for when a byte fails, to tell paper out and fault from a
// plain time-out; a device that has no status never reports those.
class DevicePrinterPort : public PrinterPort {
public:
    // Only looked at (lookOnly, for --check-printer), the device is opened but not reset.
    explicit DevicePrinterPort(const std::string& path, std::chrono::milliseconds wait = byteWait,
                               WaitWatch* watch = nullptr, bool lookOnly = false);

    bool available() const override { return fd_.valid(); }
    PortResult send(std::span<const std::uint8_t> bytes) override;
    std::string unavailableReason() const override { return reason_; }
    // The bytes are all the port carries; the path is where each form went.
    void formStarts(FormKind kind) override { forms_.starts(kind); }
    std::vector<PrintedForm> printedForms() const override { return forms_.forms(); }

private:
    PortResult write(std::span<const std::uint8_t> bytes);
    PortStatus timedOut();
    PortStatus writeFailed(int err);
    std::optional<int> lineStatus();

    UniqueFd fd_;
    std::string reason_;
    FormsToPath forms_;
    std::chrono::milliseconds wait_;
    WaitWatch* watch_;
    bool pipeGuard_ = false;
    bool hasLineStatus_ = true;
};

}  // namespace hr
