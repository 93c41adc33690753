#include "web/browser_printer_port.h"

#include <string_view>
#include <utility>

#include "printer/modules/pages/form_collection.h"
#include "text/utf8.h"
#include "web/browser_page.h"

namespace hr {

std::string sheetText(const std::vector<pages::Page>& sheets) {
    std::string text;
    for (const pages::Page& sheet : sheets) {
        for (const pages::Line& line : sheet) {
            std::string row;
            std::size_t kept = 0;  // the row's length up to its last mark
            for (std::size_t column = 0; column < line.size(); ++column) {
                const pages::Cell& cell = line[column];
                if (cell.wide) row += '\x0e';
                row += utf8::encode(cell.glyph).view();
                if (cell.glyph != U' ') kept = row.size();
                if (cell.wide) ++column;  // the cell it covers
            }
            row.resize(kept);
            text += row;
            text += '\n';
        }
        text += '\f';
    }
    return text;
}

PortResult BrowserPrinterPort::send(std::span<const std::uint8_t> bytes) {
    return pages::collectForms(pending_, bytes, [this] { return showForm(); });
}

void BrowserPrinterPort::finish() {
    (void)showForm();
    pending_.clear();
}

PortStatus BrowserPrinterPort::showForm() {
    const std::vector<pages::Page> sheets = pages::printedPages(pending_);
    if (sheets.empty()) return {};
    const std::optional<FormKind> kind = std::exchange(kind_, std::nullopt);
    const FormName name = formName(kind);
    page::showPrintedForm(sheetText(sheets), name.title, name.file);
    printed_.push_back({kind, "print view"});
    return {};
}

}  // namespace hr
