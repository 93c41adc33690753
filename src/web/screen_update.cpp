/*
 * Compares two screen images row by row and writes the difference as one JSON object.
 * screenUpdate() picks the rows and appendRow() writes each one's text and colour runs. Whenever
 * anything is sent, the cursor and border go with it in full, so the page need not work out which
 * of them changed.
 */
#include "web/screen_update.h"

#include <cstddef>

#include "text/cp437.h"
#include "text/utf8.h"
#include "web/page_json.h"

namespace hr::page {
namespace {

using Row = std::array<Cell, screenColumns>;

void appendRow(std::string& json, int number, const Row& row) {
    json.append("{\"row\":").append(std::to_string(number)).append(",\"text\":");
    std::string text;
    // Only an estimate: line-drawing glyphs take three bytes each in UTF-8, and the string grows
    // when needed.
    text.reserve(2 * row.size());
    for (const Cell& cell : row) {
        // Code 0 shows as a blank, as on the PC's screen.
        const char32_t glyph = cell.ch == 0 ? U' ' : cp437::toUnicode(cell.ch);
        text.append(utf8::encode(glyph).view());
    }
    json.append(jsonString(text)).append(",\"runs\":[");
    // The inner loop takes at least the cell at start, so every pass moves on and the lengths add
    // up to the row's width.
    for (std::size_t start = 0, end = 0; start < row.size(); start = end) {
        const std::uint8_t attribute = row[start].attr;
        while (end < row.size() && row[end].attr == attribute) ++end;
        json.append(start == 0 ? "{\"length\":" : ",{\"length\":").append(std::to_string(end - start));
        // Attribute 0x9E gives foreground 14, background 1 and blink true: the top bit is blink,
        // so the background keeps three bits.
        json.append(",\"foreground\":").append(std::to_string(attribute & 15));
        json.append(",\"background\":").append(std::to_string((attribute >> 4) & 7));
        json.append((attribute & 0x80) != 0 ? ",\"blink\":true}" : ",\"blink\":false}");
    }
    json.append("]}");
}

bool sameCursor(const ScreenImage& a, const ScreenImage& b) {
    return a.cursorRow == b.cursorRow && a.cursorColumn == b.cursorColumn && a.cursorVisible == b.cursorVisible &&
           a.cursorBlock == b.cursorBlock;
}

}  // namespace

std::string screenUpdate(const ScreenImage* shown, const ScreenImage& now) {
    std::string json = "{\"rows\":[";
    bool changed = false;
    for (std::size_t row = 0; row < now.cells.size(); ++row) {
        if (shown && shown->cells[row] == now.cells[row]) continue;
        // The comma depends on a row already being written, not on the row index, since unchanged
        // rows are skipped.
        if (changed) json += ',';
        appendRow(json, static_cast<int>(row) + 1, now.cells[row]);
        changed = true;
    }
    // A cursor that merely moved still gives an object, with an empty rows list. With shown null
    // this never returns, so a first show is never empty.
    if (shown && !changed && sameCursor(*shown, now) && shown->borderColor == now.borderColor) return {};
    json.append("],\"cursor\":{\"row\":").append(std::to_string(now.cursorRow));
    json.append(",\"column\":").append(std::to_string(now.cursorColumn));
    json.append(now.cursorVisible ? ",\"visible\":true" : ",\"visible\":false");
    json.append(now.cursorBlock ? ",\"shape\":\"block\"}" : ",\"shape\":\"underline\"}");
    return json.append(",\"border\":").append(std::to_string(now.borderColor & 15)).append("}");
}

}  // namespace hr::page
