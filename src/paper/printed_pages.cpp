/*
 * Replays a printer's bytes through a small state machine that sets glyphs on a grid of cells and
 * cuts it into sheets. Bytes are taken one at a time, so a pending escape, double width and the
 * print position carry over between them. Once all are in, the sheets are moved out, which uses
 * the printer up.
 */
#include "paper/printed_pages.h"

#include <algorithm>
#include <utility>

#include "text/cp437.h"

namespace hr::paper {

namespace {

constexpr std::uint8_t carriageReturn = 13;
constexpr std::uint8_t lineFeed = 10;
constexpr std::uint8_t formFeed = 12;
constexpr std::uint8_t shiftOut = 14;
constexpr std::uint8_t escape = 27;

class LinePrinter {
public:
    void take(std::uint8_t byte) {
        // The flag lasts one byte and only CR hands it on: after ESC @ on a blank sheet, CR LF
        // stays on the first line, but a glyph in between lets LF advance.
        const bool afterReset = std::exchange(afterReset_, false);
        if (std::exchange(escape_, false)) {
            // The byte after an escape is swallowed whatever it is, so an unknown code's letter
            // never prints.
            if (byte == '@') reset();
            return;
        }
        switch (byte) {
            case carriageReturn:
                column_ = 0;
                afterReset_ = afterReset;
                return;
            case lineFeed:
                if (!afterReset) nextLine();
                return;
            case formFeed: nextSheet(); return;
            case shiftOut: wide_ = true; return;
            case escape: escape_ = true; return;
            default: break;
        }
        if (byte >= 32) print(cp437::toUnicode(byte));
    }

    std::vector<Page> sheets() && {
        if (marked_) pages_.push_back(std::move(sheet_));
        // Iterator algorithms: the web build's C++ library has no range algorithms.
        const bool anyMark = std::any_of(pages_.begin(), pages_.end(), [](const Page& page) {
            return std::any_of(page.begin(), page.end(), [](const Line& line) {
                return std::any_of(line.begin(), line.end(), [](const Cell& cell) { return cell.glyph != U' '; });
            });
        });
        // Blank sheets made by line feeds are kept beside printed ones, but 66 line feeds alone
        // yield nothing.
        return anyMark ? std::move(pages_) : std::vector<Page>{};
    }

private:
    void print(char32_t glyph) {
        const int width = wide_ ? 2 : 1;
        // The wrap waits for the next glyph: a line of exactly 80 followed by CR LF leaves no
        // empty line behind it.
        if (column_ + width > formColumns) {
            column_ = 0;
            nextLine();
        }
        Line& line = sheet_[static_cast<std::size_t>(line_)];
        line[static_cast<std::size_t>(column_)] = {glyph, wide_};
        // Clears what an earlier pass may have printed under the glyph's right half.
        if (wide_) line[static_cast<std::size_t>(column_ + 1)] = {};
        column_ += width;
        // Spaces move the column but leave the sheet blank.
        if (glyph != U' ') marked_ = true;
    }

    // The column is kept, since only CR returns it; double width ends with the line.
    void nextLine() {
        wide_ = false;
        if (++line_ < formLines) return;
        // Run off the sheet: it comes out as it is, blank or not.
        pages_.push_back(std::exchange(sheet_, Page(formLines)));
        line_ = 0;
        marked_ = false;
    }

    void nextSheet() {
        wide_ = false;
        column_ = 0;
        line_ = 0;
        if (!marked_) return;  // already at the top of a blank sheet
        pages_.push_back(std::exchange(sheet_, Page(formLines)));
        marked_ = false;
    }

    void reset() {
        wide_ = false;
        // On a sheet already printed on, a reset ends double width but keeps the position.
        if (marked_) return;
        // A blank sheet stays blank: the form that follows starts at its top.
        sheet_ = Page(formLines);
        line_ = 0;
        column_ = 0;
        afterReset_ = true;
    }

    std::vector<Page> pages_;
    Page sheet_ = Page(formLines);
    bool marked_ = false;
    int line_ = 0;
    int column_ = 0;
    bool wide_ = false;
    bool escape_ = false;
    bool afterReset_ = false;
};

}  // namespace

bool closesForm(std::span<const std::uint8_t> bytes) {
    constexpr std::array<std::uint8_t, 3> formFeedLine{formFeed, carriageReturn, lineFeed};
    // The size is tested first, so stepping back three from the end stays within the bytes.
    return bytes.size() >= formFeedLine.size() &&
           std::equal(formFeedLine.begin(), formFeedLine.end(), bytes.end() - formFeedLine.size());
}

std::vector<Page> printedPages(std::span<const std::uint8_t> bytes) {
    LinePrinter printer;
    for (const std::uint8_t byte : bytes) printer.take(byte);
    return std::move(printer).sheets();
}

}  // namespace hr::paper
