#pragma once

#include <cstdint>
#include <span>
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
    PortResult send(std::span<const std::uint8_t> bytes) override {
        ++sends_;
        PortStatus last;
        for (size_t i = 0; i < bytes.size(); ++i) {
            last = ++offered_ == failAt_ ? failStatus_ : PortStatus{};
            if (last.stopped()) return {i, last};
            bytes_.push_back(bytes[i]);  // paper out alone: taken all the same
        }
        return {bytes.size(), last};
    }
    void finish() override { finished_ = true; }
    void formStarts(FormKind kind) override { formStarts_.push_back({bytes_.size(), kind}); }

    const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    std::string text() const { return std::string(bytes_.begin(), bytes_.end()); }
    // The calls made to send.
    size_t sends() const { return sends_; }
    bool finished() const { return finished_; }
    // Each form the program said was starting, with the bytes taken before it.
    struct FormStart {
        size_t atByte;
        FormKind kind;
        bool operator==(const FormStart&) const = default;
    };
    const std::vector<FormStart>& formStarts() const { return formStarts_; }

private:
    bool present_;
    size_t failAt_ = 0;
    PortStatus failStatus_;
    size_t offered_ = 0;
    size_t sends_ = 0;
    std::vector<std::uint8_t> bytes_;
    bool finished_ = false;
    std::vector<FormStart> formStarts_;
};

}  // namespace hr::test
