#pragma once

#include <cstdint>
#include <vector>

#include "console/output_channel.h"
#include "devices/printer_port.h"

namespace hr {

// The output items over the first printer port: every carriage return brings
// its line feed, and a line breaks by itself at 80 characters. Each item's
// bytes go to the port in one call; when the port stops at a byte, the column
// is the one after the bytes it took, as if each had been sent on its own.
class PrinterChannel : public OutputChannel {
public:
    explicit PrinterChannel(PrinterPort& port) : port_(port) {}

    int column() const override { return column_; }
    // ESC "@" and a line end.
    void resetPrinter();
    // Tells the port what the form about to print is; nothing goes to paper.
    void startForm(FormKind kind) { port_.formStarts(kind); }

protected:
    void sendChar(std::uint8_t c) override;
    void sendNewLine() override { sendChar('\r'); }
    void beforeItem() override;
    void afterItem() override;

private:
    void form(std::uint8_t b);

    PrinterPort& port_;
    int column_ = 0;  // printable characters since the last carriage return; lives for the run
    // The item being formed: its bytes and the column after each.
    int columnBefore_ = 0;
    std::vector<std::uint8_t> item_;
    std::vector<int> columnAfter_;
};

}  // namespace hr
