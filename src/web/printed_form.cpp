/*
 * Writes printed sheets as nested JSON arrays and gives the measurements that place a form on a
 * paper. printedForm() walks the sheets and their lines, and lineRuns() splits each line into runs
 * of one glyph width.
 */
#include "web/printed_form.h"


#include "text/utf8.h"
#include "web/page_json.h"

namespace hr::page {
namespace {

std::string lineRuns(const paper::Line& line) {
    // A wide glyph covers two columns, so the walk steps over its second. A wide mark at column 4
    // makes end 5, enough for the loop below to reach it.
    std::size_t end = 0;  // past the last mark
    for (std::size_t column = 0; column < line.size(); column += line[column].wide ? 2 : 1)
        if (line[column].glyph != U' ') end = column + 1;
    std::string runs;
    std::string text;
    std::size_t start = 0;
    bool wide = false;
    const auto endRun = [&] {
        if (!text.empty()) {
            runs += (runs.empty() ? "" : ",") + std::string("{\"column\":") + std::to_string(start) +
                    ",\"text\":" + jsonString(text) + ",\"wide\":" + (wide ? "true" : "false") + "}";
        }
        text.clear();
    };
    for (std::size_t column = 0; column < end;) {
        const paper::Cell& cell = line[column];
        // Blanks stay in a run of their own width: narrow "A B" is one run from column 0, and a
        // wide glyph after it starts another at column 3.
        if (cell.wide != wide || text.empty()) {
            endRun();
            start = column;
            wide = cell.wide;
        }
        text += utf8::encode(cell.glyph).view();
        column += cell.wide ? 2 : 1;
    }
    endRun();
    // A blank line gives [], so the lines after it keep their places.
    return "[" + runs + "]";
}

}  // namespace

std::string printedForm(const std::vector<paper::Page>& sheets, std::string_view title, std::string_view fileName) {
    std::string json = "{\"title\":" + jsonString(title) + ",\"fileName\":" + jsonString(fileName) + ",\"sheets\":[";
    for (std::size_t s = 0; s < sheets.size(); ++s) {
        json += s == 0 ? "[" : ",[";
        for (std::size_t l = 0; l < sheets[s].size(); ++l) json += (l == 0 ? "" : ",") + lineRuns(sheets[s][l]);
        json += "]";
    }
    return json + "]}";
}

std::array<double, paperFigures> paperFiguresOf(const paper::Paper& sheet) {
    const paper::FormPlacement form = paper::placeForm(sheet);
    return {sheet.width, sheet.height, form.left, form.top, form.cellWidth, form.lineHeight};
}

}  // namespace hr::page
