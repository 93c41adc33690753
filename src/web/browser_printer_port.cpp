/*
 * Turns a form's sheets into one text and hands it to the page's print view with a title, a file
 * name and the form's place on both papers. Delivery is reported at once, without waiting for the
 * user.
 */
#include "web/browser_printer_port.h"

#include <ctime>
#include <string_view>

#include "paper/form_file_stem.h"
#include "paper/form_placement.h"
#include "text/utf8.h"
#include "web/browser_page.h"

namespace hr {

std::string sheetText(const std::vector<paper::Page>& sheets) {
    std::string text;
    for (const paper::Page& sheet : sheets) {
        for (const paper::Line& line : sheet) {
            std::string row;
            // Blanks inside a row stay while those after its last mark go: the cells A, blank, B,
            // blank leave kept at 3 and the row "A B". An empty row leaves just its LF, which
            // keeps the rows below in place.
            std::size_t kept = 0;  // the row's length up to its last mark
            for (std::size_t column = 0; column < line.size(); ++column) {
                const paper::Cell& cell = line[column];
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

namespace {

page::SavedPaper saved(const paper::Paper& sheet) { return {sheet, paper::placeForm(sheet)}; }

}  // namespace

paper::SheetPort::Delivery BrowserPrinterPort::deliver(const std::vector<paper::Page>& sheets, FormName name) {
    const std::string fileName = paper::formFileStem(name.file, std::time(nullptr)) + ".pdf";
    page::printForm(sheetText(sheets), name.title, fileName, saved(paper::letterPaper), saved(paper::a4Paper));
    return deliveredTo("print view");
}

}  // namespace hr
