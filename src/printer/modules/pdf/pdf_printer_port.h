#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "paper/form_placement.h"
#include "paper/sheet_port.h"

namespace hr::paper {
class MonospaceFonts;
}

namespace hr {

// Prints each form as a PDF file in a directory: one file for each form,
// named by what the form is and the minute, "-2", "-3" and so on added rather
// than overwrite a file that is there, its sheets drawn on the system's
// default paper in a monospace font and titled by what it is.
//
// A directory that is missing or cannot be written, or no monospace font,
// leaves the port unavailable and says why; one to be made at the first form
// must be one that can be made. Each file is written whole under a
// temporary name and then named, so a run cut short leaves no file under a
// form's name; what such a run left is removed when the port next opens. A
// full disk, and a folder that is missing, not a folder or not writable when
// a form is written, is paper out; any other failure to write a device fault.
// The half-written file is then removed and the form dropped.
class PdfPrinterPort : public paper::SheetPort {
public:
    // Only looked at (lookOnly), the port makes and removes nothing: not the
    // folder to try whether it can be made, nor what runs cut short left.
    PdfPrinterPort(std::string directory, bool makeDirectory, bool lookOnly = false);
    ~PdfPrinterPort() override;

    bool available() const override { return available_; }
    std::string unavailableReason() const override { return reason_; }

private:
    Delivery deliver(const std::vector<paper::Page>& sheets, paper::FormName name) override;

    std::string directory_;
    bool makeDirectory_;
    std::string reason_;
    bool available_;
    // Looked for when the port is opened, so that a system without one has no PDF printer.
    std::unique_ptr<paper::MonospaceFonts> fonts_;
    std::optional<paper::Paper> paper_;
};

}  // namespace hr
