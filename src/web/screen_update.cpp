#include "web/screen_update.h"

#include <cstddef>

#include "text/cp437.h"
#include "text/utf8.h"
#include "web/page_json.h"

namespace hr::page {
namespace {

using Row = std::array<Cell, screenColumns>;

std::string rowObject(int number, const Row& row) {
    std::string text;
    std::string runs;
    std::size_t start = 0;
    const auto endRun = [&](std::size_t end) {
        const std::uint8_t attribute = row[start].attr;
        runs += (runs.empty() ? "" : ",") + std::string("{\"length\":") + std::to_string(end - start) +
                ",\"foreground\":" + std::to_string(attribute & 15) +
                ",\"background\":" + std::to_string((attribute >> 4) & 7) +
                ",\"blink\":" + ((attribute & 0x80) != 0 ? "true" : "false") + "}";
        start = end;
    };
    for (std::size_t column = 0; column < row.size(); ++column) {
        if (row[column].attr != row[start].attr) endRun(column);
        // Code 0 shows as a blank, as on the PC's screen.
        const char32_t glyph = row[column].ch == 0 ? U' ' : cp437::toUnicode(row[column].ch);
        text += utf8::encode(glyph).view();
    }
    endRun(row.size());
    return "{\"row\":" + std::to_string(number) + ",\"text\":" + jsonString(text) + ",\"runs\":[" + runs + "]}";
}

bool sameCursor(const ScreenImage& a, const ScreenImage& b) {
    return a.cursorRow == b.cursorRow && a.cursorColumn == b.cursorColumn && a.cursorVisible == b.cursorVisible &&
           a.cursorBlock == b.cursorBlock;
}

}  // namespace

std::string screenUpdate(const ScreenImage* shown, const ScreenImage& now) {
    std::string rows;
    for (std::size_t row = 0; row < now.cells.size(); ++row) {
        if (shown && shown->cells[row] == now.cells[row]) continue;
        rows += (rows.empty() ? "" : ",") + rowObject(static_cast<int>(row) + 1, now.cells[row]);
    }
    if (shown && rows.empty() && sameCursor(*shown, now) && shown->borderColor == now.borderColor) return {};
    return "{\"rows\":[" + rows + "],\"cursor\":{\"row\":" + std::to_string(now.cursorRow) +
           ",\"column\":" + std::to_string(now.cursorColumn) +
           ",\"visible\":" + (now.cursorVisible ? "true" : "false") + ",\"shape\":\"" +
           (now.cursorBlock ? "block" : "underline") + "\"},\"border\":" + std::to_string(now.borderColor & 15) + "}";
}

}  // namespace hr::page
