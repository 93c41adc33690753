#pragma once

#include <cstdint>

#include "console/output_channel.h"
#include "devices/printer_port.h"

namespace hr {

// The output items over the first printer port, byte by byte: every carriage
// return brings its line feed, and a line breaks by itself at 80 characters.
class PrinterChannel : public OutputChannel {
public:
    explicit PrinterChannel(PrinterPort& port) : port_(port) {}

    int column() const override { return column_; }
    // ESC "@" and a line end.
    void resetPrinter();

protected:
    void sendChar(std::uint8_t c) override;
    void sendNewLine() override { sendChar('\r'); }
    void beforeItem() override;

private:
    void sendByte(std::uint8_t b);

    PrinterPort& port_;
    int column_ = 0;  // printable characters since the last carriage return; lives for the run
};

}  // namespace hr
