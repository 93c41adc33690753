#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "devices/printer_port.h"
#include "printer/modules/pages/printed_pages.h"

namespace hr {

// The browser's printer: each form, from its first byte to the form-feed line
// that closes it, becomes the sheets a line printer would put out, shown in
// the page's print view, where the user prints them or saves them as a PDF.
// The program goes on when the view is closed, as after a printout.
class BrowserPrinterPort final : public PrinterPort {
public:
    bool available() const override { return true; }
    PortResult send(std::span<const std::uint8_t> bytes) override;
    // Shows a form left unfinished.
    void finish() override;
    void formStarts(FormKind kind) override { kind_ = kind; }
    std::vector<PrintedForm> printedForms() const override { return printed_; }

private:
    PortStatus showForm();

    std::vector<std::uint8_t> pending_;
    std::optional<FormKind> kind_;  // of the form being collected
    std::vector<PrintedForm> printed_;
};

// The sheets as the page reads them: lines of UTF-8 ended by LF, trailing
// blanks dropped, each sheet ended by FF, and a double-width glyph (which
// covers its cell and the next) led by code 14.
std::string sheetText(const std::vector<pages::Page>& sheets);

}  // namespace hr
