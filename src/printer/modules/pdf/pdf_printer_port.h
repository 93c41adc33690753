#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "devices/printer_port.h"
#include "printer/modules/pages/form_placement.h"

namespace hr::pages {
class MonospaceFonts;
}

namespace hr {

// Prints each form as a PDF file in a directory. A form, from its first byte
// to the form-feed line that closes it, becomes one file named by what the
// form is and the minute, "-2", "-3" and so on added rather than overwrite
// a file that is there: the sheets a line printer would put out for it,
// drawn on the system's default paper in a monospace font and titled by what
// it is. Bytes that make no sheet (a reset alone, the line ends after a
// closing form feed) make no file.
//
// A directory that is missing or cannot be written, or no monospace font,
// leaves the port unavailable and says why; one to be made at the first form
// must be one that can be made. Each file is written whole under a
// temporary name and then named, so a run cut short leaves no file under a
// form's name; what such a run left is removed when the port next opens. A
// full disk is paper out and any other failure to write a device fault; the
// half-written file is then removed and the form dropped.
class PdfPrinterPort : public PrinterPort {
public:
    PdfPrinterPort(std::string directory, bool makeDirectory);
    ~PdfPrinterPort() override;

    bool available() const override { return available_; }
    PortResult send(std::span<const std::uint8_t> bytes) override;
    // Writes a form left unfinished.
    void finish() override;
    std::string unavailableReason() const override { return reason_; }
    // The next file is named and titled as this kind of form.
    void formStarts(FormKind kind) override { kind_ = kind; }
    std::vector<PrintedForm> printedForms() const override { return printed_; }

private:
    PortStatus writeForm();

    std::string directory_;
    bool makeDirectory_;
    std::string reason_;
    bool available_;
    std::vector<std::uint8_t> pending_;
    std::optional<FormKind> kind_;  // of the form being collected
    std::vector<PrintedForm> printed_;
    // Looked for when the port is opened, so that a system without one has no PDF printer.
    std::unique_ptr<pages::MonospaceFonts> fonts_;
    std::optional<pages::Paper> paper_;
};

}  // namespace hr
