/*
 * Writes a form's sheets as JSON and hands them to the print view in one call, along with the
 * measurements of both papers.
 */
#include "web/browser_printer_port.h"

#include <algorithm>
#include <array>
#include <ctime>
#include <string>

#include "paper/form_file_stem.h"
#include "web/browser_page.h"
#include "web/printed_form.h"

namespace hr {

paper::SheetPort::Delivery BrowserPrinterPort::deliver(const std::vector<paper::Page>& sheets, paper::FormName name) {
    const std::string fileName = paper::formFileStem(name.file, std::time(nullptr)) + ".pdf";
    std::array<double, 2 * page::paperFigures> papers{};
    const auto letter = page::paperFiguresOf(paper::letterPaper);
    const auto a4 = page::paperFiguresOf(paper::a4Paper);
    // Letter fills places 0 to 5 and A4 places 6 to 11, the order printForm() expects; swapped,
    // each paper would get the other's figures.
    std::copy(letter.begin(), letter.end(), papers.begin());
    std::copy(a4.begin(), a4.end(), papers.begin() + page::paperFigures);
    page::printForm(page::printedForm(sheets, name.title, fileName), papers);
    return deliveredTo("print view");
}

}  // namespace hr
