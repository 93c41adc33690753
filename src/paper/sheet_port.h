#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "devices/printer_port.h"
#include "paper/form_names.h"
#include "paper/printed_pages.h"

namespace hr::paper {

// A port that delivers whole forms rather than bytes: each form, from its
// first byte to the form-feed line that closes it, becomes the sheets a line
// printer would put out, and those are delivered at once (as a file, a job,
// a print view), named by what the form is. Bytes that make no sheet (a reset
// alone, the line ends after a closing form feed) deliver nothing. The status
// of a form's last byte is its delivery's; a form that fails is dropped, and
// the forms delivered are listed with where each went.
class SheetPort : public PrinterPort {
public:
    // While the port cannot be used, every byte is refused as a device fault.
    PortResult send(std::span<const std::uint8_t> bytes) override;
    // Delivers a form left unfinished.
    void finish() override;
    void formStarts(FormKind kind) override { kind_ = kind; }
    std::vector<PrintedForm> printedForms() const override { return printed_; }

protected:
    // How a delivery went: where the form went, or the status that stopped it.
    struct Delivery {
        PortStatus status;
        std::string destination;
    };
    static Delivery deliveredTo(std::string destination) { return {{}, std::move(destination)}; }
    static Delivery failed(PortStatus status) { return {status, {}}; }

    // Delivers one form's sheets (never none). What it throws ends the send,
    // the form dropped.
    virtual Delivery deliver(const std::vector<Page>& sheets, FormName name) = 0;

private:
    PortStatus deliverForm();

    std::vector<std::uint8_t> pending_;  // the form being collected
    std::optional<FormKind> kind_;       // of that form
    std::vector<PrintedForm> printed_;
};

}  // namespace hr::paper
