#include "terminal/screen_writer.h"

#include <algorithm>
#include <climits>
#include <string_view>
#include <utility>
#include <vector>

namespace hr {
namespace {

// PC colour order to the terminal's: blue and red, cyan and brown swap places.
constexpr std::array<int, 8> ansiColorOf = {0, 4, 2, 6, 1, 5, 3, 7};

// DECSCUSR shapes: the PC cursor blinks, an underline normally, a block for insert.
constexpr int underlineCursorStyle = 3;
constexpr int blockCursorStyle = 1;
constexpr int defaultCursorStyle = 0;

// Beyond this many cells a move is never cheaper written as the cells themselves.
constexpr int longestWriteThrough = 8;
constexpr int mostCursorLefts = 4;
// The bytes of a cursor placement, near enough to weigh a scroll against a redraw.
constexpr int typicalMove = 6;

bool isBlank(const Cell& cell) { return cell.ch == ' ' || cell.ch == 0; }

std::string repeated(const std::string& text, int times) {
    std::string all;
    for (int i = 0; i < times; ++i) all += text;
    return all;
}

// The text in lines of at most width, broken at blanks; a word longer than a line is cut.
std::vector<std::string_view> wrapped(std::string_view text, std::size_t width) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        std::size_t length = std::min(width, text.size());
        if (length < text.size()) {
            const std::size_t blank = text.rfind(' ', length);
            if (blank != std::string_view::npos && blank > 0) length = blank;
        }
        lines.push_back(text.substr(0, length));
        text.remove_prefix(length);
        while (text.starts_with(' ')) text.remove_prefix(1);
    }
    return lines;
}

}  // namespace

ScreenWriter::ScreenWriter(TerminalCapabilities capabilities, GlyphBytes glyphs)
    : caps_(std::move(capabilities)), glyphs_(glyphs) {
    if (caps_.colors >= 16)
        palette_ = Palette::sixteen;
    else if (caps_.colors > 0)
        palette_ = Palette::eight;
}

void ScreenWriter::resized(int rows, int columns, bool told) {
    rows_ = rows;
    columns_ = columns;
    sizeTold_ = told;
    forget();
}

void ScreenWriter::forget() {
    contentKnown_ = false;
    borderShown_.reset();
    noticeShown_ = false;
    pen_.reset();
    cursorKnown_ = false;
    cursorShape_ = -1;
}

ScreenWriter::Pen ScreenWriter::penOf(int foreground, int background, bool blink) const {
    const auto dark = [this](int color) {
        return caps_.pcColorOrder ? (color & 7) : ansiColorOf[static_cast<std::size_t>(color & 7)];
    };
    Pen pen;
    pen.blink = blink;
    switch (palette_) {
        case Palette::none:
            // The key labels (black on light grey) and any other background show as reverse video.
            pen.reverse = background != 0;
            pen.bold = foreground >= 8;
            break;
        case Palette::eight:
            pen.foreground = dark(foreground);
            pen.background = dark(background);
            pen.bold = foreground >= 8;
            break;
        case Palette::sixteen:
            pen.foreground = dark(foreground) + (foreground & 8);
            pen.background = dark(background) + (background & 8);
            break;
    }
    return pen;
}

ScreenWriter::Pen ScreenWriter::penOf(std::uint8_t attribute) const {
    return penOf(attribute & 0x0F, (attribute >> 4) & 0x07, (attribute & 0x80) != 0);
}

ScreenWriter::Pen ScreenWriter::borderPen(int border) const {
    if (palette_ == Palette::none) return Pen{};
    return penOf(7, std::clamp(border, 0, 15), false);
}

// Blanks drawn with either pen look the same.
bool ScreenWriter::looksAlike(const Pen& one, const Pen& other) {
    return one.background == other.background && one.reverse == other.reverse;
}

// Whether erasing with this pen leaves blanks that look as the pen would draw them.
bool ScreenWriter::erasesAs(const Pen& pen) const {
    if (pen.reverse) return false;
    return caps_.eraseInBackground || pen.background == defaultColor;
}

void ScreenWriter::draw(const ScreenImage& image, std::string& out) {
    if (rows_ < screenRows || columns_ < screenColumns) {
        drawNotice(out);
        return;
    }
    if (noticeShown_) forget();
    // A cursor going away goes before the drawing, so that it is not seen travelling.
    if (!image.cursorVisible && cursorShape_ != 0) {
        out += caps_.cursorHidden;
        cursorShape_ = 0;
    }
    if (contentKnown_)
        scrollWindow(image, out);
    else
        clearAll(image, out);
    if (rows_ > screenRows || columns_ > screenColumns) drawBorder(image.borderColor, out);
    for (int row = 0; row < screenRows; ++row) drawRow(row, image, out);
    setCursor(image, out);
}

void ScreenWriter::drawNotice(std::string& out) {
    if (noticeShown_) return;
    const std::string text = "Please make this terminal at least 80 x 25 " +
                             (sizeTold_ ? "(it is " + std::to_string(columns_) + " x " + std::to_string(rows_) + ")"
                                        : "(it tells no size" + (sizeAdvice_.empty() ? "" : "; " + sizeAdvice_) + ")");
    forget();
    setPen(Pen{}, out);
    out += caps_.clearScreen;
    const std::vector<std::string_view> lines = wrapped(text, static_cast<std::size_t>(std::max(columns_, 1)));
    for (std::size_t row = 0; row < lines.size() && row < static_cast<std::size_t>(std::max(rows_, 1)); ++row) {
        out += caps_.withParameters(caps_.cursorAddress, static_cast<int>(row), 0);
        out += lines[row];
    }
    out += caps_.cursorHidden;
    cursorShape_ = 0;
    noticeShown_ = true;
}

// Blanks everywhere, in the background most of the image's blanks have where
// the terminal erases in the current background.
void ScreenWriter::clearAll(const ScreenImage& image, std::string& out) {
    std::array<int, 256> blanksOf{};
    for (const auto& row : image.cells)
        for (const Cell& cell : row)
            if (isBlank(cell)) ++blanksOf[cell.attr];
    const auto common =
        static_cast<std::uint8_t>(std::max_element(blanksOf.begin(), blanksOf.end()) - blanksOf.begin());
    const Pen pen = penOf(common);
    const bool matches = erasesAs(pen) && !caps_.clearScreen.empty();
    setPen(matches ? pen : Pen{}, out);
    out += caps_.clearScreen;
    for (auto& row : shown_)
        for (ShownCell& cell : row) cell = {Cell{' ', common}, matches};
    if (!caps_.clearScreen.empty()) {
        cursorKnown_ = true;
        cursorRow_ = 0;
        cursorColumn_ = 0;
        borderShown_ = matches ? pen : Pen{};
    }
    contentKnown_ = true;
}

// Everything right of and below the 80x25 area, in the border colour.
void ScreenWriter::drawBorder(int border, std::string& out) {
    const Pen pen = borderPen(border);
    if (borderShown_ && looksAlike(*borderShown_, pen)) return;
    if (columns_ > screenColumns)
        for (int row = 0; row < screenRows; ++row) drawBorderOf(row, pen, out);
    if (rows_ > screenRows) {
        moveTo(screenRows, 0, out);
        setPen(pen, out);
        if (erasesAs(pen) && !caps_.clearToScreenEnd.empty()) {
            out += caps_.clearToScreenEnd;
        } else {
            for (int row = screenRows; row < rows_; ++row) {
                moveTo(row, 0, out);
                blanks(row, 0, columns_, out);
            }
        }
    }
    borderShown_ = pen;
}

// The cells of one row right of the 80x25 area.
void ScreenWriter::drawBorderOf(int row, const Pen& pen, std::string& out) {
    moveTo(row, screenColumns, out);
    setPen(pen, out);
    if (erasesAs(pen) && !caps_.clearToLineEnd.empty())
        out += caps_.clearToLineEnd;
    else
        blanks(row, screenColumns, columns_, out);
}

// Where the image is the text window shown moved up by some rows, and moving
// it costs less than drawing what differs, the terminal moves it. The new rows
// come blank in the colours of the image's bottom row, where the terminal
// erases in them.
void ScreenWriter::scrollWindow(const ScreenImage& image, std::string& out) {
    if (caps_.scrollRegion.empty() || (lineFeed().empty() && caps_.scrollForwardBy.empty())) return;
    const std::uint8_t blankAttribute = image.cells[windowRows - 1].back().attr;
    const Pen blankPen = penOf(blankAttribute);
    const bool blankKnown = erasesAs(blankPen);
    const std::optional<Cell> newBlank = blankKnown ? std::optional(Cell{' ', blankAttribute}) : std::nullopt;

    const int overhead = static_cast<int>(scrollBytes(1).size());
    int best = 0;
    int bestCost = drawingCost(image, 0, newBlank, INT_MAX) - overhead;
    for (int by = 1; by < windowRows && bestCost > 0; ++by) {
        const int cost = drawingCost(image, by, newBlank, bestCost);
        if (cost < bestCost) {
            best = by;
            bestCost = cost;
        }
    }
    if (best == 0) return;

    // Without erasing in the background the pen makes no difference to the blanks.
    const Pen erasing = blankKnown ? blankPen : Pen{};
    if (blankKnown || caps_.eraseInBackground) setPen(erasing, out);
    out += scrollBytes(best);
    cursorKnown_ = false;  // where the region's reset leaves it differs between terminals
    std::move(shown_.begin() + best, shown_.begin() + windowRows, shown_.begin());
    for (int row = windowRows - best; row < windowRows; ++row)
        for (ShownCell& cell : shown_[static_cast<std::size_t>(row)]) cell = {Cell{' ', blankAttribute}, blankKnown};
    // The region spans the terminal's width: the new rows erased the border beside them too.
    if (columns_ > screenColumns && borderShown_ && !looksAlike(*borderShown_, erasing) &&
        looksAlike(*borderShown_, borderPen(image.borderColor)))
        for (int row = windowRows - best; row < windowRows; ++row) drawBorderOf(row, *borderShown_, out);
}

// About the bytes that draw what differs between the text window and the
// image once the window has scrolled up by that many rows (0: not at all):
// each cell that differs, and a move to each run of them. Counts up to limit.
int ScreenWriter::drawingCost(const ScreenImage& image, int scrolledBy, std::optional<Cell> newBlank, int limit) const {
    int cost = 0;
    for (int row = 0; row < windowRows && cost < limit; ++row) {
        const auto& wanted = image.cells[static_cast<std::size_t>(row)];
        const bool isNew = row + scrolledBy >= windowRows;
        const auto& shown = shown_[static_cast<std::size_t>(isNew ? row : row + scrolledBy)];
        bool inRun = false;
        for (std::size_t c = 0; c < wanted.size(); ++c) {
            const bool same = isNew ? newBlank && wanted[c] == *newBlank : shown[c].known && shown[c].cell == wanted[c];
            if (!same) cost += inRun ? 1 : 1 + typicalMove;
            inRun = !same;
        }
    }
    return cost;
}

// What scrolls the region up a line with the cursor at its bottom.
std::string ScreenWriter::lineFeed() const {
    if (!caps_.scrollForward.empty()) return caps_.scrollForward;
    return caps_.cursorDown == "\n" ? caps_.cursorDown : std::string();
}

// The window up by rows: the region set to it, the lines fed at its bottom or
// the one request for several, whichever is shorter, the region reset.
std::string ScreenWriter::scrollBytes(int rows) const {
    std::string lines;
    if (const std::string feed = lineFeed(); !feed.empty()) lines = repeated(feed, rows);
    if (!caps_.scrollForwardBy.empty()) {
        std::string request = caps_.withParameters(caps_.scrollForwardBy, rows);
        if (lines.empty() || request.size() < lines.size()) lines = std::move(request);
    }
    return caps_.withParameters(caps_.scrollRegion, 0, windowRows - 1) +
           caps_.withParameters(caps_.cursorAddress, windowRows - 1, 0) + lines +
           caps_.withParameters(caps_.scrollRegion, 0, rows_ - 1);
}

void ScreenWriter::drawRow(int row, const ScreenImage& image, std::string& out) {
    const auto& wanted = image.cells[static_cast<std::size_t>(row)];
    auto& shown = shown_[static_cast<std::size_t>(row)];
    const auto differs = [&](int column) {
        const auto at = static_cast<std::size_t>(column);
        return !shown[at].known || !(shown[at].cell == wanted[at]);
    };
    int column = 0;
    while (column < screenColumns && !differs(column)) ++column;
    if (column == screenColumns) return;

    // The row's trailing blanks of one attribute, which an erase to the end of the line can draw.
    const std::uint8_t tailAttribute = wanted.back().attr;
    int tail = screenColumns;
    while (tail > 0 && isBlank(wanted[static_cast<std::size_t>(tail - 1)]) &&
           wanted[static_cast<std::size_t>(tail - 1)].attr == tailAttribute)
        --tail;
    const Pen tailPen = penOf(tailAttribute);
    const bool erasable = tail < screenColumns && !caps_.clearToLineEnd.empty() && erasesAs(tailPen) &&
                          (columns_ == screenColumns || (borderShown_ && looksAlike(*borderShown_, tailPen)));

    for (; column < screenColumns; ++column) {
        if (!differs(column)) continue;
        if (erasable && column >= tail) {
            int changed = 0;
            for (int c = column; c < screenColumns; ++c) changed += differs(c) ? 1 : 0;
            if (changed > 1) {
                // The erase may start anywhere in the blanks before, wherever the cursor gets quicker.
                if (wayTo(row, tail).size() < wayTo(row, column).size()) column = tail;
                moveTo(row, column, out);
                setPen(tailPen, out);
                out += caps_.clearToLineEnd;
                for (int c = column; c < screenColumns; ++c)
                    shown[static_cast<std::size_t>(c)] = {Cell{' ', tailAttribute}, true};
                return;
            }
        }
        const Cell& cell = wanted[static_cast<std::size_t>(column)];
        moveTo(row, column, out);
        setPen(penOf(cell.attr), out);
        put(row, column, glyphs_.of(cell.ch), out);
        shown[static_cast<std::size_t>(column)] = {cell, true};
    }
}

void ScreenWriter::setCursor(const ScreenImage& image, std::string& out) {
    if (!image.cursorVisible) return;
    const int row = std::clamp(image.cursorRow - 1, 0, screenRows - 1);
    const int column = std::clamp(image.cursorColumn - 1, 0, screenColumns - 1);
    moveTo(row, column, out);
    // The pen of the cell typing goes on in, so that a typed character needs no change of colour.
    setPen(penOf(image.cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)].attr), out);
    const int shape = image.cursorBlock ? 2 : 1;
    if (shape == cursorShape_) return;
    out += shape == 2 && !caps_.cursorLarge.empty() ? caps_.cursorLarge : caps_.cursorNormal;
    if (!caps_.cursorStyle.empty()) {
        out += caps_.withParameters(caps_.cursorStyle, shape == 2 ? blockCursorStyle : underlineCursorStyle);
        styleChanged_ = true;
    }
    cursorShape_ = shape;
}

void ScreenWriter::setPen(const Pen& pen, std::string& out) {
    if (pen_ == pen) return;
    Pen now = pen_.value_or(Pen{});
    // Attributes only go off all together, and the colours with them.
    if (!pen_ || (now.bold && !pen.bold) || (now.blink && !pen.blink) || (now.reverse && !pen.reverse)) {
        out += caps_.plain;
        const int color = palette_ == Palette::none ? defaultColor : unknownColor;
        now = Pen{color, color, false, false, false};
    }
    if (palette_ != Palette::none) {
        if ((pen.foreground == defaultColor && now.foreground != defaultColor) ||
            (pen.background == defaultColor && now.background != defaultColor)) {
            out += caps_.originalColors;
            now.foreground = defaultColor;
            now.background = defaultColor;
        }
        if (pen.foreground != now.foreground) out += caps_.withParameters(caps_.foreground, pen.foreground);
        if (pen.background != now.background) out += caps_.withParameters(caps_.background, pen.background);
    }
    if (pen.bold && !now.bold) out += caps_.bold;
    if (pen.blink && !now.blink) out += caps_.blink;
    if (pen.reverse && !now.reverse) out += caps_.reverse;
    pen_ = pen;
}

void ScreenWriter::moveTo(int row, int column, std::string& out) {
    out += wayTo(row, column);
    cursorKnown_ = true;
    cursorRow_ = row;
    cursorColumn_ = column;
}

// The shortest way there from where the cursor is.
std::string ScreenWriter::wayTo(int row, int column) const {
    if (cursorKnown_ && row == cursorRow_ && column == cursorColumn_) return {};
    std::string best = caps_.withParameters(caps_.cursorAddress, row, column);
    const auto consider = [&best](std::string way) {
        if (!way.empty() && way.size() < best.size()) best = std::move(way);
    };
    if (cursorKnown_ && row == cursorRow_) {
        if (column < cursorColumn_ && cursorColumn_ - column <= mostCursorLefts)
            consider(repeated(caps_.cursorLeft, caps_.cursorLeft.empty() ? 0 : cursorColumn_ - column));
        if (column > cursorColumn_) {
            if (auto written = writeThrough(row, column)) consider(std::move(*written));
            if (!caps_.cursorRightBy.empty())
                consider(caps_.withParameters(caps_.cursorRightBy, column - cursorColumn_));
        }
        if (column == 0) consider(caps_.carriageReturn);
        if (!caps_.columnAddress.empty()) consider(caps_.withParameters(caps_.columnAddress, column));
    } else if (cursorKnown_ && row == cursorRow_ + 1 && column == 0 && !caps_.carriageReturn.empty() &&
               !caps_.cursorDown.empty()) {
        consider(caps_.carriageReturn + caps_.cursorDown);
    }
    return best;
}

// The cells between the cursor and column written again, where they are known
// and drawn with the pen already set: often shorter than any move.
std::optional<std::string> ScreenWriter::writeThrough(int row, int column) const {
    if (row >= screenRows || cursorColumn_ >= screenColumns || column > screenColumns ||
        column - cursorColumn_ > longestWriteThrough || !pen_)
        return std::nullopt;
    std::string cells;
    for (int c = cursorColumn_; c < column; ++c) {
        const ShownCell& shown = shown_[static_cast<std::size_t>(row)][static_cast<std::size_t>(c)];
        if (!shown.known || !(penOf(shown.cell.attr) == *pen_)) return std::nullopt;
        cells += glyphs_.of(shown.cell.ch);
    }
    return cells;
}

void ScreenWriter::put(int row, int column, std::string_view glyph, std::string& out) {
    const bool lastCell = row == rows_ - 1 && column == columns_ - 1;
    if (lastCell && caps_.scrollsAtLastCell) {
        // Writing there would scroll the whole screen up; without a way to stop
        // the wrap the cell is left as it is.
        if (!caps_.wrapOff.empty() && !caps_.wrapOn.empty()) {
            out += caps_.wrapOff;
            out += glyph;
            out += caps_.wrapOn;
        }
        cursorKnown_ = false;
        return;
    }
    out += glyph;
    // At the right margin the terminal may wrap or hold the cursor: the next move is absolute.
    if (column + 1 >= columns_)
        cursorKnown_ = false;
    else
        cursorColumn_ = column + 1;
}

void ScreenWriter::blanks(int row, int from, int to, std::string& out) {
    for (int column = from; column < to; ++column) put(row, column, " ", out);
}

void ScreenWriter::start(std::string& out) const { out += caps_.keypadOn; }

void ScreenWriter::finish(std::optional<Place> cursor, std::string& out) {
    out += caps_.originalColors;
    out += caps_.plain;
    if (cursorShape_ != 1) out += caps_.cursorNormal;
    if (styleChanged_) out += caps_.withParameters(caps_.cursorStyle, defaultCursorStyle);
    out += caps_.keypadOff;
    if (cursor)
        out += caps_.withParameters(caps_.cursorAddress, std::clamp(cursor->row, 0, std::max(rows_ - 1, 0)),
                                    std::clamp(cursor->column, 0, std::max(columns_ - 1, 0)));
    forget();
    styleChanged_ = false;
}

std::string ScreenWriter::rescueBytes() const {
    std::string bytes = caps_.cursorNormal + caps_.plain + caps_.originalColors + caps_.keypadOff;
    if (!caps_.cursorStyle.empty()) bytes += caps_.withParameters(caps_.cursorStyle, defaultCursorStyle);
    return bytes + "\r\n";
}

}  // namespace hr
