#pragma once

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "devices/form_kind.h"

namespace hr {

// The longest a printer may take to accept its next byte before it counts as
// a time-out; every byte it takes starts the wait afresh.
inline constexpr std::chrono::milliseconds byteWait{10'000};

// What a port learned about a byte it was given.
struct PortStatus {
    bool timeout = false;
    bool ioError = false;
    bool paperOut = false;
    // The printer did not take the byte. Paper out alone does not stop it.
    bool stopped() const { return timeout || ioError; }
    friend bool operator==(const PortStatus&, const PortStatus&) = default;
};

// What ports report, by name.
inline constexpr PortStatus deviceFault{.timeout = false, .ioError = true, .paperOut = false};
inline constexpr PortStatus deviceTimeout{.timeout = true, .ioError = false, .paperOut = false};
inline constexpr PortStatus outOfPaper{.timeout = false, .ioError = true, .paperOut = true};

// A write to a file that failed with err: a full disk is the file's way of
// running out of paper, anything else a device fault.
inline PortStatus fileWriteFailure(int err) { return err == ENOSPC || err == EDQUOT ? outOfPaper : deviceFault; }

// How far a port got with the bytes it was given.
struct PortResult {
    std::size_t taken = 0;  // the bytes the printer took, from the first
    PortStatus status;      // of the byte after them when it stopped, else of the last
};

// The first printer port. It takes bytes in runs so that a printed item
// costs one call, and tells how many went before one was refused, so that a
// fault is still reported at its byte.
class PrinterPort {
public:
    virtual ~PrinterPort() = default;
    // False while there is no printer to reach: for most ports the whole run;
    // the spooler's looks again at each new form.
    virtual bool available() const = 0;
    // Hands the bytes to the printer in order. It stops at the first byte the
    // printer does not take, and says why in the status.
    virtual PortResult send(std::span<const std::uint8_t> bytes) = 0;
    // The program is ending: anything the port still holds goes to the printer.
    virtual void finish() {}
    // Why the printer cannot be used, in a few words ("no such queue"); empty
    // while it can, and for a run that asked for no printer.
    virtual std::string unavailableReason() const { return {}; }

    // A form of this kind begins with the next bytes. Only a port that makes a
    // file or a job of each form has a use for it.
    virtual void formStarts(FormKind) {}
    // The forms printed so far and where each went, in order; a form the
    // printer refused a byte of is not among them.
    virtual std::vector<PrintedForm> printedForms() const { return {}; }
    // A line for the user when the program ends (how the port had to make do), or empty.
    virtual std::string closingNotice() const { return {}; }
    // The name of the queue the forms go to, as the port found it (the spooler's
    // default queue has one); empty for a port without one.
    virtual std::string queueName() const { return {}; }
};

}  // namespace hr
