/*
 * Encodes rows of cells as UTF-8, cuts each row after its last non-blank glyph, and joins rows
 * with newlines and sheets with form feeds.
 */
#include "printer/modules/cups/spooler_text.h"

#include "text/utf8.h"

namespace hr::paper {

namespace {

std::string lineText(const Line& line) {
    std::string text;
    std::size_t kept = 0;
    for (std::size_t column = 0; column < line.size(); ++column) {
        text += utf8::encode(line[column].glyph).view();
        if (line[column].glyph != U' ') kept = text.size();
        // The cell after a wide glyph belongs to it and is stepped over.
        if (line[column].wide) ++column;
    }
    text.resize(kept);
    return text;
}

}  // namespace

std::string spoolerText(const std::vector<Page>& pages) {
    std::string text;
    for (std::size_t sheet = 0; sheet < pages.size(); ++sheet) {
        if (sheet > 0) text += '\f';
        std::string page;
        std::size_t kept = 0;
        for (std::size_t row = 0; row < pages[sheet].size(); ++row) {
            if (row > 0) page += '\n';
            const std::string line = lineText(pages[sheet][row]);
            page += line;
            // Blank rows at a sheet's foot are cut, those between printed rows stay: A, blank, B,
            // blank gives "A\n\nB".
            if (!line.empty()) kept = page.size();
        }
        page.resize(kept);
        // A blank sheet needs a line of its own, or the filter skips it.
        text += page.empty() ? "\n" : page;
    }
    return text;
}

}  // namespace hr::paper
