#include "console/printer_channel.h"

#include "common/raised_error.h"

namespace hr {

void PrinterChannel::beforeItem() {
    if (!port_.available()) throw RaisedError(errc::deviceUnavailable);
}

void PrinterChannel::sendByte(std::uint8_t b) {
    PortStatus status = port_.send(b);
    if (status.paperOut && status.ioError) throw RaisedError(errc::outOfPaper);
    if (status.ioError) throw RaisedError(errc::deviceFault);
    if (status.timeout) throw RaisedError(errc::deviceTimeout);
}

void PrinterChannel::sendChar(std::uint8_t c) {
    sendByte(c);
    if (c == '\r') {
        column_ = 0;  // the carriage return is on paper even if its line feed fails
        sendByte('\n');
        return;
    }
    if (c >= 32) ++column_;
    if (c >= 32 && column_ >= width) sendChar('\r');
}

void PrinterChannel::resetPrinter() {
    printText("\x1b@");
    endLine();
}

}  // namespace hr
