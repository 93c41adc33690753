#pragma once

#include <chrono>
#include <cstdint>
#include <span>
#include <string>

#include <sys/types.h>

#include "devices/printer_port.h"
#include "devices/wait_watch.h"
#include "host/posix_fd.h"
#include "printer/forms_to_path.h"

namespace hr {

// Appends the printer's bytes to a file, exactly as sent, each item in the
// file before the next is formed. The file is opened for appending, so bytes
// land at its end whatever else changes it meanwhile (emptied, appended to),
// and a run cut short leaves exactly what was printed. A path that cannot be
// opened leaves the port unavailable. Before each form, and before the bytes
// that follow a form feed (the next sheet, or what comes after a form), the
// port looks whether the path still names the file it holds; a file moved
// away, deleted or replaced is let go and the path opened again (made anew),
// as log writers do after a rotation, so that what is printed afterwards is
// where the user looks. A path that then cannot be opened is a device fault,
// tried again at the next send. A pipe or device named here that takes
// no byte within `wait` gives a time-out, and the wait ends early as the
// watch says (a signal, a break typed).
class FilePrinterPort : public PrinterPort {
public:
    explicit FilePrinterPort(const std::string& path, std::chrono::milliseconds wait = byteWait,
                             WaitWatch* watch = nullptr);

    // Why the path could not be opened for the printer's bytes, empty when it
    // could, found without making, emptying or changing anything.
    static std::string whyNotUsable(const std::string& path);

    bool available() const override { return fd_.valid(); }
    PortResult send(std::span<const std::uint8_t> bytes) override;
    std::string unavailableReason() const override { return reason_; }
    // The bytes are all the port carries; the path is where each form went.
    void formStarts(FormKind kind) override {
        forms_.starts(kind);
        lookAtPath_ = true;
    }
    std::vector<PrintedForm> printedForms() const override { return forms_.forms(); }

private:
    // Opens the path; false, with the reason, when it cannot be.
    bool open();
    // The path names the file held, or was opened again.
    bool followPath();
    PortResult write(std::span<const std::uint8_t> bytes);

    std::string path_;
    UniqueFd fd_;
    dev_t device_ = 0;  // of the file held
    ino_t inode_ = 0;
    bool lookAtPath_ = false;  // before the next send
    std::string reason_;
    FormsToPath forms_;
    std::chrono::milliseconds wait_;
    WaitWatch* watch_;
    bool pipeGuard_ = false;
};

}  // namespace hr
