#include "console/printer_channel.h"

#include "common/raised_error.h"

namespace hr {

void PrinterChannel::beforeItem() {
    if (!port_.available()) throw RaisedError(errc::deviceUnavailable);
    columnBefore_ = column_;
    item_.clear();
    columnAfter_.clear();
}

void PrinterChannel::form(std::uint8_t b) {
    item_.push_back(b);
    columnAfter_.push_back(column_);
}

void PrinterChannel::sendChar(std::uint8_t c) {
    if (c == '\r') {
        column_ = 0;  // the carriage return is on paper even if its line feed fails
        form('\r');
        form('\n');
        return;
    }
    if (c >= 32) ++column_;
    form(c);
    if (c >= 32 && column_ >= width) sendChar('\r');
}

void PrinterChannel::afterItem() {
    if (item_.empty()) return;
    const PortResult sent = port_.send(item_);
    PortStatus status = sent.status;
    if (sent.taken < item_.size()) {
        column_ = sent.taken == 0 ? columnBefore_ : columnAfter_[sent.taken - 1];
        // A port that stops short without saying why lost the byte all the same.
        if (!status.stopped()) status.ioError = true;
    }
    if (status.paperOut && status.ioError) throw RaisedError(errc::outOfPaper);
    if (status.ioError) throw RaisedError(errc::deviceFault);
    if (status.timeout) throw RaisedError(errc::deviceTimeout);
}

void PrinterChannel::resetPrinter() {
    printText("\x1b@");
    endLine();
}

}  // namespace hr
