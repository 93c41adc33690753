#pragma once

#include <chrono>
#include <cstdint>

namespace hr {

// How long a printer may take over one byte before it counts as a time-out.
inline constexpr std::chrono::milliseconds byteWait{10'000};

// What a port learned about the byte it was just given.
struct PortStatus {
    bool timeout = false;
    bool ioError = false;
    bool paperOut = false;
    friend bool operator==(const PortStatus&, const PortStatus&) = default;
};

// The first printer port: one byte at a time, each answered with a status.
class PrinterPort {
public:
    virtual ~PrinterPort() = default;
    // False when there is no printer to reach for the whole run.
    virtual bool available() const = 0;
    // Hands one byte to the printer and tells how it went.
    virtual PortStatus send(std::uint8_t byte) = 0;
    // The program waits for the user, and nothing is printed meanwhile.
    virtual void atRest() {}
    // The program is ending: anything the port still holds goes to the printer.
    virtual void finish() {}
};

}  // namespace hr
