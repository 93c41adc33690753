#pragma once

#include <vector>

#include "paper/printed_pages.h"
#include "paper/sheet_port.h"

namespace hr {

// The browser's printer: each form's sheets are shown in the page's print
// view, where the user prints them or saves them as a PDF. The view opens
// when the program next waits, and the wait goes on once it is closed, so
// that printing itself never waits for the user.
class BrowserPrinterPort final : public paper::SheetPort {
public:
    bool available() const override { return true; }

private:
    Delivery deliver(const std::vector<paper::Page>& sheets, paper::FormName name) override;
};

}  // namespace hr
