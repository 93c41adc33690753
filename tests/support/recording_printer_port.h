#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "devices/printer_port.h"

namespace hr::test {

// A printer that keeps every byte it took and can be told to fail at byte N
// (counted from 1) with a chosen status, once or from then on.
class RecordingPrinterPort : public PrinterPort {
public:
    explicit RecordingPrinterPort(bool present = true) : present_(present) {}

    void failAt(size_t byteNumber, PortStatus status) {
        failAt_ = byteNumber;
        failStatus_ = status;
    }

    bool available() const override { return present_; }
    PortStatus send(std::uint8_t byte) override {
        ++offered_;
        if (failAt_ != 0 && offered_ == failAt_) return failStatus_;
        bytes_.push_back(byte);
        return {};
    }
    void finish() override { finished_ = true; }

    const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    std::string text() const { return std::string(bytes_.begin(), bytes_.end()); }
    bool finished() const { return finished_; }

private:
    bool present_;
    size_t failAt_ = 0;
    PortStatus failStatus_;
    size_t offered_ = 0;
    std::vector<std::uint8_t> bytes_;
    bool finished_ = false;
};

}  // namespace hr::test
